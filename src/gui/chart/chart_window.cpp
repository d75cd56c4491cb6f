/*
 * Lays out and paints the chart widget and keeps its view in step with the session, the indicator
 * source and the method overlay. Relayout is the hub: from the session, settings, size and scroll
 * position it recomputes the geometry, price scales, trade spans and alert bubble, then
 * UpdateScrollBar mirrors the result without re-entering through the scroll bar's signal.
 * Scrolling, zoom, steps, resizes and series changes go through Relayout and, where the view
 * moved, RecalculateIndicators, so the lists and the overlay follow. The constructor installs
 * callbacks on the indicator source that read this widget's state, and the destructor removes
 * them. Paint runs its steps in a fixed order, later ones drawing over earlier ones.
 */
#include "gui/chart/chart_window.h"

#include "core/chart/chart_indicator_source.h"
#include "core/chart/indicator_settings.h"
#include "core/chart/revealed_bar.h"
#include "core/method/level_labels.h"
#include "core/method/method_overlay.h"
#include "core/method/tick_index.h"
#include "core/trading/account_queries.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/util/format.h"
#include "gui/chart/chart_style.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace tickvane {

using namespace chart_style;

namespace {

// The drawing tool is one choice for the whole program, as its menu items are.
int& ProcessDrawingMode()
{
    // A function-local static, so every chart window shares the same mode.
    static int mode = 0;
    return mode;
}

} // namespace

ChartWindow::ChartWindow(
    TradingSession& session, ChartIndicatorSource& indicators, MethodOverlay& overlay, QWidget* parent)
    : QWidget(parent)
    , session(session)
    , indicators(indicators)
    , overlay(overlay)
    , settings(session.Settings())
    , scrollBar(new QScrollBar(Qt::Horizontal, this))
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Paint always starts with the background, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Values set by UpdateScrollBar come with signals blocked and equal scrollPosition, so
        // only the user's scrolling moves the view and recalculates.
        if (value != scrollPosition)
            SetScrollPosition(value, true);
    });

    // Gives the indicator source the visible bar limits, or none while no bars are shown.
    indicators.SetViewProvider([this]() -> std::optional<ViewLimits> {
        if (!HasBars())
            return std::nullopt;
        return geometry.Limits();
    });
    ChartIndicators& lists = indicators.Indicators();
    lists.SetOverlayRecompute([this](const PriceSeries& series) {
        // The leftmost visible bar is the current bar minus the visible width in bars: current
        // 500, xLast 400, scrollOffset 0 and spacing 4 give 400. It is clamped at 0 before
        // narrowing to int32.
        const int64_t leftmost = static_cast<int64_t>(geometry.current)
            - (static_cast<int64_t>(geometry.xLast) + geometry.scrollOffset)
                / std::max(1, geometry.zoom.spacing);
        const MethodInputs inputs { this->settings.skipAfterHours != 0, this->settings.rovaruda,
            static_cast<int32_t>(std::max<int64_t>(0, leftmost)) };
        this->overlay.Recompute(series, inputs);
    });
    // A change of the lists redoes the layout, since scales and panes depend on them, then
    // repaints.
    lists.SetInvalidate([this] {
        Relayout();
        update();
    });
    Relayout();
}

ChartWindow::~ChartWindow()
{
    // The callbacks capture `this`, so they are cleared before the widget goes.
    indicators.SetViewProvider({});
    indicators.Indicators().SetOverlayRecompute({});
    indicators.Indicators().SetInvalidate({});
}

bool ChartWindow::HasBars() const
{
    const PriceSeries& series = session.Series();
    // Every caller that indexes `bars` with `current` relies on this check, which also holds the
    // chart empty while a load is in progress.
    return series.loadState.load() == PriceSeries::LoadState::Idle && !series.bars.empty()
        && series.current >= 0 && static_cast<size_t>(series.current) < series.bars.size();
}

bool ChartWindow::Intraday() const
{
    return session.Series().hasTime;
}

bool ChartWindow::Candlesticks() const
{
    return settings.candleSticks != 0;
}

DataKind ChartWindow::Kind() const
{
    return Intraday() ? DataKind::Intraday : DataKind::Daily;
}

bool ChartWindow::KindOffered(DataKind kind) const
{
    // With no offer function set, every kind other than the one shown is offered.
    return kind != Kind() && (!kindOffered || kindOffered(kind));
}

bool ChartWindow::MethodShown() const
{
    const SorvikSettings& method = session.Series().methodSettings;
    return Intraday() ? AnyIntradaySwitch(method) : AnyDailySwitch(method);
}

