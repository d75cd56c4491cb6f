// What the chart writes over its panes: the hover read-out, the zoom control, the data-kind
// rectangles, the logo, titles and legends, the bubbles, the level label and the end-of-session box.

#include "core/chart/line_editing.h"
#include "core/method/level_labels.h"
#include "core/method/method_overlay.h"
#include "core/method/tick_index.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/util/dates.h"
#include "core/util/format.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"
#include "gui/platform/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tickvane {

using namespace chart_style;

namespace {

// The bubble sizes are in pixels. The alert bubble is 270 by 100 and the trade bubble is 240 wide
// with the same height. Both place their 40 px round button at the same spot, which is computed by
// AlertButtonRect and TradeButtonRect.
constexpr int BubbleWidth = 270;
constexpr int BubbleHeight = 100;
constexpr int TradeBubbleWidth = 240;
constexpr int ButtonDiameter = 40;

// A speech bubble: a rounded box with a pointer from its right side to `tip`.
void DrawBubble(QPainter& p, const QRect& box, const QPoint& tip)
{
    // The box and the triangular pointer are built as two paths and then joined, so that one
    // outline is stroked around both.
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    // The pointer's base is kept at least 15 px inside the box's top and bottom, so its 20 px base
    // stays on the straight part of the right edge and clear of the 10 px rounded corners. For
    // example, with the box top at 100, the bottom at 199 and the tip's y at 50, pointerY becomes
    // 115.
    const int pointerY = std::clamp(tip.y(), box.top() + 15, box.bottom() - 15);
    QPainterPath pointer;
    // The base starts 12 px inside the right edge, so the triangle overlaps the box and the union
    // leaves no gap between them.
    pointer.moveTo(box.right() - 12, pointerY - 10);
    pointer.lineTo(tip);
    pointer.lineTo(box.right() - 12, pointerY + 10);
    pointer.closeSubpath();
    // The union removes the box edge where the pointer meets it; stroking the two paths separately
    // would leave a line across the pointer's base.
    path = path.united(pointer);
    p.setPen(StyledPen(Black, 1, Qt::SolidLine));
    p.setBrush(HoverFill);
    p.drawPath(path);
}

void DrawRoundButton(QPainter& p, const QRect& button, const QString& text, const QColor& colour)
{
    // The highlight centre is moved up and left by a fifth of the button size, and the radius is
    // 0.7 of its width. For a 40 px button that is 8 px up-left with a 28 px radius, which gives a
    // lit top-left shading from the lighter to the darker colour.
    QRadialGradient shade(
        button.center() - QPoint(button.width() / 5, button.height() / 5), button.width() * 0.7);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour.darker(120));
    p.setPen(StyledPen(colour.darker(160), 1, Qt::SolidLine));
    p.setBrush(shade);
    p.drawEllipse(button);
    p.setPen(White);
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    p.drawText(button, Qt::AlignCenter, text);
}

// QPainter::drawText with a point takes the baseline. Adding the ascent lets callers give the top
// of the text instead.
QPoint TextTopLeft(const QFontMetrics& metrics, int x, int top)
{
    return QPoint(x, top + metrics.ascent());
}

} // namespace

// An empty rect means "no button", and drawAlertBubble checks it with isNull. This happens when no
// alert is shown, when the view is scrolled off the latest bar, or when there are no bars.
// Otherwise the button is centred across the area right of the axis, 18 px below the price pane's
// middle. For example, with width 1000, axis 60 and priceBottom 400, centreX is 530, middle is 200
// and the rect is (510, 198, 40, 40).
QRect ChartWindow::AlertButtonRect() const
{
    if (!alert.shown || geometry.scrollOffset != 0 || !HasBars())
        return {};
    const int centreX = geometry.axisWidth + (geometry.width - geometry.axisWidth) / 2;
    const int middle = geometry.panes.priceBottom / 2;
    return QRect(
        centreX - ButtonDiameter / 2, middle + 18 - ButtonDiameter / 2, ButtonDiameter, ButtonDiameter);
}

QRect ChartWindow::TradeButtonRect() const
{
    // This uses the same spot as the alert button. It stays empty while an alert is shown, so the
    // two bubbles are never drawn on top of each other.
    if (!tradeBubble.shown || alert.shown || geometry.scrollOffset != 0 || !HasBars())
        return {};
    const int centreX = geometry.axisWidth + (geometry.width - geometry.axisWidth) / 2;
    const int middle = geometry.panes.priceBottom / 2;
    return QRect(
        centreX - ButtonDiameter / 2, middle + 18 - ButtonDiameter / 2, ButtonDiameter, ButtonDiameter);
}

