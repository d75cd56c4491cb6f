/*
 * Paints the strip across the top of the main window and keeps its child controls in step with the
 * session. Refresh reads the settings, the account's trade-button state and the method offer. It
 * places and relabels the buttons, then asks for a repaint. paintEvent draws cached background
 * tiles, chosen by the gain's tone and the method button's visibility, then the account and score
 * figures, the open-point box and the separator. While the session is not ready, every figure that
 * reads the bars is skipped or shown as zero.
 */
#include "gui/chart/header_window.h"

#include "core/util/format.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/platform/core_session.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace tickvane {

namespace {

// The background of one tile: its size in logical pixels, and the rounded box's border and fill
// colours.
struct TileLook {
    QSize tile;
    QColor border;
    QColor fill;
};

// Indexed like HeaderWindow::Tile. Each box is the tile less 5 pixels each way, 2 pixels in.
const TileLook TileLooks[] = {
    { { 165, 85 }, { 132, 181, 231 }, { 214, 231, 247 } },
    { { 165, 85 }, { 128, 128, 128 }, { 196, 196, 196 } },
    { { 165, 85 }, { 0, 255, 0 }, { 196, 255, 196 } },
    { { 165, 85 }, { 255, 0, 0 }, { 255, 196, 196 } },
    { { 271, 85 }, { 255, 179, 95 }, { 254, 255, 179 } },
    { { 330, 85 }, { 255, 179, 95 }, { 254, 255, 179 } },
};

constexpr QColor Black(0, 0, 0);
constexpr QColor PositiveGreen(0, 128, 0);
constexpr QColor NegativeRed(255, 0, 0);

// Text at the top left of its line, as the positions give it.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    // The 1000 by 100 box only anchors the text at its top-left corner; it is made large so that
    // short labels and figures fit inside it.
    painter.drawText(QRect(x, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop, text);
}

QFont TitleFont()
{
    return MappedFont("MS Sans Serif", 10, FontWeight::Bold);
}
QFont LabelFont()
{
    return MappedFont("MS Sans Serif", 10);
}

void DrawLabel(QPainter& painter, int x, int y, const char* text)
{
    painter.setFont(LabelFont());
    painter.setPen(Black);
    DrawTextAt(painter, x, y, text);
}

void DrawValue(QPainter& painter, int x, int y, const std::string& text, QColor colour = Black)
{
    painter.setFont(TitleFont());
    painter.setPen(colour);
    DrawTextAt(painter, x, y, ToQString(text));
}

// Gain is green and Loss is red; Even, and any other value, falls through to black.
QColor ToneColour(ScoreTone tone)
{
    switch (tone) {
    case ScoreTone::Gain:
        return PositiveGreen;
    case ScoreTone::Loss:
        return NegativeRed;
    case ScoreTone::Even:
        break;
    }
    return Black;
}

// With the printf-style format, 1234.5 gives "$1234.50" and -3 gives "$-3.00".
std::string Dollars(double amount)
{
    return Format("$%.2f", amount);
}

} // namespace

HeaderWindow::HeaderWindow(TradingSession& session, QWidget* parent)
    : QWidget(parent)
    , nextButton(new CircleButton(NextId, QColor(132, 195, 255), this))
    , tradeButton1(new CircleButton(TradeButton1Id, ToQColor(EntryGreen), this))
    , tradeButton2(new CircleButton(TradeButton2Id, ToQColor(ExitRed), this))
    , methodButton(new CircleButton(MethodButtonId, QColor(192, 192, 0), this))
    , openPointLink(new HyperLink(OpenPointLinkId, OpenPointText, {}, this))
    , session(session)
{
    setObjectName("header");
    // The strip paints every pixel itself, on white.
    setAttribute(Qt::WA_OpaquePaintEvent);

    nextButton->SetPicture("IDB_NEXT");
    nextButton->setToolTip(NextTip);
    nextButton->SetAutoRepeat(AutoRepeat::On);
    // Same y and 55-pixel size as the single trade button in PlaceTradeButtons, so the two line up
    // when short selling is off.
    nextButton->setGeometry(412, 25, 55, 55);

    for (CircleButton* trade : { tradeButton1, tradeButton2 })
        trade->SetTextColour(QColor(255, 255, 255));
    methodButton->SetTextColour(Black);
    methodButton->SetTextHeight(12);
    methodButton->setGeometry(650, 22, 60, 60);
    // Stays hidden until Refresh finds the method offer set and returning true.
    methodButton->hide();

    openPointLink->SetLinkFont(TitleFont());
    openPointLink->SetAlignment(Qt::AlignCenter);
    openPointLink->setGeometry(541, 35, 99, 35);

    // Each control's Command is passed on unchanged through this window's own Command signal, so a
    // listener connects once and tells the controls apart by id.
    for (CircleButton* button : { nextButton, tradeButton1, tradeButton2, methodButton })
        connect(button, &CircleButton::Command, this, &HeaderWindow::Command);
    connect(openPointLink, &HyperLink::Command, this, &HeaderWindow::Command);
    // Runs last, once every control exists and is connected, so the first show already has placed,
    // labelled buttons; with no offer set yet the method button stays hidden.
    Refresh();
}