int ChartWindow::ChartHeight() const
{
    // The scroll bar's preferred height is kept free at the bottom; never negative.
    return std::max(0, height() - scrollBar->sizeHint().height());
}

const IndicatorResults& ChartWindow::Lists() const
{
    return indicators.Indicators().Results();
}

int32_t ChartWindow::X(int32_t bar) const
{
    // Clamping keeps bars far outside the view within int32 and within usable painter coordinates.
    return static_cast<int32_t>(std::clamp<int64_t>(geometry.BarToX(bar), -1'000'000, 1'000'000));
}

PriceBar ChartWindow::ShownBar(int32_t bar) const
{
    const PriceSeries& series = session.Series();
    // The current bar is drawn only as far as it has been revealed.
    if (bar == series.current)
        return RevealedBar(series);
    return series.bars[static_cast<size_t>(bar)];
}

QString ChartWindow::PriceText(double price) const
{
    return QString::fromStdString(Format("%.*f", std::clamp(decimals, 0, 4), price));
}

void ChartWindow::Relayout()
{
    const PriceSeries& series = session.Series();
    GeometryInputs inputs;
    inputs.width = width();
    inputs.height = ChartHeight();
    inputs.zoom = settings.zoom;
    inputs.style = Candlesticks() ? BarStyle::Candlesticks : BarStyle::Bars;
    // Without bars the geometry comes from size and zoom alone, and the trades and alert are
    // dropped.
    if (!HasBars()) {
        geometry = ChartGeometry::Compute(inputs);
        trades.clear();
        alert = {};
        UpdateScrollBar();
        return;
    }
    decimals = std::clamp(series.PriceDecimals(), 0, 4);
    priceFormat = PriceFormatFor(decimals);
    axisWidth = AxisWidthFor(series);
    inputs.current = series.current;
    inputs.barCount = static_cast<int32_t>(series.bars.size());
    inputs.axisWidth = axisWidth;
    inputs.panes = PaneSwitches::For(IndicatorSettings::From(settings), series.hasVolume);
    const ScrollRange range = ScrollRangeFor(
        inputs.width, axisWidth, inputs.current, MetricsForZoom(inputs.zoom, inputs.style).spacing);
    // A chart that showed the newest bar keeps showing it when a step adds one, so the step's own
    // recomputation already had the right view.
    if (atNewest)
        scrollPosition = range.maximum;
    // Clamping handles positions beyond a shrunken range; atNewest is then recomputed from the
    // clamped position.
    scrollPosition = std::clamp(scrollPosition, 0, range.maximum);
    atNewest = scrollPosition == range.maximum;
    inputs.scrollPosition = scrollPosition;
    geometry = ChartGeometry::Compute(inputs);

    const SorvikSettings& method = series.methodSettings;
    const DataKind kind = Kind();
    PriceRangeContribution widen;
    // Only while a method switch is on do the overlay's results widen the price range; otherwise
    // `widen` stays empty.
    if (MethodShown()) {
        widen = [this, &method, kind](PriceRange& r, int32_t reference) {
            WidenPriceRange(overlay.Results(), method, kind, reference, r);
        };
    }
    scale = ComputePriceScale(series, geometry, widen);

    secondScale.reset();
    // The second instrument gets its own scale, except for the tick index symbol.
    if (!series.bars2.empty() && series.symbol2 != TickIndexSymbol) {
        const int32_t now = series.bars[static_cast<size_t>(series.current)].time;
        // Assumes bars2 is sorted by time: `end` is the first bar after the current bar's time, so
        // `count` covers the bars up to now.
        const auto end = std::upper_bound(series.bars2.begin(), series.bars2.end(), now,
            [](int32_t t, const PriceBar& bar) { return t < bar.time; });
        const auto count = static_cast<size_t>(end - series.bars2.begin());
        if (count > 0) {
            // The second instrument's bar of a moment shown only in part counts with its open.
            const PriceBar& last = series.bars2[count - 1];
            // The second series' bar at the current moment is partial when the current bar is only
            // partly revealed, shown by a nonzero revealed open or mid-day price.
            const bool partial = last.time == now && (series.revealedOpen != 0 || series.midDayPrice != 0);
            const PriceBar opening { last.time, last.open, last.open, last.open, last.open, 0 };
            PriceRange own = ScanPriceRange(
                std::span(series.bars2).first(count), geometry.Limits(), partial ? &opening : nullptr);
            secondScale = ScaleForRange(own, geometry.panes.priceBottom);
        }
    }

    const IndicatorResults& lists = Lists();
    macdScale = ComputeMacdScale(lists.macd, lists.macdHist, geometry);
    dmiTop = DmiScaleTop(lists.plusDI, lists.minusDI, lists.adx, geometry);
    trades = TradeSpans(series, Candlesticks());

    alert = {};
    if (const std::optional<ShownAlert> shown = session.Alert()) {
        // The title decides between the opening and mid-day slots; the opening alert points 4
        // pixels from the right edge, the mid-day one a bar spacing from it.
        const bool opening = shown->title == OpeningAlertTitle;
        const AlertSlot& slot = opening ? session.Slots().opening : session.Slots().midDay;
        alert.shown = true;
        alert.title = shown->title;
        alert.line1 = slot.line1;
        alert.line2 = slot.line2;
        alert.pointY = Y(shown->price);
        alert.pointX = opening ? geometry.width - 4 : geometry.width - geometry.zoom.spacing;
        // The button offers to close an open position (Cover a short, Sell a long) or to Buy when
        // flat.
        switch (PositionSideOf(series)) {
        case PositionSide::Short:
            alert.buttonText = "Cover";
            alert.buttonColour = QColor(0, 192, 0);
            break;
        case PositionSide::Long:
            alert.buttonText = "Sell";
            alert.buttonColour = Red;
            break;
        case PositionSide::None:
            alert.buttonText = "Buy";
            alert.buttonColour = QColor(0, 192, 0);
            break;
        }
    }
    UpdateScrollBar();
}