QRect ChartWindow::DailyDataRect() const
{
    // Both data-kind rects are placed from the right edge. Daily spans width-205 to width-150, and
    // Intraday starts 4 px later at width-146. Both are empty when there are no bars.
    return HasBars() ? QRect(geometry.width - 205, 4, 56, 15) : QRect();
}

QRect ChartWindow::IntradayDataRect() const
{
    return HasBars() ? QRect(geometry.width - 146, 4, 64, 15) : QRect();
}

void ChartWindow::drawHover(QPainter& p) const
{
    // Nothing is drawn while dragging, and nothing is drawn for a bar whose x falls left of the
    // price axis.
    if (!hoveredBar || dragging)
        return;
    const int32_t b = *hoveredBar;
    const int x = X(b);
    if (x < geometry.axisWidth)
        return;
    const PriceSeries& series = session.Series();
    const PriceBar bar = ShownBar(b);
    const int32_t yp = geometry.panes.priceBottom;
    p.save();
    p.setPen(SolidPen(HoverOrange));
    // The vertical cross-hair runs through all panes, not only the price pane.
    DrawLine(p, x, 0, x, geometry.height);
    {
        p.save();
        // A round dot needs smoothing to look round.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(HoverOrange);
        p.drawEllipse(QPointF(x, Y(bar.close)), 5, 5);
        p.restore();
    }
    p.setBrush(HoverFill);
    // This is a 15 px read-out strip along the bottom of the price pane, from the axis to the
    // right edge. All of the hover text is written into it.
    p.drawRect(QRect(QPoint(geometry.axisWidth, yp - 15), QPoint(geometry.width - 1, yp)));
    p.setPen(Black);
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    // Intraday bars show the date plus a 12-hour time in brackets, while daily bars show only the
    // date.
    const std::string date = Intraday()
        ? Format("%s (%s)", FormatDate(bar.time, 8).c_str(), FormatTime(bar.time, Clock::TwelveHour).c_str())
        : "Date: " + FormatDate(bar.time, 5);
    // The date starts 5 px right of the axis and the values start at 175 px. The date text
    // therefore has about 170 px before it would run into the values.
    p.drawText(TextTopLeft(metrics, geometry.axisWidth + 5, yp - 15), QString::fromStdString(date));
    const auto price = [this](double v) { return PriceText(v).toStdString(); };
    std::string values
        = Format("O:%s   H:%s   L:%s   C:%s    Pos:%s", price(bar.open).c_str(), price(bar.high).c_str(),
            price(bar.low).c_str(), price(bar.close).c_str(), price(scale.YToPrice(hoveredY)).c_str());
    // The DERIZ part is appended only when the second series is the tick index and BarAtTime finds
    // one of its bars at the hovered bar's time.
    if (series.symbol2 == TickIndexSymbol) {
        if (const std::optional<int32_t> tick = BarAtTime(series.bars2, bar.time)) {
            const PriceBar& t = series.bars2[static_cast<size_t>(*tick)];
            // The tick index's bar of the current moment shows only its open, as the instrument's.
            const bool partial = b == series.current && (series.revealedOpen != 0 || series.midDayPrice != 0);
            values += Format("   DERIZ (L:%.2f H:%.2f)", static_cast<double>(partial ? t.open : t.low),
                static_cast<double>(partial ? t.open : t.high));
        }
    }
    p.drawText(TextTopLeft(metrics, geometry.axisWidth + 175, yp - 15), QString::fromStdString(values));
    p.restore();
}

