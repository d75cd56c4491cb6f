// The price pane: background layers, grid, time separators, averages, bars, bands and the user's
// lines and trades.

#include "core/chart/revealed_bar.h"
#include "core/chart/time_axis.h"
#include "core/method/method_overlay.h"
#include "core/method/tick_index.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/util/dates.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <ctime>

namespace tickvane {

using namespace chart_style;

namespace {

// Paints the price pane: the background and status box, shaded zones and trades, hatching, the
// grid and time separators, then drawPricePane's layers of averages, bars, marks and user lines.
// Most painters place bars through X and prices through Y, and draw only bars up to
// geometry.current, so later bars stay hidden. drawPricePane clips its layers to the pane above
// priceBottom and calls them in order, so each later layer paints over the earlier ones. Vertical
// lines are drawn after that clip is lifted, so they cross every pane.
constexpr const char* LineHint = "Press 'Delete' to remove line";
constexpr int TickLength = 5;

// Horizontally centred on centreX. The baseline is placed one ascent below top, so top is where
// the text begins.
void DrawCentredText(QPainter& p, int centreX, int top, const QString& text)
{
    const int width = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QPoint(centreX - width / 2, top + p.fontMetrics().ascent()), text);
}

} // namespace

void ChartWindow::drawBackground(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    bool finished = session.SessionOver();
    // The tick-index series also counts as finished once its current bar's time is more than 120
    // from std::time(nullptr), in either direction.
    if (!finished && series.symbol == TickIndexSymbol && HasBars())
        finished = std::abs(static_cast<int64_t>(series.CurrentBar().time) - std::time(nullptr)) > 120;
    const int w = width();
    const int h = ChartHeight();
    p.fillRect(0, 0, w, h, finished ? FinishedBackground : White);
    p.save();
    p.setPen(SolidPen(Black));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    p.restore();
}

void ChartWindow::drawStatusBox(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const int w = width();
    const int h = ChartHeight();
    p.save();
    // A 200 by 100 box centred in the chart area.
    DrawRaisedBox(p, QRect(QPoint((w - 200) / 2, (h - 100) / 2), QPoint((w + 200) / 2, (h + 100) / 2)));
    p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
    QString text;
    QColor colour = Black;
    const PriceSeries::LoadState state = series.loadState.load();
    // A load in progress takes priority. The percentage is shown only once some progress has been
    // reported.
    if (state != PriceSeries::LoadState::Idle) {
        text = series.progress.load() > 0
            ? QStringLiteral("Loading Stock data (%1%)...").arg(series.progress.load())
            : QStringLiteral("Loading Stock data...");
    } else if (series.symbol.empty() && series.filePath.empty()) {
        text = QStringLiteral("No stock selected");
    } else if (!series.LoadSucceeded()) {
        const std::string& name = series.symbol.empty() ? series.displayName : series.symbol;
        text = QStringLiteral("Unable to load data for ") + QString::fromStdString(name);
        colour = Red;
    } else {
        text = QStringLiteral("Loading Stock data...");
    }
    p.setPen(colour);
    const int ascent = p.fontMetrics().ascent();
    const int textWidth = p.fontMetrics().horizontalAdvance(text);
    // The text's top lands at h / 2 - 6 - ascent / 2, placing the text slightly above the middle
    // of the box.
    p.drawText(QPoint(w / 2 - textWidth / 2, h / 2 - 6 - ascent / 2 + ascent), text);
    p.restore();
}

void ChartWindow::drawZones(QPainter& p) const
{
    const int32_t half = geometry.zoom.spacing / 2;
    for (const MethodZone& zone : overlay.Results().zones) {
        // Zones that end left of the view, or start after the current bar, are skipped.
        if (geometry.BarToX(zone.lastIndex) < 0 || zone.firstIndex > geometry.current)
            continue;
        const int left = X(zone.firstIndex) - half;
        // A zone reaching past the current bar is cut at it. Each end extends half a bar spacing
        // outward to cover the whole bar.
        const int right = X(std::min(zone.lastIndex, geometry.current)) + half;
        p.fillRect(
            QRect(QPoint(left, 0), QPoint(right, geometry.height)), zone.side == 1 ? GainShade : LossShade);
    }
}

