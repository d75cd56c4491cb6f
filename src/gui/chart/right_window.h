#pragma once

#include "core/chart/price_scale.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tickvane {

class BitmapButton;
class TradingSession;

// Where the now-bubble's centre goes: it follows the price y lazily, moving only as far as it
// must to keep y within ±(bubble height / 2 − 20) of its centre, and keeps the whole bubble 4
// pixels inside the free stretch from `top` to `bottom` (the top wins when the stretch is shorter
// than the bubble).
int FollowPrice(int bubbleCentre, int priceY, int bubbleHeight, int top, int bottom);

// The panel beside the chart's right edge: an arrow at the current price's height on the chart,
// a bubble beside it with the current bar's date, prices and change, the time left in the
// session, and the live-help button. It shows its figures only while the chart shows its newest
// bar.
class RightWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int LiveHelpId = 1104;
    static constexpr const char* LiveHelpTip = "Press here to chat with a live operator";
    static constexpr QColor LabelColour { 72, 140, 210 };

    explicit RightWindow(TradingSession& session, QWidget* parent = nullptr);

    // The price scale the chart shows, or nullopt while the chart is scrolled away from its newest
    // bar or has no data; the main window hands in the chart's own.
    void SetChartScale(std::function<std::optional<PriceScale>()> shownScale);

    // The bubble's left edge and its centre's height, after the last paint. The bubble moves
    // between the live-help button and the time-left line, never over either.
    static constexpr int BubbleLeft = 11;
    // The time left is written this far above the panel's bottom.
    static constexpr int TimeLeftRise = 60;
    int BubbleCentre() const { return bubbleCentre; }
    // Where the bubble's values start: 55 pixels into it, or further when a label is wider.
    static int ValueColumn();
    // The y the arrow points at for the scale, or nullopt when the panel stays blank.
    std::optional<int> PriceY() const;
    // The free stretch the bubble moves in.
    int BubbleTopLimit() const;
    int BubbleBottomLimit() const;

    BitmapButton* const liveHelpButton;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBubbleTexts(QPainter& painter, int top) const;
    void DrawTimeLeft(QPainter& painter) const;
    bool Shows() const;

    TradingSession& session;
    std::function<std::optional<PriceScale>()> shownScale;
    int bubbleCentre = 0;
};

} // namespace tickvane