void ChartWindow::drawZoomControl(QPainter& p) const
{
    const int w = geometry.width;
    p.save();
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    p.setPen(Black);
    p.drawText(TextTopLeft(p.fontMetrics(), w - 75, 5), QStringLiteral("Zoom:"));
    // Candlestick charts cannot zoom out below level 2, and other chart styles stop at level 1.
    // Level 4 is the top for both.
    const int minimum = Candlesticks() ? 2 : 1;
    const auto box = [&](const QRect& r, bool available, bool hot, bool plus) {
        QColor outline = Black, fill = ZoomFill, sign = Black;
        // A greyed box ignores the hover flag. The hot fill with a white sign is used only when
        // that zoom step is available.
        if (!available) {
            outline = ZoomGreyOutline;
            fill = ZoomGreyFill;
            sign = ZoomGreyOutline;
        } else if (hot) {
            fill = ZoomHotFill;
            sign = White;
        }
        p.setPen(SolidPen(outline));
        p.setBrush(fill);
        p.drawRect(r);
        p.setPen(StyledPen(sign, 2, Qt::SolidLine));
        // The centre is nudged one pixel right and down. The minus is a 6 px bar with a 2 px pen,
        // and the plus adds a 6 px upright through the same centre.
        const QPoint c = r.center() + QPoint(1, 1);
        DrawLine(p, c.x() - 3, c.y(), c.x() + 3, c.y());
        if (plus)
            DrawLine(p, c.x(), c.y() - 3, c.x(), c.y() + 3);
    };
    box(ZoomMinusBox(w), geometry.zoom.level > minimum, overMinus, false);
    box(ZoomPlusBox(w), geometry.zoom.level < 4, overPlus, true);
    p.restore();
}

void ChartWindow::drawDataKindRects(QPainter& p) const
{
    p.save();
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    // The kind shown is marked like a pressed key; the other kind is live (highlighted while the
    // mouse is over it) or, when the instrument has no bars of that kind, greyed.
    const auto rect = [&](const QRect& r, const QString& text, DataKind kind, bool hovered) {
        QColor outline = Black, fill = ZoomFill, ink = Black;
        // The checks run in order, so the shown kind keeps its pressed look even while hovered,
        // and a kind without bars is greyed even while hovered.
        if (kind == Kind()) {
            outline = DataKindShownOutline;
            fill = DataKindShownFill;
            ink = White;
        } else if (!KindOffered(kind)) {
            outline = ZoomGreyOutline;
            fill = ZoomGreyFill;
            ink = ZoomGreyOutline;
        } else if (hovered) {
            fill = ZoomHotFill;
            ink = White;
        }
        p.setPen(SolidPen(outline));
        p.setBrush(fill);
        p.drawRect(r);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text);
    };
    rect(DailyDataRect(), QStringLiteral("Daily"), DataKind::Daily, overDaily);
    rect(IntradayDataRect(), QStringLiteral("Intraday"), DataKind::Intraday, overIntraday);
    p.restore();
}

void ChartWindow::drawLogo(QPainter& p) const
{
    // The logo is scaled down to the room left of the right edge; the caption goes under it.
    const QSize size = PictureSize(QStringLiteral("IDB_LOGO"));
    const int width = 100;
    // The height keeps the picture's aspect ratio at a width of 100 px. For example, a 400 by 96
    // picture gives 24 px. An empty size falls back to 24 px, which also avoids dividing by a zero
    // width.
    const int height = size.isEmpty() ? 24 : width * size.height() / size.width();
    const QRect place(geometry.width - 107, 5, width, height);
    p.save();
    // Scaling a picture reads well only when smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is requested at twice the device's pixel ratio. It is then only ever scaled down
    // into the 100 px slot.
    p.drawPixmap(place, Picture(QStringLiteral("IDB_LOGO"), p.device()->devicePixelRatioF() * 2));
    p.setPen(QColor(80, 80, 80));
    p.setFont(Font(Face::Arial, 9));
    // The caption sits 2 px below the logo's bottom edge, starting at the logo's left.
    p.drawText(TextTopLeft(p.fontMetrics(), place.left(), place.bottom() + 2),
        QStringLiteral("Tickvane trading simulator"));
    p.restore();
}