void ChartWindow::drawTradeShading(QPainter& p) const
{
    // A shifted end moves one pixel past the bar's left tick. Example: leftTick 4 moves it right
    // by 5.
    const int32_t shift = geometry.zoom.leftTick + 1;
    for (const TradeSpan& trade : trades) {
        const int left = X(trade.entryBar) + (trade.entryShifted ? shift : 0);
        const int right = X(trade.exitBar) + (trade.exitShifted ? shift : 0);
        // Spans of zero width, or lying wholly outside the window, are skipped. The right + 1
        // below includes the right end's column.
        if (left == right || right < 0 || left > geometry.width)
            continue;
        p.fillRect(
            QRect(QPoint(left, 0), QPoint(right + 1, geometry.height)), trade.gains ? GainShade : LossShade);
    }
}

void ChartWindow::drawPointHatching(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const std::pair<float, bool> points[] = { { series.openPoint, series.openPointAbove },
        { series.closePoint1, series.closePoint1Above }, { series.closePoint2, series.closePoint2Above } };
    for (const auto& [price, fromBelow] : points) {
        // Zero, negative and NaN prices all fail this test, so unset points draw no hatching.
        if (!(price > 0))
            continue;
        const int y = Y(price);
        // A point marked from below hatches from its line to the bottom of the chart, otherwise
        // from the top down to the line.
        const QRect area = fromBelow ? QRect(QPoint(0, y), QPoint(geometry.width, geometry.height + 1))
                                     : QRect(QPoint(0, 0), QPoint(geometry.width, y));
        p.fillRect(area, QBrush(PointHatch, Qt::BDiagPattern));
    }
}

void ChartWindow::drawPriceGrid(QPainter& p) const
{
    p.save();
    p.setPen(SolidPen(GridGrey));
    const double step = PriceGridStep(static_cast<double>(scale.top) - scale.bottom);
    for (double price : PriceGridLines(scale, step, geometry.panes.priceBottom)) {
        const int y = Y(price);
        DrawLine(p, 0, y, geometry.width, y);
    }
    if (scale.ShowsZeroLine()) {
        // Where the scale allows, price zero gets a thick black line.
        p.setPen(StyledPen(Black, 3, Qt::SolidLine));
        const int y = Y(0);
        DrawLine(p, 0, y, geometry.width, y);
    }
    p.restore();
}

void ChartWindow::drawTimeSeparators(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const int32_t yp = geometry.panes.priceBottom;
    p.save();
    for (const TimeSeparator& separator : TimeSeparators(series.bars, Intraday(), geometry)) {
        const int x = X(separator.bar);
        // Day changes get a heavy black line and other separators a grey one. Both receive short
        // ticks at the top of the chart and on each side of the price pane's bottom edge.
        if (separator.newDay) {
            p.setPen(StyledPen(Black, 2, Qt::SolidLine));
            DrawLine(p, x, 0, x, geometry.height);
        } else {
            p.setPen(SolidPen(GridGrey));
            DrawLine(p, x, 0, x, geometry.height);
        }
        p.setPen(SolidPen(Black));
        DrawLine(p, x, 0, x, TickLength);
        DrawLine(p, x, yp - TickLength, x, yp);
        DrawLine(p, x, yp, x, yp + TickLength);
    }
    p.restore();
}

// Works like DrawPaneList, but maps values through the price scale Y and saves and restores the
// pen itself. flush draws each finished run of two or more points.
void ChartWindow::drawList(QPainter& p, const IndicatorList& list, const QPen& pen) const
{
    if (list.count < 2)
        return;
    p.save();
    p.setPen(pen);
    const int64_t right = static_cast<int64_t>(geometry.xLast) + geometry.scrollOffset;
    const int32_t spacing = geometry.zoom.spacing;
    QPolygon run;
    const auto flush = [&] {
        if (run.size() >= 2)
            p.drawPolyline(run);
        run.clear();
    };
    for (int32_t e = list.count - 1; e >= 0; --e) {
        const int64_t x = right - static_cast<int64_t>(list.count - 1 - e) * spacing;
        // Keeps the point just past the right edge so the line leaves the window instead of
        // stopping short.
        if (x - spacing > geometry.width)
            continue;
        const float value = list[e].value;
        if (!HasValue(value)) {
            flush();
        } else {
            run << QPoint(static_cast<int>(x), Y(value));
        }
        if (x < 0)
            break;
    }
    flush();
    p.restore();
}

