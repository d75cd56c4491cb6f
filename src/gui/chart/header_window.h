#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class QMenu;

namespace tickvane {

class CircleButton;
class HyperLink;
class TradingSession;

// The strip across the top of the main window: the account, the score, the Next and trade
// buttons, the method button and the "Set Open Point" link. Every control reports through
// Command(id); the window itself computes no trading rule: its figures come from the account
// queries and its buttons' looks from the account's trade-button state.
class HeaderWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int NextId = 40001;
    static constexpr int TradeButton1Id = 40006;
    static constexpr int TradeButton2Id = 40004;
    static constexpr int MethodButtonId = 107;
    static constexpr int OpenPointLinkId = 106;
    static constexpr const char* NextTip = "Move forward in time (space key)";
    static constexpr const char* OpenPointText = "Set Open Point";
    static constexpr const char* IntradayMethodLabel = "Open\r\nWP/20";
    static constexpr const char* DailyMethodLabel = "Set\r\nVeruzi";

    explicit HeaderWindow(TradingSession& session, QWidget* parent = nullptr);

    // Call after every step, order, load and settings change: relabels, recolours and places the
    // buttons, shows or hides the method button, and repaints.
    void Refresh();
    // The "Indicators" menu the right mouse button opens over the strip; the main window owns it
    // (its items send their commands to the main window, and it keeps their checks and greying).
    void SetIndicatorsMenu(QMenu* menu);
    // Whether the method overlay offers its action now; unset = never.
    void SetMethodOffer(std::function<bool()> offered) { methodOffer = std::move(offered); }

    // The x at which a column's values start: the given x, or further right when the widest of
    // the labels before it would run into the values.
    int ValueColumn(int labelX, int valueX, std::initializer_list<const char*> labels) const;

    CircleButton* const nextButton;
    CircleButton* const tradeButton1;
    CircleButton* const tradeButton2;
    CircleButton* const methodButton;
    HyperLink* const openPointLink;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Tile { Account, ScoreNeutral, ScoreGain, ScoreLoss, ButtonsNarrow, ButtonsWide };
    const QPixmap& TilePicture(Tile tile) const;
    // The account's gain in per cent; nullopt while no bars can be read.
    std::optional<double> Gain() const;
    void DrawAccount(QPainter& painter) const;
    void DrawScore(QPainter& painter) const;
    void DrawOpenPointBox(QPainter& painter) const;
    void DrawSeparator(QPainter& painter) const;
    void PlaceTradeButtons(bool shorting);

    TradingSession& session;
    std::function<bool()> methodOffer;
    QPointer<QMenu> indicatorsMenu;
    mutable QPixmap tiles[6];
    mutable qreal tilesRatio = 0;
};

} // namespace tickvane
