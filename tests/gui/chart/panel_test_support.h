#pragma once

#include "gui/platform/core_session.h"
// After the line above, which reads the session's headers without Qt's keyword macros.
#include "core/trading/trading_setup.h"
#include "support/qt_test_app.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace tickvane::test {

// A session over the trading test's settings, for the panels beside the chart.
class PanelTest : public TradingTest {
protected:
    QApplication& app = TestApplication();
    TradingSession session { settings, ui };

    void SetUp() override { settings.showTips = 0; }
};

// Whether `shot` shows `text` with its top left at `at`, drawn in `font` and `colour` on
// `background`: the text is drawn the same way into a picture of its own and the two are compared
// pixel by pixel over the text's box, so a different text, colour or place does not match.
inline bool ShowsText(
    const QImage& shot, QPoint at, const QString& text, const QFont& font, QColor colour, QColor background)
{
    const QRect box(at, QSize(QFontMetrics(font).horizontalAdvance(text) + 2, QFontMetrics(font).height()));
    // The same format as the shot, so the text is smoothed the same way.
    QImage expected(shot.size(), shot.format());
    expected.setDevicePixelRatio(shot.devicePixelRatio());
    expected.fill(background);
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(at, QSize(1000, 100)), Qt::AlignLeft | Qt::AlignTop, text);
    }
    const QImage& actual = shot;
    bool inked = false;
    for (int y = box.top(); y <= box.bottom() && y < actual.height(); ++y)
        for (int x = box.left(); x <= box.right() && x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return false;
            inked = inked || expected.pixelColor(x, y) != background;
        }
    return inked;
}

// Whether any pixel of the rectangle differs from `background`.
inline bool HasInk(const QImage& shot, const QRect& area, QColor background)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y) != background)
                return true;
    return false;
}

} // namespace tickvane::test