void ChartWindow::drawPricePane(QPainter& p) const
{
    const IndicatorResults& lists = Lists();
    p.save();
    p.setClipRect(0, 0, geometry.width, geometry.panes.priceBottom);
    // The first three moving averages are blue, red and green. An average with period 0 is turned
    // off and skipped.
    const QColor averageColours[3] = { Blue, Red, Green };
    for (size_t k = 0; k < lists.ma.size(); ++k) {
        if (lists.ma[k].period > 0)
            drawList(p, lists.ma[k].list, SolidPen(averageColours[k]));
    }
    drawPriceBars(p);
    drawSecondSeries(p);
    drawPartialBar(p);
    drawStopMark(p);
    drawMethodLevels(p);
    drawBandsAndSwings(p);
    drawMethodMarks(p);
    drawTradeMarkers(p);
    drawTradeGainLabels(p);
    drawFibonacci(p);
    drawTrendLines(p);
    p.restore();
    // Called after restore, so vertical lines are not held to the price pane and run the whole
    // chart height.
    drawVerticalLines(p);
}

void ChartWindow::drawPriceBars(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const std::vector<PriceBar>& bars = series.bars;
    const std::vector<int8_t>& colours = overlay.Results().barColours;
    const int32_t left = geometry.zoom.leftTick;
    const int32_t right = geometry.zoom.rightTick;
    const qreal penWidth = geometry.zoom.penWidth;
    const QPen upPen = SolidPen(Black, penWidth);
    const QPen downPen = SolidPen(DownBar, penWidth);
    const QPen indexPens[4] = { upPen, downPen, SolidPen(MethodGreen, penWidth), SolidPen(Blue, penWidth) };
    const bool candles = Candlesticks();
    // When part of the current bar is revealed, that bar is left to drawPartialBar.
    const bool partial = series.revealedOpen != 0 || series.midDayPrice != 0;
    int64_t leftmostX = -1;
    p.save();
    for (int32_t b = geometry.current; b >= 0; --b) {
        const int64_t x64 = geometry.BarToX(b);
        if (x64 < 0)
            break;
        // Each visited bar updates leftmostX. When bar 0 is in view, it ends as bar 0's x.
        leftmostX = x64;
        if (x64 - geometry.zoom.spacing > geometry.width || (b == geometry.current && partial))
            continue;
        const int x = static_cast<int>(x64);
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        // Bar 0 has no earlier close, so its own close is used and it counts as up.
        const float previousClose = b > 0 ? bars[static_cast<size_t>(b - 1)].close : bar.close;
        const bool up = bar.close >= previousClose;
        // Price-only series draw a close-to-close line from the previous bar, so bar 0 contributes
        // nothing.
        if (series.priceOnly) {
            if (b > 0) {
                p.setPen(SolidPen(Black));
                DrawLine(p, x - geometry.zoom.spacing, Y(previousClose), x, Y(bar.close));
            }
            continue;
        }
        if (candles) {
            const QColor colour = up ? Black : DownCandle;
            p.setPen(SolidPen(colour));
            // A candle is coloured by comparing its close with the previous close, but it is
            // filled only when it closed below its own open.
            p.setBrush(bar.close < bar.open ? QBrush(colour) : QBrush(Qt::NoBrush));
            int top = Y(bar.open);
            const int bottom = Y(bar.close);
            // A bar with open, high and low equal would give a body of zero height, so it is
            // raised by one pixel to stay visible.
            if (bar.open == bar.low && bar.open == bar.high)
                top -= 1;
            const QRect body
                = QRect(QPoint(x - left, std::min(top, bottom)), QPoint(x + right, std::max(top, bottom)));
            p.drawRect(body);
            DrawLine(p, x, body.top(), x, Y(bar.high));
            // Wicks start at the body's edges. The lower one starts one row below the body's
            // bottom.
            DrawLine(p, x, body.bottom() + 1, x, Y(bar.low));
            continue;
        }
        // Overlay colour indices 1 to 3 choose among indexPens. Bars without an entry, or with any
        // other index, use the up or down pen.
        const int8_t index = static_cast<size_t>(b) < colours.size() ? colours[static_cast<size_t>(b)] : -1;
        p.setPen(index >= 1 && index <= 3 ? indexPens[index] : (up ? upPen : downPen));
        DrawLine(p, x, Y(bar.low), x, Y(bar.high));
        const int yOpen = Y(bar.open);
        const int yClose = Y(bar.close);
        DrawLine(p, x - left, yOpen, x, yOpen);
        DrawLine(p, x, yClose, x + right, yClose);
    }
    p.restore();

    // Nothing older to show: say so in the empty area left of the oldest bar.
    if (geometry.BarToX(0) >= 1 && leftmostX >= 1) {
        // The grey area ends two pixels left of the oldest bar's left tick and never runs wider
        // than the window.
        const int edge = static_cast<int>(std::min<int64_t>(leftmostX - left - 2, geometry.width));
        if (edge > 0) {
            p.save();
            p.fillRect(QRect(0, 0, edge, geometry.panes.priceBottom), ButtonFace);
            p.setPen(Black);
            p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
            // Text is centred between the price axis and the grey area's edge. Example: leftmostX
            // 300, left tick 4 and axisWidth 60 give edge 294 and centre 177.
            const int from = std::min(geometry.axisWidth, edge);
            const int centre = (from + edge) / 2;
            const int middle = geometry.panes.priceBottom / 2;
            DrawCentredText(p, centre, middle - 10, QStringLiteral("No stock data"));
            DrawCentredText(p, centre, middle + 5, QStringLiteral("available for"));
            DrawCentredText(p, centre, middle + 20, QStringLiteral("these dates"));
            p.restore();
        }
    }
}