void HeaderWindow::PlaceTradeButtons(bool shorting)
{
    // Short selling stacks two 40-pixel-high buttons at x 470, on rows 12 to 51 and 51 to 90
    // (sharing row 51), with 12-pixel text instead of 20.
    if (shorting) {
        tradeButton1->setGeometry(470, 12, 55, 40);
        tradeButton1->SetTextHeight(12);
        tradeButton2->setGeometry(470, 51, 55, 40);
        tradeButton2->SetTextHeight(12);
    } else {
        tradeButton1->setGeometry(470, 25, 55, 55);
        tradeButton1->SetTextHeight(20);
        // Kept off the strip: without short selling the second button has nothing to do.
        tradeButton2->setGeometry(-100, 25, 55, 55);
        tradeButton2->SetTextHeight(20);
    }
}

void HeaderWindow::Refresh()
{
    // Any positive shorting setting counts as on; zero or a negative value leaves a single trade
    // button.
    const bool shorting = session.Settings().shorting > 0;
    PlaceTradeButtons(shorting);
    const TradeButtons buttons = session.Account().Buttons();
    // Copies the account's label, colour, enabled flag and visible flag onto one button; placement
    // stays with PlaceTradeButtons.
    const auto apply = [](CircleButton* button, const TradeButtonState& state) {
        button->SetLabel(ToQString(state.label));
        button->SetColour(ToQColor(state.colour));
        button->setEnabled(state.enabled);
        button->setVisible(state.visible);
    };
    apply(tradeButton1, buttons.first);
    apply(tradeButton2, buttons.second);

    // An unset offer function counts as no offer.
    const bool offered = methodOffer && methodOffer();
    methodButton->SetLabel(session.Series().hasTime ? IntradayMethodLabel : DailyMethodLabel);
    methodButton->setVisible(offered);
    // A repaint is needed because both the buttons tile's width and the figures depend on what
    // just changed.
    update();
}

// Example: labels at 65 and values at 125. If the widest label measures 70 pixels, 65 + 70 + 6 =
// 141 wins; at 50 pixels, 121 loses to 125. The 6 keeps a gap after the label.
int HeaderWindow::ValueColumn(int labelX, int valueX, std::initializer_list<const char*> labels) const
{
    const QFontMetrics metrics(LabelFont());
    int widest = 0;
    for (const char* label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return std::max(valueX, labelX + widest + 6);
}

const QPixmap& HeaderWindow::TilePicture(Tile tile) const
{
    // Tiles are drawn at the device pixel ratio, so a change of ratio drops every cached tile;
    // tilesRatio starts at 0, so the first call always takes this branch.
    const qreal ratio = devicePixelRatioF();
    if (ratio != tilesRatio) {
        for (QPixmap& picture : tiles)
            picture = {};
        tilesRatio = ratio;
    }
    QPixmap& picture = tiles[static_cast<int>(tile)];
    if (!picture.isNull())
        return picture;
    const TileLook& look = TileLooks[static_cast<int>(tile)];
    // Sized in device pixels, so 165×85 at ratio 2 becomes 330×170; the pixmap is then marked with
    // the ratio, so drawPixmap still places it at its logical size.
    picture = QPixmap(look.tile * ratio);
    picture.setDevicePixelRatio(ratio);
    // White shows outside the rounded corners, matching the strip's own fill.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Rounded corners need smoothing; the straight edges sit on whole pixels either way.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(look.fill);
    // For a 165×85 tile, the 1-pixel pen runs along 2.5 to 162.5 and 2.5 to 82.5. It fills columns
    // 2 and 162 and rows 2 and 82, leaving 2 clear pixels on every side; the corners have radius
    // 4.
    painter.drawRoundedRect(QRectF(2.5, 2.5, look.tile.width() - 5, look.tile.height() - 5), 4, 4);
    return picture;
}

void HeaderWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque-paint attribute means nothing clears the widget first, so the whole rect is
    // filled here.
    painter.fillRect(rect(), Qt::white);
    const std::optional<double> gain = Gain();
    // With no readable gain, the score tile is the neutral one.
    const ScoreTone tone = gain ? GainTone(*gain) : ScoreTone::Even;
    painter.drawPixmap(55, 10, TilePicture(Tile::Account));
    painter.drawPixmap(225, 10,
        TilePicture(tone == ScoreTone::Even ? Tile::ScoreNeutral
                : tone == ScoreTone::Gain   ? Tile::ScoreGain
                                            : Tile::ScoreLoss));
    // The wide tile runs from x 395 to 725, so it also backs the method button at 650 to 710; the
    // narrow one ends at 666, past the open-point box.
    painter.drawPixmap(
        395, 10, TilePicture(methodButton->isVisible() ? Tile::ButtonsWide : Tile::ButtonsNarrow));
    // The figures and the box come after the tiles, so they draw over them. The separator's rows 0
    // and 1 lie above every tile, since the tiles start at y 10.
    DrawAccount(painter);
    DrawScore(painter);
    DrawOpenPointBox(painter);
    DrawSeparator(painter);
}

