// What the mouse does on the chart: hover, cursors, the drawing tools, selection and deletion of
// lines, the zoom boxes, the data-kind rectangles and the bubbles' round buttons.

#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"

#include <QMouseEvent>

namespace tickvane {

namespace {

// True when pos lies inside the circle inscribed in the button's rectangle, with the width as
// diameter; a null rectangle never hits. For a 20-wide button centred at (100,50), (107,57) is
// about 9.9 away and so inside the radius of 10.
bool RoundButtonHit(const QRect& button, const QPoint& pos)
{
    if (button.isNull())
        return false;
    const QPointF d = QPointF(pos) - QRectF(button).center();
    const double r = button.width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

} // namespace

TrendLine* ChartWindow::Selected()
{
    // Reuses SelectedConst for the lookup and drops const, since this overload is only called on a
    // non-const window.
    return const_cast<TrendLine*>(SelectedConst());
}

const TrendLine* ChartWindow::SelectedConst() const
{
    switch (selection) {
    case Selection::Stored:
        // The stored index is checked against the current list size, so an index past the end
        // yields null rather than a reference.
        return selectedIndex < session.trendLines.size() ? &session.trendLines[selectedIndex] : nullptr;
    case Selection::New:
        // New is the line still being drawn; it lives in newLine until the release appends it to
        // the list.
        return &newLine;
    case Selection::None:
        break;
    }
    return nullptr;
}

std::optional<TrendLine> ChartWindow::SelectedLine() const
{
    if (const TrendLine* line = SelectedConst())
        return *line;
    return std::nullopt;
}

LineTolerance ChartWindow::Tolerance() const
{
    return LineTolerance::For(scale.pixelsPerPrice, Intraday());
}

std::optional<int32_t> ChartWindow::BarTimeAt(int x) const
{
    const std::optional<int32_t> bar = geometry.XToBar(x);
    if (!bar)
        return std::nullopt;
    return session.Series().bars[static_cast<size_t>(*bar)].time;
}

void ChartWindow::ClearHover()
{
    hoveredBar.reset();
    hoveredY = -1;
    levelLabel.reset();
}

void ChartWindow::UpdateHover(const QPoint& pos)
{
    const int w = geometry.width;
    overMinus = chart_style::ZoomMinusBox(w).contains(pos);
    overPlus = chart_style::ZoomPlusBox(w).contains(pos);
    overDaily = DailyDataRect().contains(pos);
    overIntraday = IntradayDataRect().contains(pos);
    // Zoom-out is refused below level 2 with candlesticks and below 1 otherwise, and zoom-in above
    // level 4; these limits pick the forbidden cursor.
    const int minimum = Candlesticks() ? 2 : 1;
    const bool inPlot = geometry.InPlotArea(pos.x(), pos.y());

    // The line under the mouse becomes the selected one.
    selection = Selection::None;
    // Hovering alone selects: each move clears the selection and reselects the stored line under
    // the mouse, if there is one, so a press can then drag it.
    if (inPlot) {
        if (const std::optional<int32_t> t = BarTimeAt(pos.x())) {
            if (const std::optional<size_t> hit
                = FindLineAt(session.trendLines, *t, scale.YToPrice(pos.y()), Tolerance())) {
                selection = Selection::Stored;
                selectedIndex = *hit;
            }
        }
    }

    // The cursor checks go in priority order: the zoom boxes, the data-kind rectangles, the round
    // buttons, then the plot area.
    if (overMinus)
        setCursor(geometry.zoom.level > minimum ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    else if (overPlus)
        setCursor(geometry.zoom.level < 4 ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    else if (overDaily)
        setCursor(KindOffered(DataKind::Daily) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    else if (overIntraday)
        setCursor(KindOffered(DataKind::Intraday) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    else if (RoundButtonHit(AlertButtonRect(), pos) || RoundButtonHit(TradeButtonRect(), pos))
        setCursor(Qt::PointingHandCursor);
    else if (!inPlot)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(selection == Selection::Stored ? Qt::PointingHandCursor : Qt::CrossCursor);

    hoveredBar = geometry.HoverBar(pos.x());
    hoveredY = pos.y();
    levelLabel.reset();
    const PriceSeries& series = session.Series();
    if (MethodShown())
        levelLabel = FindHoveredLevel(
            overlay.Results(), series.methodSettings, Kind(), geometry, scale, pos.x(), pos.y(), priceFormat);
    update();
}

void ChartWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    mouse = pos;
    // With no bars nothing can be hit, so the hover readouts are cleared and nothing else happens.
    if (!HasBars()) {
        ClearHover();
        update();
        return;
    }
    if (!dragging) {
        UpdateHover(pos);
        return;
    }
    // During a drag the hover readouts are dropped, and the mouse moves the Fibonacci tool or the
    // selected line instead.
    ClearHover();
    if (draggingFibonacci) {
        fibonacci.DragTo(static_cast<float>(scale.YToPrice(pos.y())));
    } else if (TrendLine* line = Selected()) {
        const std::optional<int32_t> t = BarTimeAt(pos.x());
        // Beyond the bars there is no time to move the line's end to, so the line stays put and no
        // repaint is asked for.
        if (!t)
            return;
        DragLineTo(*line, *t, static_cast<float>(scale.YToPrice(pos.y())));
    }
    update();
}

void ChartWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !HasBars())
        return;
    const QPoint pos = event->position().toPoint();
    mouse = pos;
    if (window() != this)
        window()->setFocus(Qt::MouseFocusReason);
    const int w = geometry.width;
    // The zoom boxes, data-kind rectangles and round buttons act on release; the press only keeps
    // them from starting a drag.
    if (chart_style::ZoomMinusBox(w).contains(pos) || chart_style::ZoomPlusBox(w).contains(pos)
        || DailyDataRect().contains(pos) || IntradayDataRect().contains(pos)
        || RoundButtonHit(AlertButtonRect(), pos) || RoundButtonHit(TradeButtonRect(), pos))
        return;
    if (!geometry.InPlotArea(pos.x(), pos.y())) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const float price = static_cast<float>(scale.YToPrice(pos.y()));
    const int mode = DrawingMode();
    // Drawing mode 3 always starts a Fibonacci drag, never a trend line.
    if (mode == 3) {
        fibonacci.Start(price);
        dragging = draggingFibonacci = true;
        return;
    }
    // A press on a hovered stored line drags that line instead of drawing a new one.
    if (selection == Selection::Stored && SelectedConst()) {
        dragging = true;
        setCursor(Qt::PointingHandCursor);
        return;
    }
    const std::optional<int32_t> t = BarTimeAt(pos.x());
    if (!t)
        return;
    newLine = StartLine(mode, *t, price);
    selection = Selection::New;
    dragging = true;
    update();
}

void ChartWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (dragging) {
        // Only a newly drawn line is appended; a dragged stored line was edited in place.
        if (selection == Selection::New)
            session.trendLines.push_back(newLine);
        selection = Selection::None;
        dragging = draggingFibonacci = false;
        setCursor(Qt::CrossCursor);
        update();
    }
    // A drag ends on release even with no bars, but the buttons below act only on a chart that has
    // bars.
    if (!HasBars())
        return;
    const int w = geometry.width;
    if (chart_style::ZoomMinusBox(w).contains(pos)) {
        ZoomOut();
    } else if (chart_style::ZoomPlusBox(w).contains(pos)) {
        ZoomIn();
    } else if (DailyDataRect().contains(pos)) {
        // A reload is asked for only when it would change the data kind; clicking the kind already
        // shown does nothing.
        if (Intraday())
            emit Command(chart_commands::ReloadDaily);
    } else if (IntradayDataRect().contains(pos)) {
        if (!Intraday())
            emit Command(chart_commands::ReloadIntraday);
    } else if (RoundButtonHit(AlertButtonRect(), pos)) {
        emit Command(chart_commands::TradeAction);
    } else if (RoundButtonHit(TradeButtonRect(), pos)) {
        emit Command(chart_commands::MethodTrade);
    }
}

void ChartWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    ClearHover();
    // A drag keeps its selection when the mouse leaves the chart, so the release can still finish
    // it.
    if (!dragging)
        selection = Selection::None;
    overMinus = overPlus = overDaily = overIntraday = false;
    update();
}

bool ChartWindow::DeleteSelectedLine()
{
    // Refused during a drag, for a line still being drawn, and for an index no longer in the list.
    if (dragging || selection != Selection::Stored || selectedIndex >= session.trendLines.size())
        return false;
    session.trendLines.erase(session.trendLines.begin() + static_cast<std::ptrdiff_t>(selectedIndex));
    selection = Selection::None;
    update();
    return true;
}

} // namespace tickvane