void ChartWindow::UpdateScrollBar()
{
    const ScrollRange range = HasBars()
        ? ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, geometry.zoom.spacing)
        : ScrollRange {};
    // Blocks valueChanged while range and value are set, so this does not call back into
    // SetScrollPosition.
    const QSignalBlocker block(scrollBar);
    scrollBar->setGeometry(0, ChartHeight(), width(), height() - ChartHeight());
    scrollBar->setEnabled(range.scrollable);
    scrollBar->setRange(0, range.maximum);
    // A step is a tenth of the width and a page the whole width, each at least 1.
    scrollBar->setSingleStep(std::max(1, geometry.width / 10));
    scrollBar->setPageStep(std::max(1, geometry.width));
    scrollBar->setValue(scrollPosition);
}

void ChartWindow::RecalculateIndicators()
{
    // Only the lists are brought to the new view: the alerts of the current bar stay as they are.
    indicators.Recalculate();
    Relayout();
}

void ChartWindow::SetScrollPosition(int32_t position, bool recalculate)
{
    scrollPosition = position;
    atNewest = false; // until the layout finds the position at the end
    Relayout();
    // Indicators are only recalculated when there are bars to work on.
    if (recalculate && HasBars())
        RecalculateIndicators();
    update();
}

void ChartWindow::ChangeZoom(int delta)
{
    // Without bars only a zero delta gets through, and the clamp below then finds nothing to
    // change.
    if (!HasBars() && delta != 0)
        return;
    // Candlesticks need at least level 2, so even a zero delta raises level 1 to 2 under
    // candlesticks.
    const int minimum = Candlesticks() ? 2 : 1;
    const int level = std::clamp(geometry.zoom.level + delta, minimum, 4);
    if (level == geometry.zoom.level)
        return;
    // Keep the distance from the newest bar, in bars, across the change of spacing.
    const int oldSpacing = geometry.zoom.spacing;
    const ScrollRange before
        = ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, oldSpacing);
    // Example: maximum 1000, position 800 and spacing 4 leave 50 bars from the end; with spacing 8
    // and a new maximum of 2000 the position becomes 1600.
    const int64_t barsFromEnd = (before.maximum - scrollPosition) / std::max(1, oldSpacing);
    settings.zoom = level;
    // The zoom is stored before Relayout, which reads it from the settings.
    settings.SaveZoom();
    const int spacing
        = MetricsForZoom(level, Candlesticks() ? BarStyle::Candlesticks : BarStyle::Bars).spacing;
    const ScrollRange after = ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, spacing);
    scrollPosition
        = static_cast<int32_t>(std::clamp<int64_t>(after.maximum - barsFromEnd * spacing, 0, after.maximum));
    // Cleared so Relayout keeps the computed position instead of jumping to the end; Relayout sets
    // it again if the position is the end.
    atNewest = false;
    Relayout();
    RecalculateIndicators();
    update();
}