std::optional<double> HeaderWindow::Gain() const
{
    // While a load replaces the bars, nothing that reads them may run.
    if (!session.Ready())
        return std::nullopt;
    return GainPercent(session.Series());
}

void HeaderWindow::DrawAccount(QPainter& painter) const
{
    const PriceSeries& series = session.Series();
    const bool ready = session.Ready();
    painter.setFont(TitleFont());
    painter.setPen(Black);
    DrawTextAt(painter, 97, 13, "Your Account");
    // Futures and forex show a total that includes the position's unrealized gain, the contract
    // count and the margin in use; while not ready, the gain and the margin read as 0.
    if (series.isFutures || series.isForex) {
        const int x = ValueColumn(65, 125, { "Total:", "Contracts:", "Margin Use:" });
        DrawLabel(painter, 65, 35, "Total:");
        DrawValue(painter, x, 35, Dollars(series.cash + (ready ? UnrealizedGain(series) : 0)));
        DrawLabel(painter, 65, 53, "Contracts:");
        DrawValue(painter, x, 53, ContractsText(PositionSize(series)));
        DrawLabel(painter, 65, 71, "Margin Use:");
        DrawValue(painter, x, 71, Dollars(ready ? session.Account().MarginRequired() : 0));
        return;
    }
    // Stock accounts: the invested value is 0 while not ready, so the total falls back to cash
    // alone.
    const int x = ValueColumn(65, 125, { "Cash:", "Invested:", "Total:" });
    const double invested = ready ? PositionValue(series) : 0;
    DrawLabel(painter, 65, 35, "Cash:");
    DrawValue(painter, x, 35, Dollars(series.cash));
    DrawLabel(painter, 65, 53, "Invested:");
    DrawValue(painter, x, 53, Dollars(invested));
    DrawLabel(painter, 65, 71, "Total:");
    DrawValue(painter, x, 71, Dollars(series.cash + invested));
}

void HeaderWindow::DrawScore(QPainter& painter) const
{
    const PriceSeries& series = session.Series();
    painter.setFont(TitleFont());
    painter.setPen(Black);
    DrawTextAt(painter, 287, 13, "Score");
    // A non-zero showBuyAndHold setting asks for the second line; ScoreShowsBuyAndHold decides
    // together with the series.
    const bool twoLines = ScoreShowsBuyAndHold(series, session.Settings().showBuyAndHold != 0);
    int x = 0;
    if (twoLines) {
        x = ValueColumn(245, 315, { "Gain:", "Buy & Hold:" });
        DrawLabel(painter, 245, 40, "Gain:");
        DrawLabel(painter, 245, 60, "Buy & Hold:");
    } else {
        x = ValueColumn(245, 315, { "Total Gain:" });
        DrawLabel(painter, 245, 40, "Total Gain:");
    }
    const std::optional<double> gain = Gain();
    // The labels are drawn before this check, so a series with no starting cash or no readable
    // gain shows labels without values.
    if (series.startingCash <= 0 || !gain)
        return;
    DrawValue(painter, x, 40, GainText(*gain), ToneColour(GainTone(*gain)));
    if (twoLines) {
        const double buyAndHold = BuyAndHoldPercent(series);
        // Example: 3.5 prints as "3.50%", coloured by BuyAndHoldTone.
        DrawValue(painter, x, 60, Format("%.2f%%", buyAndHold), ToneColour(BuyAndHoldTone(buyAndHold)));
    }
}

void HeaderWindow::DrawOpenPointBox(QPainter& painter) const
{
    // save and restore keep the grey pen and brush from reaching whatever is drawn afterwards.
    painter.save();
    // The box frames the open-point link, whose 99 × 35 area at (541, 35) lies inside the outline;
    // as a child widget, the link paints over it.
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(196, 196, 196));
    // Outline on x = 540 … 644 and y = 30 … 74, as a box from (540, 30) to (645, 75).
    painter.drawRect(QRect(540, 30, 104, 44));
    painter.restore();
}

void HeaderWindow::DrawSeparator(QPainter& painter) const
{
    // An etched line under the menu bar, in fixed colours so a dark desktop theme leaves it alone.
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, 1, width(), 1);
}

void HeaderWindow::SetIndicatorsMenu(QMenu* menu)
{
    // Held by a QPointer, so if the menu is deleted elsewhere this reads as null and a right click
    // does nothing.
    indicatorsMenu = menu;
}

void HeaderWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!indicatorsMenu)
        return;
    // popup shows the menu at the click's screen position without waiting for a choice.
    indicatorsMenu->popup(event->globalPos());
}

} // namespace tickvane
