/*
 * Paints the panel to the right of the chart and moves its bubble. paintEvent asks PriceY for the
 * current price's height, which needs a scale function set through SetChartScale, a ready session
 * and a current bar in range. Without these, the panel stays white. With a y, it draws the arrow
 * there and lets FollowPrice move the bubble's remembered centre only as far as needed. It then
 * writes the bar's texts into the bubble and the time left near the bottom. The live-help button's
 * Command is passed on unchanged.
 */
#include "gui/chart/right_window.h"

#include "core/util/dates.h"
#include "core/util/format.h"
#include "gui/controls/bitmap_button.h"
#include "gui/platform/core_session.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"
#include "gui/platform/qt_adapters.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

constexpr QColor Black(0, 0, 0);
constexpr QColor PositiveGreen(0, 128, 0);
constexpr QColor NegativeRed(255, 0, 0);

QFont LabelFont()
{
    return MappedFont("MS Sans Serif", 10);
}
QFont ValueFont()
{
    return MappedFont("MS Sans Serif", 10, FontWeight::Bold);
}

void DrawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(QRect(x, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

int FollowPrice(int bubbleCentre, int priceY, int bubbleHeight, int top, int bottom)
{
    // Example: a 200-pixel bubble gives a band of 80. A centre at 300 with the price at y 400 is
    // 100 off, so the centre moves to 320. With top 40 and bottom 500 the centre must lie in 144
    // to 396, so 320 stands. With bottom 200 the range becomes 144 to 96, and the outer max
    // returns 144.
    const int band = bubbleHeight / 2 - 20;
    int centre = bubbleCentre;
    if (priceY - centre > band)
        centre = priceY - band;
    else if (priceY - centre < -band)
        centre = priceY + band;
    const int lowest = top + bubbleHeight / 2 + 4;
    const int highest = bottom - bubbleHeight / 2 - 4;
    return std::max(lowest, std::min(centre, highest));
}

RightWindow::RightWindow(TradingSession& session, QWidget* parent)
    : QWidget(parent)
    , liveHelpButton(new BitmapButton(LiveHelpId, "IDB_LIVEHELP", this))
    , session(session)
{
    setObjectName("panel");
    // The panel fills itself white in paintEvent, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    liveHelpButton->move(0, 10);
    liveHelpButton->setToolTip(LiveHelpTip);
    connect(liveHelpButton, &BitmapButton::Command, this, &RightWindow::Command);
}

void RightWindow::SetChartScale(std::function<std::optional<PriceScale>()> scale)
{
    shownScale = std::move(scale);
    // Repaints at once so the arrow and bubble follow the new scale.
    update();
}

bool RightWindow::Shows() const
{
    const PriceSeries& series = session.Series();
    // Checked before any paint reads CurrentBar or the bar before it, so an empty series or an
    // out-of-range index leaves the panel blank.
    return session.Ready() && !series.bars.empty() && series.current >= 0
        && static_cast<size_t>(series.current) < series.bars.size();
}

std::optional<int> RightWindow::PriceY() const
{
    if (!shownScale || !Shows())
        return std::nullopt;
    const std::optional<PriceScale> scale = shownScale();
    if (!scale)
        return std::nullopt;
    const double price = session.Series().CurrentPrice();
    // Pixels down from the scale's top price: top 105, price 102.5 and 20 pixels per price give
    // 50.
    const double y = std::lround((static_cast<double>(scale->top) - price) * scale->pixelsPerPrice);
    if (!std::isfinite(y))
        return std::nullopt;
    // The clamp keeps the value well inside int range before the conversion.
    return static_cast<int>(std::clamp(y, -1e6, 1e6));
}

void RightWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const std::optional<int> y = PriceY();
    if (!y)
        return;

    const qreal ratio = devicePixelRatioF();
    const QPixmap arrow = Picture("IDB_NOWARROW", ratio);
    const QSize arrowSize = PictureSize("IDB_NOWARROW");
    // The arrow's middle sits on y.
    painter.drawPixmap(QPointF(0, *y - arrowSize.height() / 2.0), arrow);

    const QSize bubbleSize = PictureSize("IDB_NOWBUBBLE");
    // bubbleCentre is kept between paints, so the bubble lags behind the price instead of jumping
    // with it; from its starting 0, the first paint pulls it to the price's band.
    bubbleCentre = FollowPrice(bubbleCentre, *y, bubbleSize.height(), BubbleTopLimit(), BubbleBottomLimit());
    const int top = bubbleCentre - bubbleSize.height() / 2;
    painter.drawPixmap(QPointF(BubbleLeft, top), Picture("IDB_NOWBUBBLE", ratio));
    DrawBubbleTexts(painter, top);
    DrawTimeLeft(painter);
}

int RightWindow::BubbleTopLimit() const
{
    // QRect::bottom is the last row inside the button, so one more is the first free row: a button
    // at y 10 that is 30 high gives 40.
    return liveHelpButton->geometry().bottom() + 1;
}

int RightWindow::BubbleBottomLimit() const
{
    // The row where DrawTimeLeft starts writing.
    return height() - TimeLeftRise;
}

int RightWindow::ValueColumn()
{
    const QFontMetrics metrics(LabelFont());
    // At least 55 pixels into the bubble; otherwise the label's x (BubbleLeft + 9) plus the widest
    // label and a 4-pixel gap, e.g. 20 + 50 + 4 = 74 for a 50-pixel label.
    int x = BubbleLeft + 55;
    for (const char* label : { "Open:", "Close:", "High:", "Low:", "Current:", "Change:" })
        x = std::max(x, BubbleLeft + 9 + metrics.horizontalAdvance(label) + 4);
    return x;
}

void RightWindow::DrawBubbleTexts(QPainter& painter, int top) const
{
    const PriceSeries& series = session.Series();
    const PriceBar& bar = series.CurrentBar();
    const int decimals = series.PriceDecimals();
    const auto price = [decimals](double value) { return ToQString(Format("%.*f", decimals, value)); };

    const int labelX = BubbleLeft + 9;
    const int valueX = ValueColumn();

    const auto label = [&](int y, const QString& text) {
        painter.setFont(LabelFont());
        painter.setPen(LabelColour);
        DrawTextAt(painter, labelX, y, text);
    };
    const auto line = [&](int y, const char* name, const QString& value, QColor colour = Black) {
        label(y, name);
        painter.setFont(ValueFont());
        painter.setPen(colour);
        DrawTextAt(painter, valueX, y, value);
    };

    int y0 = top + 10;
    // A series with time always puts the time line at top + 28, with or without a date above it;
    // the opening-bell and mid-day notes show only for series without time.
    if (!series.noDate)
        label(y0, ToQString(FormatDate(bar.time, 6)));
    if (series.hasTime) {
        y0 = top + 28;
        label(y0, ToQString(FormatTime(bar.time, Clock::TwelveHour)).trimmed());
    } else if (series.revealedOpen != 0) {
        y0 += 18;
        label(y0, "(Opening Bell)");
    } else if (series.midDayPrice != 0) {
        y0 += 18;
        label(y0, "(Mid Day)");
    }
    line(y0 + 25, "Open:", price(bar.open));
    int next = y0 + 43;
    // Close, High and Low appear only when both revealedOpen and midDayPrice are zero; otherwise
    // the next line comes straight after Open.
    if (series.revealedOpen == 0 && series.midDayPrice == 0) {
        line(y0 + 43, "Close:", price(bar.close));
        line(y0 + 61, "High:", price(bar.high));
        line(y0 + 79, "Low:", price(bar.low));
        next = y0 + 97;
    }
    if (series.midDayPrice != 0) {
        line(next, "Current:", price(series.midDayPrice));
        next += 18;
    }
    // The change needs the bar before the current one, so the first bar shows none; a zero
    // previous close shows the label alone rather than divide by zero.
    if (series.current > 0) {
        const double previous = series.bars[static_cast<size_t>(series.current - 1)].close;
        if (previous == 0) {
            label(next, "Change:");
            return;
        }
        // Per cent against the previous close, printed with the price's decimals: previous 50,
        // current 51 and 2 decimals give "2.00%" in green.
        const double change = (static_cast<double>(series.CurrentPrice()) - previous) * 100 / previous;
        const QColor colour = change > 0 ? PositiveGreen : change < 0 ? NegativeRed : Black;
        line(next, "Change:", price(change) + "%", colour);
    }
}

void RightWindow::DrawTimeLeft(QPainter& painter) const
{
    painter.setFont(ValueFont());
    painter.setPen(LabelColour);
    // Written at BubbleBottomLimit's row, which FollowPrice keeps the bubble above unless the free
    // stretch is shorter than the bubble.
    DrawTextAt(painter, 5, height() - TimeLeftRise, ToQString(session.TimeLeftText()));
}

} // namespace tickvane