void ChartWindow::ZoomIn()
{
    ChangeZoom(+1);
}

void ChartWindow::ZoomOut()
{
    ChangeZoom(-1);
}

void ChartWindow::OnStepped()
{
    // Relayout first, so the range below counts the bar the step added.
    Relayout();
    const int32_t end
        = ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, geometry.zoom.spacing).maximum;
    // Away from the end the view jumps there and recalculates; already at the end, a repaint is
    // enough.
    if (scrollPosition != end) {
        // The step recomputed the lists for the old view; bring them to the newest bar.
        SetScrollPosition(end, true);
        return;
    }
    update();
}

void ChartWindow::OnSeriesChanged()
{
    ClearHover();
    fibonacci.Clear();
    selection = Selection::None;
    dragging = draggingFibonacci = false;
    levelLabel.reset();
    tradeBubble = {};
    // Set so the Relayout below moves the view to the newest bar.
    atNewest = true;
    Relayout();
    if (HasBars())
        RecalculateIndicators();
    update();
}

void ChartWindow::ShowTradeBubble(
    const std::string& line1, const std::string& line2, int32_t bar, float price)
{
    tradeBubble = { true, line1, line2, bar, price };
    update();
}

void ChartWindow::HideTradeBubble()
{
    tradeBubble = {};
    update();
}

std::optional<PriceScale> ChartWindow::ShownScale() const
{
    // No scale while the view is scrolled away from the newest bar.
    if (!HasBars() || geometry.scrollOffset != 0)
        return std::nullopt;
    return scale;
}

void ChartWindow::SetDrawingMode(int mode)
{
    // Out-of-range modes are clamped to 0…3.
    ProcessDrawingMode() = std::clamp(mode, 0, 3);
}

int ChartWindow::DrawingMode() const
{
    return ProcessDrawingMode();
}

void ChartWindow::resizeEvent(QResizeEvent* event)
{
    // The scroll position keeps its distance from the end.
    const int32_t oldEnd
        = ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, geometry.zoom.spacing).maximum;
    const int32_t fromEnd = oldEnd - scrollPosition;
    QWidget::resizeEvent(event);
    Relayout();
    const int32_t newEnd
        = ScrollRangeFor(geometry.width, geometry.axisWidth, geometry.current, geometry.zoom.spacing).maximum;
    // Example: old end 900 and position 850 keep 50 from the end; a new end of 700 gives 650,
    // clamped to 0…700.
    scrollPosition = std::clamp(newEnd - fromEnd, 0, newEnd);
    atNewest = false;
    // The second Relayout lays the chart out at the restored position.
    Relayout();
    if (HasBars())
        RecalculateIndicators();
}

QImage ChartWindow::Render(PaintMode mode) const
{
    const qreal ratio = devicePixelRatioF();
    // At least 1×1, and without the scroll bar's strip.
    const QSize logical(std::max(1, width()), std::max(1, ChartHeight()));
    // The image is sized in device pixels and tagged with the ratio, so painting uses logical
    // coordinates.
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    Paint(painter, mode);
    return image;
}

void ChartWindow::CopyToClipboard()
{
    QApplication::clipboard()->setImage(Render(PaintMode::Picture));
}

void ChartWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, PaintMode::Screen);
}

void ChartWindow::Paint(QPainter& p, PaintMode mode) const
{
    // The steps paint back to front; without bars only the background and status box are drawn.
    drawBackground(p);
    if (!HasBars()) {
        drawStatusBox(p);
        return;
    }
    drawZones(p);
    drawTradeShading(p);
    drawPointHatching(p);
    drawPriceGrid(p);
    drawTimeSeparators(p);
    drawPricePane(p);
    drawIndicatorPanes(p);
    drawDateStrip(p);
    drawPriceAxis(p);
    // Hover, zoom control and data-kind rectangles are screen-only; a picture gets the logo
    // instead.
    if (mode == PaintMode::Screen) {
        drawHover(p);
        drawZoomControl(p);
        drawDataKindRects(p);
    } else {
        drawLogo(p);
    }
    drawTitles(p);
    drawAlertBubble(p);
    drawTradeBubble(p);
    drawLevelLabel(p);
    drawPreCloseNotice(p);
    p.save();
    p.setPen(SolidPen(Black));
    // The top border is drawn after the panes and bubbles so none of them covers it; only the
    // end-of-session step comes later.
    DrawLine(p, 0, 0, geometry.width, 0);
    p.restore();
    drawEndOfSession(p);
}

} // namespace tickvane
