#pragma once

#include "gui/chart/chart_core.h"
#include "gui/chart/text_cache.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QScrollBar;

namespace tickvane {

struct SorvikDay;

// Commands the chart sends its main window besides the trade commands of the main window.
namespace chart_commands {
inline constexpr int TradeAction = 40006; // the alert bubble's round button
inline constexpr int MethodTrade = 107; // the trade bubble's round button
inline constexpr int ReloadDaily = 40090; // the "Daily data" rectangle, while the data is intraday
inline constexpr int ReloadIntraday = 40091; // the "Intraday data" rectangle, while the data is daily
} // namespace chart_commands

// The chart window: the price pane with its overlays, the date strip, the indicator panes below,
// the price axis, the user's lines and the method overlay, with hover, drawing tools, zoom and
// horizontal scrolling. It reads the session, the indicator lists and the method results and
// computes no trading or indicator rule of its own. The chart hands the indicator source its view
// and runs the method overlay right after the indicators. UI thread.
class ChartWindow : public QWidget {
    Q_OBJECT

public:
    enum class PaintMode { Screen, Picture };

    ChartWindow(TradingSession& session, ChartIndicatorSource& indicators, MethodOverlay& overlay,
        QWidget* parent = nullptr);
    ~ChartWindow() override;

    // The zoom buttons: one level in or out (never past 1 … 4, nor below 2 with candlesticks);
    // saves `Zoom`. The current bar's alerts are left as they are.
    void ZoomIn();
    void ZoomOut();
    // The chart in picture mode (with the logo, without hover and zoom control) on the clipboard.
    void CopyToClipboard();
    // Removes the selected line; false when none is selected.
    bool DeleteSelectedLine();
    // 0 any angle, 1 horizontal, 2 vertical, 3 Fibonacci.
    void SetDrawingMode(int mode);
    int DrawingMode() const;
    // After a step: the newest bar back at the right edge, the layout recomputed.
    void OnStepped();
    // A new series (or new settings that change the panes): hover, Fibonacci prices and the axis
    // are reset and the view goes to the newest bar.
    void OnSeriesChanged();
    // Shows or hides a bubble with a round button that asks the main window to trade on the
    // method's suggestion (command 107), pointing at a bar and price.
    void ShowTradeBubble(const std::string& line1, const std::string& line2, int32_t bar, float price);
    void HideTradeBubble();
    // Whether the instrument shown can be had with the other kind of bars; unset = always. A
    // kind it cannot be had with is drawn greyed, with the no-entry cursor; a click on it still
    // reaches the main window, which says why.
    void SetKindOffer(std::function<bool(DataKind)> offered) { kindOffered = std::move(offered); }

    // The price pane's scale while the newest bar is at the right edge and bars are shown.
    std::optional<PriceScale> ShownScale() const;
    const ChartGeometry& Geometry() const { return geometry; }
    const PriceScale& Scale() const { return scale; }
    int32_t ScrollPosition() const { return scrollPosition; }
    int32_t ZoomLevel() const { return geometry.zoom.level; }
    // The selected line (a stored one or the one being drawn), or none.
    std::optional<TrendLine> SelectedLine() const;
    const FibonacciLevels& Fibonacci() const { return fibonacci; }
    // The chart as drawn in `mode`, at the window's size and device pixel ratio.
    QImage Render(PaintMode mode) const;
    // Where the alert bubble's and the trade bubble's round buttons and the two data-kind
    // rectangles lie (empty while not shown).
    QRect AlertButtonRect() const;
    QRect TradeButtonRect() const;
    QRect DailyDataRect() const;
    QRect IntradayDataRect() const;

    // The whole paint, steps in order, into any painter whose device is the chart's size.
    void Paint(QPainter& painter, PaintMode mode) const;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Selection { None, Stored, New };
    struct AlertBubble {
        bool shown = false;
        std::string title, line1, line2, buttonText;
        QColor buttonColour;
        int32_t pointY = 0;
        int32_t pointX = 0;
    };
    struct TradeBubble {
        bool shown = false;
        std::string line1, line2;
        int32_t bar = 0;
        float price = 0;
    };

    // Layout: what painting and the mouse read, computed when data, size, zoom or scroll change.
    void Relayout();
    void RecalculateIndicators();
    void SetScrollPosition(int32_t position, bool recalculate);
    void UpdateScrollBar();
    bool HasBars() const;
    bool Intraday() const;
    bool Candlesticks() const;
    int ChartHeight() const;
    const IndicatorResults& Lists() const;
    DataKind Kind() const;
    // Whether the rectangle of `kind` reloads the instrument: never for the kind shown.
    bool KindOffered(DataKind kind) const;
    // Whether a switch of the method for this kind of data is on.
    bool MethodShown() const;
    PriceBar ShownBar(int32_t bar) const;
    int32_t Y(double price) const { return scale.PriceToY(price); }
    int32_t X(int32_t bar) const;
    QString PriceText(double price) const;
    void ChangeZoom(int delta);