void ChartWindow::drawSecondSeries(QPainter& p) const
{
    // Without a second scale there is nothing to draw.
    if (!secondScale)
        return;
    const PriceSeries& series = session.Series();
    const std::vector<PriceBar>& second = series.bars2;
    p.save();
    p.setPen(SolidPen(SecondSeries, geometry.zoom.penWidth));
    const auto y = [this](double price) { return secondScale->PriceToY(price); };
    for (int32_t b = geometry.current; b >= 0; --b) {
        const int64_t x64 = geometry.BarToX(b);
        if (x64 < 0)
            break;
        if (x64 - geometry.zoom.spacing > geometry.width)
            continue;
        // Second-series bars are matched by time, so bars with no counterpart leave a gap.
        const std::optional<int32_t> match = BarAtTime(second, series.bars[static_cast<size_t>(b)].time);
        if (!match)
            continue;
        // Of the current moment only as much is shown as of the instrument's own bar.
        if (b == geometry.current && (series.revealedOpen != 0 || series.midDayPrice != 0))
            continue;
        const PriceBar& other = second[static_cast<size_t>(*match)];
        const int x = static_cast<int>(x64);
        DrawLine(p, x, y(other.low), x, y(other.high));
        DrawLine(p, x - geometry.zoom.leftTick, y(other.open), x, y(other.open));
        DrawLine(p, x, y(other.close), x + geometry.zoom.rightTick, y(other.close));
    }
    p.restore();
}

void ChartWindow::drawPartialBar(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const int x = X(geometry.current);
    const PriceBar& bar = series.CurrentBar();
    // For the first bar the open stands in for the missing previous close.
    const float previousClose
        = geometry.current > 0 ? series.bars[static_cast<size_t>(geometry.current - 1)].close : bar.open;
    p.save();
    // A revealed open shows just the left tick, coloured by whether it is at or above the previous
    // close. A mid-day price shows a red stroke from the open to that price. With neither set,
    // nothing is drawn.
    if (series.revealedOpen != 0) {
        p.setPen(SolidPen(series.revealedOpen >= previousClose ? Black : DownBar, geometry.zoom.penWidth));
        const int y = Y(series.revealedOpen);
        DrawLine(p, x - geometry.zoom.leftTick, y, x, y);
    } else if (series.midDayPrice != 0) {
        p.setPen(SolidPen(Red, geometry.zoom.penWidth));
        const int y = Y(bar.open);
        DrawLine(p, x - 1, y, x, y);
        DrawLine(p, x, y, x, Y(series.midDayPrice));
    }
    p.restore();
}

void ChartWindow::drawStopMark(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    // Zero, negative and NaN stop prices all skip the mark.
    if (!(series.stopPrice > 0))
        return;
    p.save();
    p.setPen(StyledPen(Black, 3, Qt::SolidLine));
    const int y = Y(series.stopPrice);
    // A thick 20-pixel stub at the right edge marks the stop price.
    DrawLine(p, geometry.width - 20, y, geometry.width, y);
    p.restore();
}