void ChartWindow::drawTitles(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const int32_t a = geometry.axisWidth;
    p.save();
    p.setPen(SolidPen(Black));
    // This is a short black sample line beside the title, matching the coloured lines drawn beside
    // each moving-average row below.
    DrawLine(p, a + 5, 10, a + 35, 10);
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    // A mystery stock is not named while it is traded.
    const std::string symbol
        = series.quiet ? std::string("Mystery Stock") : series.symbol.empty() ? series.displayName : series.symbol;
    std::string title = symbol;
    // Leverage is tickValue divided by tickSize, rounded. For example, 12.5 / 0.25 gives "1:50
    // leverage". Series with time of day show a day and a night margin, and other futures show
    // only the night margin. The tickSize > 0 test keeps the division away from zero.
    if (series.isFutures && series.tickSize > 0) {
        const int points
            = static_cast<int>(std::lround(static_cast<double>(series.tickValue) / series.tickSize));
        title = series.hasTime ? Format("%s (1:%d leverage) Margin: $%.2f/$%.2f", symbol.c_str(), points,
                    static_cast<double>(series.dayMargin), static_cast<double>(series.nightMargin))
                               : Format("%s (1:%d leverage) Margin: $%.2f", symbol.c_str(), points,
                                   static_cast<double>(series.nightMargin));
    }
    p.drawText(TextTopLeft(metrics, a + 40, 5), QString::fromStdString(title));

    const IndicatorResults& lists = Lists();
    const QColor colours[3] = { Blue, Red, Green };
    int y = 19;
    // Each average takes the colour of its position: blue, red, then green. Averages with a
    // non-positive period are skipped and take no row, so the rows stay 14 px apart starting at y
    // 19.
    for (size_t k = 0; k < lists.ma.size(); ++k) {
        const MovingAverage& average = lists.ma[k];
        if (average.period <= 0)
            continue;
        p.setPen(SolidPen(colours[k]));
        DrawLine(p, a + 5, y + 5, a + 35, y + 5);
        const std::string text = Format(average.exponential ? "EMA(%d)" : "Mvg Avg(%d)", average.period);
        p.drawText(TextTopLeft(metrics, a + 40, y), QString::fromStdString(text));
        y += 14;
    }

    p.setFont(Font(Face::ArialBold, 10, Weight::Bold));
    p.setPen(Blue);
    // A title is written only when its pane is shown, 7 px right of the axis and 3 px below the
    // pane's top.
    const auto paneTitle = [&](const PaneBand& band, const std::string& text) {
        if (band.shown)
            p.drawText(TextTopLeft(p.fontMetrics(), a + 7, band.top + 3), QString::fromStdString(text));
    };
    paneTitle(geometry.panes.macd,
        Format("MACD(%d, %d), EMA(%d)", settings.macdSlow, settings.macdFast, settings.macdSignal));
    paneTitle(geometry.panes.rsi, Format("RSI(%d)", settings.rsiPeriod));
    paneTitle(geometry.panes.dmi, Format("DMI(%d)", settings.dmiPeriod));
    // The stochastics title is skipped entirely when the K period is not positive.
    if (settings.stoKPeriod > 0)
        paneTitle(geometry.panes.stochastics,
            Format(settings.stoFast ? "Fast Stochastics(%d, %d)" : "Slow Stochastics(%d, %d)",
                settings.stoKPeriod, settings.stoDPeriod));
    paneTitle(geometry.panes.volume, "Volume");
    p.restore();
}

void ChartWindow::drawAlertBubble(QPainter& p) const
{
    const QRect button = AlertButtonRect();
    if (button.isNull())
        return;
    // The bubble is centred one pixel right of the button's centre and vertically on the price
    // pane's middle. The button, which is 18 px lower, therefore sits in the bubble's lower half.
    const int centreX = button.center().x() + 1;
    const int middle = geometry.panes.priceBottom / 2;
    const QRect box(centreX - BubbleWidth / 2, middle - BubbleHeight / 2, BubbleWidth, BubbleHeight);
    p.save();
    // The bubble's rounded outline and the round button are curves: smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    // The pointer's tip is clamped into the price pane, so the pointer never reaches into the
    // indicator panes below.
    DrawBubble(p, box, QPoint(alert.pointX, std::clamp(alert.pointY, 0, geometry.panes.priceBottom)));
    p.setPen(Black);
    p.setFont(Font(Face::ArialBlack, 16));
    const auto centred = [&](int top, const QString& text) {
        const QFontMetrics metrics = p.fontMetrics();
        p.drawText(TextTopLeft(metrics, centreX - metrics.horizontalAdvance(text) / 2, top), text);
    };
    centred(middle - 37, QString::fromStdString(alert.title));
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    centred(middle - 12, QString::fromStdString(alert.line1));
    centred(middle - 2, QString::fromStdString(alert.line2));
    const QFontMetrics metrics = p.fontMetrics();
    const QString before = QStringLiteral("Do you wish to");
    const QString after = QStringLiteral("at this point?");
    // The question is split around the button. "Do you wish to" ends 6 px left of the button and
    // "at this point?" starts 7 px right of it, and both are centred on the button's height.
    const int textTop = button.center().y() - metrics.height() / 2;
    p.drawText(TextTopLeft(metrics, button.left() - 6 - metrics.horizontalAdvance(before), textTop), before);
    p.drawText(TextTopLeft(metrics, button.right() + 7, textTop), after);
    // The button is drawn last, over the bubble's fill.
    DrawRoundButton(p, button, QString::fromStdString(alert.buttonText), alert.buttonColour);
    p.restore();
}

