// The indicator panes under the price pane, the date strip and the price axis.

#include "core/chart/time_axis.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"

#include <QPainter>

#include <algorithm>

namespace tickvane {

using namespace chart_style;

namespace {

// Paints the indicator panes stacked under the price pane, the date strip and the price axis from
// the window's geometry, scales and indicator lists. drawIndicatorPanes calls each pane painter in
// a fixed order. The line panes open with BeginPane, which saves the painter and clips to the
// band, so each must end with its own restore. Line indicators go through DrawPaneList, which
// right-aligns a list's entries on the current bar and walks left. Volume and the MACD histogram
// draw one vertical stroke per bar instead. PaneSpan is the pixel height the largest volume
// reaches, two less than the pane.
constexpr int PaneSpan = PaneLayout::PaneHeight - 2;

// Draws one list of a pane the way the price pane's averages are drawn: its last counted entry at
// the current bar's x, each earlier entry one bar further left, until x < 0. `toY` maps values.
template <typename ToY>
void DrawPaneList(QPainter& p, const IndicatorList& list, const ChartGeometry& geometry, const QPen& pen,
    ToY toY, int32_t lowestEntry = 0)
{
    // A polyline needs two points, so a list of zero or one entries draws nothing.
    if (list.count < 2)
        return;
    p.setPen(pen);
    // The newest entry sits at the last bar's x moved by the scroll offset. Working in 64 bits
    // keeps a long list times the spacing from overflowing.
    const int64_t right = static_cast<int64_t>(geometry.xLast) + geometry.scrollOffset;
    QPolygon run;
    for (int32_t e = list.count - 1; e >= lowestEntry; --e) {
        // Example: with count 5, spacing 12 and right 400, entry 4 lands at 400, entry 3 at 388
        // and entry 0 at 352.
        const int64_t x = right - static_cast<int64_t>(list.count - 1 - e) * geometry.zoom.spacing;
        // An entry more than one bar past the right edge is skipped. The one just past it is kept
        // so the line runs out of the window instead of stopping short.
        if (x - geometry.zoom.spacing > geometry.width)
            continue;
        // A missing value ends the current run, so gaps in a list show as breaks rather than as a
        // line bridging them.
        if (HasValue(list[e].value)) {
            run << QPoint(static_cast<int>(x), toY(list[e].value));
        } else {
            if (run.size() >= 2)
                p.drawPolyline(run);
            run.clear();
        }
        // The first point left of x = 0 is kept before stopping, so the line reaches the left
        // edge.
        if (x < 0)
            break;
    }
    if (run.size() >= 2)
        p.drawPolyline(run);
}

void DrawGuide(QPainter& p, int y, int width)
{
    p.setPen(SolidPen(GuideGrey));
    DrawLine(p, 0, y, width, y);
}

} // namespace

// Every pane painter saves and restores on its own. The outer save and restore here guard the
// caller's state around all of them.
void ChartWindow::drawIndicatorPanes(QPainter& p) const
{
    p.save();
    drawStochasticsPane(p);
    drawDmiPane(p);
    drawRsiPane(p);
    drawMacdPane(p);
    drawVolumePane(p);
    p.restore();
}

// When this returns true the painter has been saved, and the caller owes one p.restore(). On false
// nothing was saved, so the caller must return without restoring.
bool ChartWindow::BeginPane(QPainter& p, const PaneBand& band) const
{
    if (!band.shown)
        return false;
    p.save();
    p.setPen(SolidPen(Black));
    DrawLine(p, 0, band.bottom, geometry.width, band.bottom);
    // The clip height is bottom - top, so the border row just drawn at band.bottom is left
    // untouched by the pane's contents.
    p.setClipRect(0, band.top, geometry.width, band.bottom - band.top);
    return true;
}

void ChartWindow::drawVolumePane(QPainter& p) const
{
    const PaneBand& band = geometry.panes.volume;
    // A zero maximum would divide by zero below, so an empty volume scale draws nothing.
    if (!band.shown || scale.volumeMax <= 0)
        return;
    const PriceSeries& series = session.Series();
    p.save();
    // Unlike BeginPane, the extra row lets bars start at the very bottom line.
    p.setClipRect(0, band.top, geometry.width, band.bottom - band.top + 1);
    p.setPen(SolidPen(Black, geometry.zoom.penWidth));
    // In double: volumes times the pane height overflow 32 bits above some 29 million shares.
    const double perShare = static_cast<double>(PaneSpan) / scale.volumeMax;
    for (int32_t b = geometry.current; b >= 0; --b) {
        const int64_t x = geometry.BarToX(b);
        if (x < 0)
            break;
        if (x - geometry.zoom.spacing > geometry.width)
            continue;
        // The current bar takes its volume from ShownBar, so it may differ from the stored bar's
        // full volume.
        const int32_t volume
            = b == geometry.current ? ShownBar(b).volume : series.bars[static_cast<size_t>(b)].volume;
        if (volume <= 0)
            continue;
        // Bars grow upward from geometry.height. A bar with half of volumeMax rises half of
        // PaneSpan.
        const int top = geometry.height - RoundToPixel(volume * perShare);
        DrawLine(p, static_cast<int>(x), geometry.height, static_cast<int>(x), top);
    }
    p.restore();
}

void ChartWindow::drawMacdPane(QPainter& p) const
{
    const PaneBand& band = geometry.panes.macd;
    if (!BeginPane(p, band))
        return;
    const IndicatorResults& lists = Lists();
    const auto toY = [&](double v) { return macdScale.ValueToY(v, band.bottom); };
    for (double guide : macdScale.GuideLines())
        DrawGuide(p, toY(guide), geometry.width);
    // The histogram grows up or down from this zero line.
    const int zero = toY(0);
    p.setPen(SolidPen(Black));
    DrawLine(p, 0, zero, geometry.width, zero);
    const int64_t right = static_cast<int64_t>(geometry.xLast) + geometry.scrollOffset;
    // The histogram uses the same right-aligned placement as DrawPaneList. Entries without a value
    // or right of the window are skipped, and the loop stops at the first x left of 0.
    for (int32_t e = lists.macdHist.count - 1; e >= 0; --e) {
        const int64_t x = right - static_cast<int64_t>(lists.macdHist.count - 1 - e) * geometry.zoom.spacing;
        if (x < 0)
            break;
        if (x > geometry.width || !HasValue(lists.macdHist[e].value))
            continue;
        DrawLine(p, static_cast<int>(x), zero, static_cast<int>(x), toY(lists.macdHist[e].value));
    }
    DrawPaneList(p, lists.macd, geometry, SolidPen(Blue), toY);
    DrawPaneList(p, lists.macdSignal, geometry, SolidPen(Red), toY);
    p.restore();
}

void ChartWindow::drawRsiPane(QPainter& p) const
{
    const PaneBand& band = geometry.panes.rsi;
    if (!BeginPane(p, band))
        return;
    // RSI is mapped onto a fixed 0 to 100 range.
    const auto toY = [&](double v) { return PaneValueToY(v, band.bottom, 100); };
    for (int guide : { 25, 50, 75, 100 })
        DrawGuide(p, toY(guide), geometry.width);
    // Down to the second bar: the first has no change to measure.
    DrawPaneList(p, Lists().rsi, geometry, SolidPen(Blue), toY, 1);
    p.restore();
}

void ChartWindow::drawDmiPane(QPainter& p) const
{
    const PaneBand& band = geometry.panes.dmi;
    if (!BeginPane(p, band))
        return;
    const IndicatorResults& lists = Lists();
    // The DMI range runs from 0 to dmiTop, so its guides come from DmiGuideLines rather than fixed
    // levels.
    const auto toY = [&](double v) { return PaneValueToY(v, band.bottom, dmiTop); };
    for (int32_t guide : DmiGuideLines(dmiTop))
        DrawGuide(p, toY(guide), geometry.width);
    DrawPaneList(p, lists.adx, geometry, SolidPen(Black), toY);
    DrawPaneList(p, lists.minusDI, geometry, SolidPen(Red), toY);
    // +DI is drawn last and so lies over -DI and ADX where they cross.
    DrawPaneList(p, lists.plusDI, geometry, SolidPen(Blue), toY);
    p.restore();
}

void ChartWindow::drawStochasticsPane(QPainter& p) const
{
    const PaneBand& band = geometry.panes.stochastics;
    if (!BeginPane(p, band))
        return;
    const IndicatorResults& lists = Lists();
    const auto toY = [&](double v) { return PaneValueToY(v, band.bottom, 100); };
    for (int guide : { 20, 50, 80 })
        DrawGuide(p, toY(guide), geometry.width);
    // The fast setting plots the raw %K in place of the smoothed one. %D is drawn in either case.
    DrawPaneList(p, settings.stoFast ? lists.stoRawK : lists.stoSlowK, geometry, SolidPen(Blue), toY);
    DrawPaneList(p, lists.stoD, geometry, SolidPen(Red), toY);
    p.restore();
}

void ChartWindow::drawDateStrip(QPainter& p) const
{
    const PaneBand& strip = geometry.panes.dateStrip;
    const PriceSeries& series = session.Series();
    p.save();
    p.setPen(SolidPen(Black));
    p.setBrush(ButtonFace);
    p.drawRect(QRect(QPoint(0, strip.top), QPoint(geometry.width - 1, strip.bottom)));
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    p.setClipRect(0, strip.top, geometry.width, strip.bottom - strip.top);
    const QFontMetrics metrics = p.fontMetrics();
    // Text sits one pixel below the strip's top edge.
    const int baseline = strip.top + 1 + metrics.ascent();
    // DateStripLabels receives this measure so it can space labels by their real pixel width in
    // the strip's font.
    const TextWidth width = [&metrics](const std::string& text) {
        return static_cast<int32_t>(metrics.horizontalAdvance(QString::fromStdString(text)));
    };
    for (const DateLabel& label :
        DateStripLabels(series.bars, Intraday(), series.barInterval, geometry, width))
        p.drawText(QPoint(label.x, baseline), QString::fromStdString(label.text));
    p.restore();
}

void ChartWindow::drawPriceAxis(QPainter& p) const
{
    const int32_t a = geometry.axisWidth;
    p.save();
    p.setPen(SolidPen(Black));
    p.setBrush(ButtonFace);
    p.drawRect(QRect(QPoint(0, 0), QPoint(a, geometry.height - 1)));
    p.setFont(Font(Face::SansSerif, 10));
    const QFontMetrics metrics = p.fontMetrics();
    // The step and grid lines are computed the same way as in drawPriceGrid, so each label lines
    // up with a grid line in the price pane.
    const double step = PriceGridStep(static_cast<double>(scale.top) - scale.bottom);
    for (double price : PriceGridLines(scale, step, geometry.panes.priceBottom)) {
        const int y = Y(price);
        const QString text = PriceText(price);
        // Right-aligned against the tick, so every width of price fits the strip; a label whose
        // line lies at the very top is moved down into the window rather than cut.
        const int top = std::max(y - 7, 1);
        // The label's right edge stays six pixels left of the axis edge, and the tick runs four
        // pixels to each side of it. Example: a line at y = 3 puts the label's top at 1 instead of
        // -4.
        p.drawText(QPoint(a - 6 - metrics.horizontalAdvance(text), top + metrics.ascent()), text);
        DrawLine(p, a - 4, y, a + 4, y);
    }
    p.restore();
}

} // namespace tickvane