void ChartWindow::drawBandsAndSwings(QPainter& p) const
{
    const IndicatorResults& lists = Lists();
    drawList(p, lists.bollUpper, SolidPen(Bollinger));
    drawList(p, lists.bollLower, SolidPen(Bollinger));
    drawList(p, lists.keltUpper, SolidPen(Keltner));
    drawList(p, lists.keltLower, SolidPen(Keltner));
    if (lists.swings.empty())
        return;
    const int32_t spacing = geometry.zoom.spacing;
    // The radius follows the zoom: spacing 30 gives 6, spacing 12 gives 4, and any other spacing
    // gives 3.
    const int r = spacing == 30 ? 6 : spacing == 12 ? 4 : 3;
    p.save();
    // Round marks read as circles only when smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(SolidPen(Swing));
    p.setBrush(Swing);
    for (const SwingPoint& swing : lists.swings) {
        // Swings beyond the current bar are not yet revealed and stay hidden.
        if (swing.bar > geometry.current || !geometry.BarInView(swing.bar))
            continue;
        // The mark sits two radii above a high or below a low, clear of the bar.
        const int y = Y(swing.price) + (swing.isHigh ? -2 * r : 2 * r);
        p.drawEllipse(QPoint(X(swing.bar), y), r, r);
    }
    p.restore();
}

