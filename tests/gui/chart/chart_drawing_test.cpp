/*
 * Checks that chart_style::DrawLine leaves exactly the pixels QPainter::drawLine does, for every
 * pen in PenCases. The pens draw a fixed set of segments plainly, inside a clip, translated,
 * scaled and at device pixel ratio 2. It also checks that TextCache writes and measures text as
 * the painter does. DifferingPixels paints both ways onto identical white images and counts
 * unequal pixels, so every check expects zero.
 */
#include "gui/chart/chart_style.h"
#include "gui/chart/text_cache.h"
#include "support/qt_test_app.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>

namespace tickvane::test {
namespace {

using chart_style::DrawLine;

// The pixels two ways of painting leave on a white 120 × 90 picture, compared one by one.
int DifferingPixels(const std::function<void(QPainter&)>& expected,
    const std::function<void(QPainter&)>& actual, qreal ratio = 1)
{
    // A QApplication must exist before any painting, and above all before fonts are used.
    TestApplication();
    // The size is multiplied by the ratio and the ratio is set on the image, so both sides paint
    // in 120 × 90 logical pixels while the count runs over device pixels: 240 × 180 = 43,200 at
    // ratio 2.
    QImage a(QSize(120, 90) * ratio, QImage::Format_RGB32);
    a.setDevicePixelRatio(ratio);
    a.fill(Qt::white);
    // The copy is taken after the fill, so both pictures start white; QImage is implicitly shared,
    // so painting one detaches it and leaves the other untouched.
    QImage b = a;
    {
        // Each painter lives in its own block, so it ends its drawing before any pixel is read.
        QPainter p(&a);
        expected(p);
    }
    {
        QPainter p(&b);
        actual(p);
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

struct Segment {
    int x1, y1, x2, y2;
};

// Horizontal and vertical lines either way round, points, lines running off every edge, one far
// outside; and one slanted line, which is drawn as it always was.
const Segment Segments[] = { { 10, 20, 50, 20 }, { 50, 30, 10, 30 }, { 20, 10, 20, 60 }, { 25, 60, 25, 10 },
    { 40, 40, 40, 40 }, { -15, 5, 30, 5 }, { 100, 70, 150, 70 }, { 5, -20, 5, 30 }, { 110, 60, 110, 200 },
    { -1'000'000, 45, 1'000'000, 45 }, { 60, 0, 60, 89 }, { 10, 80, 70, 50 } };

struct PenCase {
    const char* name;
    QPen pen;
};

class DrawLineTest : public testing::TestWithParam<PenCase> { };

TEST_P(DrawLineTest, LeavesThePixelsOfDrawLine)
{
    const QPen pen = GetParam().pen;
    // paint(filled) returns a callback that draws every segment with DrawLine when filled, or with
    // QPainter::drawLine otherwise; the two sides of each comparison differ only in this flag.
    const auto paint = [&pen](bool filled) {
        return [&pen, filled](QPainter& p) {
            p.setPen(pen);
            for (const Segment& s : Segments) {
                if (filled)
                    DrawLine(p, s.x1, s.y1, s.x2, s.y2);
                else
                    p.drawLine(s.x1, s.y1, s.x2, s.y2);
            }
        };
    };
    EXPECT_EQ(DifferingPixels(paint(false), paint(true)), 0);

    // Inside a clip, shifted by whole pixels, and scaled (where lines are stroked as before).
    const auto within = [&paint](bool filled, const std::function<void(QPainter&)>& setUp) {
        return [&paint, filled, setUp](QPainter& p) {
            setUp(p);
            paint(filled)(p);
        };
    };
    const std::function<void(QPainter&)> setUps[] = { [](QPainter& p) { p.setClipRect(15, 12, 60, 40); },
        [](QPainter& p) { p.translate(7, -3); }, [](QPainter& p) { p.scale(1.5, 1.5); } };
    for (const auto& setUp : setUps)
        EXPECT_EQ(DifferingPixels(within(false, setUp), within(true, setUp)), 0);
    EXPECT_EQ(DifferingPixels(paint(false), paint(true), 2), 0) << "at device pixel ratio 2";
}

// Each name becomes part of its test's name through the generator below, so names must stay unique
// and made only of letters, digits and underscores.
const PenCase PenCases[] = {
    { "OnePixelSquare", chart_style::SolidPen(Qt::black) },
    { "TwoPixelsSquare", chart_style::SolidPen(QColor(156, 0, 49), 2) },
    { "ThreePixelsSquare", chart_style::SolidPen(Qt::blue, 3) },
    { "FourPixelsSquare", chart_style::SolidPen(Qt::black, 4) },
    { "OnePixelFlat", chart_style::StyledPen(Qt::black, 1, Qt::SolidLine) },
    { "TwoPixelsFlat", chart_style::StyledPen(Qt::red, 2, Qt::SolidLine) },
    { "ThreePixelsFlat", chart_style::StyledPen(Qt::black, 3, Qt::SolidLine) },
    { "Dotted", chart_style::StyledPen(Qt::red, 1, Qt::DotLine) },
    { "DashedTwoPixels", chart_style::StyledPen(Qt::black, 2, Qt::DashLine) },
    { "HalfTransparent", chart_style::SolidPen(QColor(0, 0, 255, 128), 2) },
    { "RoundCap", QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap) },
    { "FractionalWidth", chart_style::SolidPen(Qt::black, 1.5) },
};

INSTANTIATE_TEST_SUITE_P(Pens, DrawLineTest, testing::ValuesIn(PenCases),
    [](const testing::TestParamInfo<PenCase>& info) { return std::string(info.param.name); });

TEST(TextCache, WritesAndMeasuresAsThePainterDoes)
{
    TextCache cache;
    const QString texts[] = { QStringLiteral("PDSH:4512.25"), QStringLiteral("YP :38.65"),
        QStringLiteral("L"), QStringLiteral("WP-2 :1.2345"), QStringLiteral("<b>x</b>") };
    // write(cached) writes every text twice, first at 11 pixels in blue and then at 14 pixels in
    // dark red, shifted 5 pixels right and 40 down.
    const auto write = [&texts, &cache](bool cached) {
        return [&texts, &cache, cached](QPainter& p) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(11);
            font.setBold(true);
            for (int round = 0; round < 2; ++round) {
                p.setFont(font);
                p.setPen(round == 0 ? QColor(0, 0, 255) : QColor(128, 0, 0));
                int y = 12 + round * 40;
                for (const QString& text : texts) {
                    const QPoint baseline(3 + round * 5, y);
                    if (cached)
                        cache.Draw(p, baseline, text);
                    else
                        p.drawText(baseline, text);
                    // Width is checked against the painter's current font, so the cache has to
                    // measure each font size on its own.
                    EXPECT_EQ(cache.Width(p, text), p.fontMetrics().horizontalAdvance(text))
                        << text.toStdString();
                    y += 7; // overlapping lines
                }
                font.setPixelSize(14); // a second font, kept apart from the first
            }
        };
    };
    // The cache lives across all three comparisons, so later ones draw from layouts kept by the
    // first.
    EXPECT_EQ(DifferingPixels(write(false), write(true)), 0);
    // Again from the kept layouts, and scaled.
    EXPECT_EQ(DifferingPixels(write(false), write(true)), 0);
    // At ratio 2, layouts kept from ratio 1 must still leave the painter's pixels.
    EXPECT_EQ(DifferingPixels(write(false), write(true), 2), 0);
}

} // namespace
} // namespace tickvane::test