    // Paint steps.
    void drawBackground(QPainter& p) const;
    void drawStatusBox(QPainter& p) const;
    void drawZones(QPainter& p) const;
    void drawTradeShading(QPainter& p) const;
    void drawPointHatching(QPainter& p) const;
    void drawPriceGrid(QPainter& p) const;
    void drawTimeSeparators(QPainter& p) const;
    void drawPricePane(QPainter& p) const;
    void drawList(QPainter& p, const IndicatorList& list, const QPen& pen) const;
    void drawPriceBars(QPainter& p) const;
    void drawSecondSeries(QPainter& p) const;
    void drawPartialBar(QPainter& p) const;
    void drawStopMark(QPainter& p) const;
    void drawBandsAndSwings(QPainter& p) const;
    void drawTradeGainLabels(QPainter& p) const;
    void drawTradeMarkers(QPainter& p) const;
    void drawFibonacci(QPainter& p) const;
    void drawTrendLines(QPainter& p) const;
    void drawVerticalLines(QPainter& p) const;
    void drawIndicatorPanes(QPainter& p) const;
    // Saves the painter, draws the pane's separator and clips to the pane; false when it is off.
    bool BeginPane(QPainter& p, const PaneBand& band) const;
    void drawVolumePane(QPainter& p) const;
    void drawMacdPane(QPainter& p) const;
    void drawRsiPane(QPainter& p) const;
    void drawDmiPane(QPainter& p) const;
    void drawStochasticsPane(QPainter& p) const;
    void drawDateStrip(QPainter& p) const;
    void drawPriceAxis(QPainter& p) const;
    void drawHover(QPainter& p) const;
    void drawZoomControl(QPainter& p) const;
    void drawDataKindRects(QPainter& p) const;
    void drawLogo(QPainter& p) const;
    void drawTitles(QPainter& p) const;
    void drawAlertBubble(QPainter& p) const;
    void drawTradeBubble(QPainter& p) const;
    void drawLevelLabel(QPainter& p) const;
    void drawPreCloseNotice(QPainter& p) const;
    void drawEndOfSession(QPainter& p) const;
    // The method overlay (draws nothing while no switch is on).
    void drawMethodLevels(QPainter& p) const;
    void drawMethodMarks(QPainter& p) const;
    struct PendingLabel;
    void drawDayLevels(QPainter& p, std::vector<PendingLabel>& labels, const SorvikDay& day) const;
    // A level line; its label (when not empty) is added to `labels`, to be placed with the others.
    void drawLevel(QPainter& p, std::vector<PendingLabel>& labels, int32_t firstBar, int32_t lastBar,
        double price, const QPen& pen, const std::string& label, const QColor& labelColour) const;
    void drawLevelLabels(QPainter& p, const std::vector<PendingLabel>& labels) const;

    // Interaction.
    void UpdateHover(const QPoint& pos);
    void ClearHover();
    LineTolerance Tolerance() const;
    std::optional<int32_t> BarTimeAt(int x) const;
    TrendLine* Selected();
    const TrendLine* SelectedConst() const;

    TradingSession& session;
    ChartIndicatorSource& indicators;
    MethodOverlay& overlay;
    SettingsStore& settings;
    QScrollBar* scrollBar = nullptr;

    ChartGeometry geometry;
    PriceScale scale;
    std::optional<PriceScale> secondScale;
    MacdScale macdScale;
    int32_t dmiTop = 30;
    int32_t axisWidth = 50;
    int32_t scrollPosition = 0;
    bool atNewest = true; // the scroll bar at its end
    int decimals = 2;
    std::string priceFormat = "%.2f";
    std::vector<TradeSpan> trades;
    AlertBubble alert;
    TradeBubble tradeBubble;

    // Hover and drawing state.
    std::optional<int32_t> hoveredBar;
    int32_t hoveredY = -1;
    QPoint mouse { -1, -1 };
    Selection selection = Selection::None;
    size_t selectedIndex = 0;
    TrendLine newLine;
    bool dragging = false;
    bool draggingFibonacci = false;
    FibonacciLevels fibonacci;
    bool overMinus = false;
    bool overPlus = false;
    bool overDaily = false;
    bool overIntraday = false;
    std::optional<LevelLabel> levelLabel;
    std::function<bool(DataKind)> kindOffered;
    // Layouts of the texts painting writes again and again (painting is const).
    mutable TextCache texts;
};

} // namespace tickvane