void ChartWindow::drawTradeGainLabels(QPainter& p) const
{
    if (trades.empty())
        return;
    p.save();
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    const int32_t yp = geometry.panes.priceBottom;
    const int32_t shift = geometry.zoom.leftTick + 1;
    QRect previous;
    for (const TradeSpan& trade : trades) {
        const QString text = QString::fromStdString(GainLabelText(trade.gainPercent));
        const int boxWidth = metrics.horizontalAdvance(text) + 8;
        const int boxHeight = metrics.height() + 2;
        const int x1 = X(trade.entryBar) + (trade.entryShifted ? shift : 0);
        const int x2 = X(trade.exitBar) + (trade.exitShifted ? shift : 0);
        // Each label is centred between the trade's ends but kept at least two pixels inside the
        // right edge.
        int left = (x1 + x2) / 2 - boxWidth / 2;
        left = std::min(left, geometry.width - 2 - boxWidth);
        int top = yp - 30;
        QRect box(left, top, boxWidth, boxHeight);
        // A box that touches or overlaps the previous one, within a pixel, is stacked 18 pixels
        // above it. Example: levels run from yp - 30 up to yp - 138, and the next one, yp - 156,
        // wraps back to yp - 30.
        if (!previous.isNull() && box.left() <= previous.right() + 1 && box.right() + 1 >= previous.left()) {
            top = previous.top() - 18;
            if (top < yp - 30 - 120)
                top = yp - 30;
            box.moveTop(top);
        }
        // previous is recorded before the visibility check, so a label's stacking level does not
        // depend on scrolling.
        previous = box;
        if (box.right() < 0 || box.left() > geometry.width)
            continue;
        p.setPen(SolidPen(Black));
        p.setBrush(Qt::NoBrush);
        // A one-pixel black frame goes around the white-edged fill.
        p.drawRect(box.adjusted(-1, -1, 1, 1));
        p.setPen(SolidPen(White));
        p.setBrush(trade.gainPercent >= 0 ? GainBox : LossBox);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}

void ChartWindow::drawTradeMarkers(QPainter& p) const
{
    if (trades.empty())
        return;
    p.save();
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    const bool candles = Candlesticks();
    // Markers at an open, and every marker in candlestick mode, move one pixel past the right
    // tick.
    const int32_t shift = geometry.zoom.rightTick + 1;
    const auto marker
        = [&](int32_t bar, bool atOpen, float price, bool below, const QString& text, int extra) {
              const int x = X(bar) + ((atOpen || candles) ? shift : 0);
              const int y = Y(price);
              // A leader line runs 50 pixels left and 50 plus extra pixels down or up to a label
              // box ending at its far end. A small black square marks the price.
              const int dy = below ? 50 + extra : -50 - extra;
              p.setPen(SolidPen(Black));
              DrawLine(p, x, y, x - 50, y + dy);
              p.fillRect(QRect(x - 2, y - 2, 4, 4), Black);
              const QRect box(x - 50 - metrics.horizontalAdvance(text) - 8, y + dy - metrics.height() / 2 - 1,
                  metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
              p.setBrush(HintFill);
              p.drawRect(box);
              p.drawText(box, Qt::AlignCenter, text);
              return box;
          };
    for (const TradeSpan& trade : trades) {
        // Long trades put the entry marker below its price and the exit above. Short trades do the
        // reverse.
        const bool isLong = trade.quantity >= 0;
        int extra = 0;
        if (!trade.open) {
            const QRect exitBox = marker(trade.exitBar, trade.exitAtOpen, trade.exitPrice, !isLong,
                QString::fromStdString(ExitMarkerText(trade, decimals)), 0);
            const int entryY = Y(trade.entryPrice) + (isLong ? 50 : -50);
            const int entryX = X(trade.entryBar) - 50;
            // When the entry label would land within 15 pixels of the exit label, the entry's
            // leader is stretched 15 pixels further to separate them.
            if (std::abs(entryY - exitBox.center().y()) < 15
                && std::abs(entryX - exitBox.right()) < exitBox.width() + 15)
                extra = 15;
        }
        marker(trade.entryBar, trade.entryAtOpen, trade.entryPrice, isLong,
            QString::fromStdString(EntryMarkerText(trade, decimals)), extra);
    }
    p.restore();
}

void ChartWindow::drawFibonacci(QPainter& p) const
{
    if (!fibonacci.Shown())
        return;
    p.save();
    p.setPen(SolidPen(Red));
    for (float price : fibonacci.prices) {
        const int y = Y(price);
        DrawLine(p, 0, y, geometry.width, y);
    }
    p.restore();
}

void ChartWindow::drawTrendLines(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const TrendLine* selected = SelectedConst();
    const auto draw = [&](const TrendLine& line, bool isSelected) {
        // DrawnLineSpan yields nothing when the line cannot be placed on the shown bars. Otherwise
        // the line runs from its first point to the current bar.
        const std::optional<LineSpan> span = DrawnLineSpan(line, series.bars, geometry.current);
        if (!span)
            return;
        const QColor colour = isSelected ? Red : Blue;
        const QPoint from(X(span->firstBar), Y(span->firstPrice));
        const QPoint to(X(geometry.current), Y(span->endPrice));
        p.setPen(StyledPen(colour, 2, Qt::SolidLine));
        DrawLine(p, from, to);
        if (!isSelected)
            return;
        p.fillRect(QRect(from - QPoint(5, 5), QSize(11, 11)), Red);
        // The second handle appears only when line.time2 matches a bar.
        if (const std::optional<int32_t> second = BarAtTime(series.bars, line.time2))
            p.fillRect(QRect(QPoint(X(*second), Y(line.price2)) - QPoint(5, 5), QSize(11, 11)), Red);
        if (dragging)
            return;
        const bool rises = line.price2 > line.price1;
        // The hint goes above the start point for rising lines and below it for falling ones,
        // keeping it off the line.
        const QRect hint(from.x() - 70, rises ? from.y() - 18 : from.y() + 2, 140, 17);
        p.setPen(SolidPen(Black, 1));
        p.setBrush(HintFill);
        p.drawRect(hint);
        p.setFont(Font(Face::SansSerif, 10));
        p.drawText(
            hint.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(LineHint));
    };
    p.save();
    for (const TrendLine& line : session.trendLines) {
        // Vertical lines are left to drawVerticalLines, which runs outside the price pane's clip.
        if (line.kind != TrendLine::Vertical)
            draw(line, &line == selected);
    }
    // A line still being placed is drawn as selected.
    if (selection == Selection::New && newLine.kind != TrendLine::Vertical)
        draw(newLine, true);
    p.restore();
}

void ChartWindow::drawVerticalLines(QPainter& p) const
{
    const PriceSeries& series = session.Series();
    const TrendLine* selected = SelectedConst();
    // Only bars up to the current one are searched, so a line at a later time stays hidden.
    const auto shown = std::span(series.bars).first(static_cast<size_t>(geometry.current) + 1);
    const auto draw = [&](const TrendLine& line, bool isSelected) {
        const std::optional<int32_t> bar = BarAtTime(shown, line.time1);
        if (!bar)
            return;
        const int x = X(*bar);
        p.setPen(StyledPen(isSelected ? Red : Blue, 2, Qt::SolidLine));
        DrawLine(p, x, 0, x, geometry.height);
        if (!isSelected || dragging)
            return;
        // The hint follows the mouse's height, never above the top edge.
        const QRect hint(x - 70, std::max(0, mouse.y()), 140, 17);
        p.setPen(SolidPen(Black));
        p.setBrush(HintFill);
        p.drawRect(hint);
        p.setFont(Font(Face::SansSerif, 10));
        p.drawText(
            hint.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(LineHint));
    };
    p.save();
    for (const TrendLine& line : session.trendLines) {
        if (line.kind == TrendLine::Vertical)
            draw(line, &line == selected);
    }
    if (selection == Selection::New && newLine.kind == TrendLine::Vertical)
        draw(newLine, true);
    p.restore();
}

} // namespace tickvane