void ChartWindow::drawTradeBubble(QPainter& p) const
{
    const QRect button = TradeButtonRect();
    if (button.isNull())
        return;
    const int centreX = button.center().x() + 1;
    const int middle = geometry.panes.priceBottom / 2;
    const QRect box(
        centreX - TradeBubbleWidth / 2, middle - BubbleHeight / 2, TradeBubbleWidth, BubbleHeight);
    p.save();
    // Curves: smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    // Unlike the alert's tip, the trade bubble's tip is the trade's own bar and price and is not
    // clamped to the pane.
    DrawBubble(p, box, QPoint(X(tradeBubble.bar), Y(tradeBubble.price)));
    p.setPen(Black);
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    // Both lines are centred on the bubble, at 37 and 20 px above the price pane's middle.
    for (const auto& [top, line] :
        { std::pair { middle - 37, &tradeBubble.line1 }, { middle - 20, &tradeBubble.line2 } }) {
        const QString text = QString::fromStdString(*line);
        p.drawText(TextTopLeft(metrics, centreX - metrics.horizontalAdvance(text) / 2, top), text);
    }
    DrawRoundButton(p, button, QStringLiteral("Trade"), QColor(0, 128, 192));
    p.restore();
}

void ChartWindow::drawLevelLabel(QPainter& p) const
{
    // A y of zero or less is treated as "no label" as well as a missing label.
    if (!levelLabel || levelLabel->y <= 0)
        return;
    p.save();
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    const QString text = QString::fromStdString(levelLabel->text);
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    // The outline of a QRect reaches one pixel past its right and bottom edges.
    const HoverLabelBox box = PlaceHoverLabel(
        levelLabel->x, levelLabel->y, cx, cy, geometry.width - 2, geometry.panes.priceBottom - 2);
    p.setPen(SolidPen(HoverOrange));
    p.setBrush(HoverFill);
    // The box is built from corner points that PlaceHoverLabel has already bounded. The text is
    // then inset 3 px from the left and 1 px from the top.
    p.drawRect(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
    p.setPen(Black);
    p.drawText(TextTopLeft(metrics, box.left + 3, box.top + 1), text);
    p.restore();
}

void ChartWindow::drawPreCloseNotice(QPainter& p) const
{
    // The notice yields to an alert bubble, which uses the same centre. Like the bubbles, it is
    // drawn only while the view is on the latest bar.
    if (!overlay.Results().preCloseNotice || alert.shown || geometry.scrollOffset != 0)
        return;
    const int centreX = geometry.axisWidth + (geometry.width - geometry.axisWidth) / 2;
    const int middle = geometry.panes.priceBottom / 2;
    const QRect box(centreX - 105, middle - 35, 210, 70);
    p.save();
    // Rounded corners: smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(SolidPen(Black));
    p.setBrush(HoverFill);
    p.drawRoundedRect(box, 10, 10);
    p.setPen(Black);
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    // Writing starts one line height above the middle and moves down one line per entry. Two lines
    // therefore straddle the pane's middle.
    int top = middle - metrics.height();
    for (const char* line : PreCloseNoticeLines) {
        const QString text = QString::fromLatin1(line);
        p.drawText(TextTopLeft(metrics, centreX - metrics.horizontalAdvance(text) / 2, top), text);
        top += metrics.height();
    }
    p.restore();
}

void ChartWindow::drawEndOfSession(QPainter& p) const
{
    if (!session.SessionOver() || geometry.scrollOffset != 0)
        return;
    const int w = geometry.width;
    const int middle = geometry.panes.priceBottom / 2;
    // The box runs from w/2-60 to w/2+140, so its centre is w/2+40 rather than the window's
    // centre. The banner text is centred on that same x.
    const QRect box(QPoint(w / 2 - 60, middle - 50), QPoint(w / 2 + 140, middle + 50));
    p.save();
    DrawRaisedBox(p, box);
    p.setPen(Black);
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    const QString text = QString::fromStdString(session.BannerText());
    p.drawText(TextTopLeft(metrics, w / 2 + 40 - metrics.horizontalAdvance(text) / 2, middle - 30), text);
    p.restore();
}

} // namespace tickvane
