/*
 * Checks what HeaderWindow paints and emits over a fixture session: each test loads a price
 * series, edits the series, settings or account, then refreshes and grabs the widget as an image.
 * Text is checked by re-drawing it with ShowsText at the expected place and comparing pixels, and
 * fills are checked by exact pixel colours. Buttons are checked through their geometry, labels,
 * colours and enabled state, and their clicks through the Command signal. A refresh must come
 * between any change to the series and a grab, or the image shows the previous state.
 */
#include "gui/chart/header_window.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/platform/font_mapping.h"
#include "panel_test_support.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::HasInk;
using test::ShowsText;

// Exact fills the header is expected to paint; pixels are compared for equality, so any change in
// the header's palette has to be made here too.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor NeutralFill(196, 196, 196);
const QColor GainFill(196, 255, 196);
const QColor LossFill(255, 196, 196);
const QColor AccountFill(214, 231, 247);
const QColor ButtonsFill(254, 255, 179);

// Value font; ShowsText re-renders with it, so it must be the same font the header uses for
// values, or no value matches.
QFont Bold()
{
    return MappedFont("MS Sans Serif", 10, FontWeight::Bold);
}
// Label font, used the same way for the plain captions.
QFont Plain()
{
    return MappedFont("MS Sans Serif", 10);
}

// Gives each test a header bound to the fixture's session, so Load and direct edits of series,
// settings and account reach it.
class HeaderTest : public test::PanelTest {
protected:
    QImage Shot()
    {
        // Refresh before grabbing, since tests change the series after Load and the header paints
        // from its last refresh.
        header.Refresh();
        return header.grab().toImage();
    }
    // The x of the score's values, as the header places them.
    int ScoreX(bool twoLines) const
    {
        // Asks the header for the column instead of hard-coding an x, so the tests follow its
        // layout rule; the label set has to match the one the header shows in each mode.
        return twoLines ? header.ValueColumn(245, 315, { "Gain:", "Buy & Hold:" })
                        : header.ValueColumn(245, 315, { "Total Gain:" });
    }

    HeaderWindow header { session };

    // The base SetUp runs first; the fixed 900 by 100 size keeps every pixel coordinate below
    // valid.
    void SetUp() override
    {
        PanelTest::SetUp();
        header.resize(900, 100);
        header.show();
    }
};

TEST_F(HeaderTest, AGainWithinHalfACentOfAPercentIsShownEvenOnTheGreyTile)
{
    // Starting cash of 100000; the grey tile is kept for a gain that rounds to zero.
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    series.cash = 100004; // G = 0.004
    const QImage shot = Shot();
    // (235, 80) lies on the score tile, below the text rows, so it samples the tile's fill alone.
    EXPECT_EQ(shot.pixelColor(235, 80), NeutralFill);
    // 4 / 100000 is 0.004 %, which formats to "0.00%" in black; the value is still drawn, not left
    // out.
    EXPECT_TRUE(ShowsText(shot, QPoint(ScoreX(true), 40), "0.00%", Bold(), Black, NeutralFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(245, 40), "Gain:", Plain(), Black, NeutralFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(245, 60), "Buy & Hold:", Plain(), Black, NeutralFill));
}

TEST_F(HeaderTest, ASmallLossIsRedOnTheRedTile)
{
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    // -6 / 100000 is -0.006 %, which rounds away from zero to -0.01 %, so the tile and the text
    // turn red.
    series.cash = 99994; // G = -0.006
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(235, 80), LossFill);
    EXPECT_TRUE(ShowsText(shot, QPoint(ScoreX(true), 40), "-0.01%", Bold(), QColor(255, 0, 0), LossFill));
    // The zero-looking black text must not appear in place of the red one.
    EXPECT_FALSE(ShowsText(shot, QPoint(ScoreX(true), 40), "0.00%", Bold(), Black, LossFill));
}

TEST_F(HeaderTest, AGainIsGreenOnTheGreenTileAndBuyAndHoldFollowsItsSign)
{
    Load(DailyCloses({ 10, 11, 12 }), 2, 100000);
    // 12345 / 100000 is 12.345 %, shown as "12.35%" in green on the green tile.
    series.cash = 112345; // G = 12.345
    series.buyHoldPrice = 15; // B = (12 - 15) / 15 = -20 %
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(235, 80), GainFill);
    EXPECT_TRUE(ShowsText(shot, QPoint(ScoreX(true), 40), "12.35%", Bold(), QColor(0, 128, 0), GainFill));
    // Buy and hold takes its own colour from its sign, red here, while the tile keeps the colour
    // of the gain.
    EXPECT_TRUE(ShowsText(shot, QPoint(ScoreX(true), 60), "-20.00%", Bold(), QColor(255, 0, 0), GainFill));
}

TEST_F(HeaderTest, IntradayDataShowsOneTotalGainLine)
{
    // Two intraday bars with hasTime set switch the score to a single "Total Gain:" row.
    Load({ Bar("2012-03-05 09:30", 1, 1, 1, 1), Bar("2012-03-05 09:31", 1, 1, 1, 1) }, 0, 100000);
    series.hasTime = true;
    const QImage shot = Shot();
    EXPECT_TRUE(ShowsText(shot, QPoint(245, 40), "Total Gain:", Plain(), Black, NeutralFill));
    // The 60 by 12 box where a second label would start must stay plain grey.
    EXPECT_FALSE(HasInk(shot, QRect(245, 60, 60, 12), NeutralFill)) << "no second line";
}

TEST_F(HeaderTest, StartingCashOfZeroShowsNoGainValue)
{
    // With zero starting cash there is no gain to show, but the labels stay.
    Load(DailyCloses({ 10, 11, 12 }), 1, 0);
    const QImage shot = Shot();
    const int x = ScoreX(true);
    // The box runs from the value column to x = 380 and covers both value rows, 40 to 71.
    EXPECT_FALSE(HasInk(shot, QRect(x, 40, 380 - x, 32), NeutralFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(245, 40), "Gain:", Plain(), Black, NeutralFill));
}

TEST_F(HeaderTest, AStockAccountShowsCashInvestedAndTotal)
{
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    // 89000 cash plus one trade of 1000 at 11 gives 11000 invested and a total of 100000.
    series.cash = 89000;
    TradeRecord trade;
    trade.quantity = 1000;
    trade.openPrice = 11;
    series.trades.push_back(trade);
    const QImage shot = Shot();
    const int x = header.ValueColumn(65, 125, { "Cash:", "Invested:", "Total:" });
    // 125 comes back unchanged, so the three labels end before it.
    EXPECT_EQ(x, 125) << "the labels fit before the values";
    EXPECT_TRUE(ShowsText(shot, QPoint(97, 13), "Your Account", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 35), "$89000.00", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 53), "$11000.00", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 71), "$100000.00", Bold(), Black, AccountFill));
}

TEST_F(HeaderTest, ACurrencyAccountWithoutAPositionShowsNoContractsAndTheMarginLabelFits)
{
    // A currency series with no trades: no contracts, no margin in use, and a total equal to the
    // 100000 starting cash.
    Load(DailyCloses({ 1.25f, 1.26f }), 1, 100000);
    series.isForex = true;
    const QImage shot = Shot();
    const int x = header.ValueColumn(65, 125, { "Total:", "Contracts:", "Margin Use:" });
    // The column is pushed right of its default so the widest label, "Margin Use:", ends at least
    // one pixel before the values.
    EXPECT_GE(x, 65 + QFontMetrics(Plain()).horizontalAdvance("Margin Use:") + 1);
    EXPECT_TRUE(ShowsText(shot, QPoint(65, 53), "Contracts:", Plain(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 53), "0", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(65, 71), "Margin Use:", Plain(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 71), "$0.00", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(x, 35), "$100000.00", Bold(), Black, AccountFill));
    EXPECT_TRUE(ShowsText(shot, QPoint(245, 40), "Total Gain:", Plain(), Black, NeutralFill));
}

TEST_F(HeaderTest, TradeButtonsArePlacedByTheShortingSettingAndFollowTheAccount)
{
    struct Case {
        const char* name;
        int shorting;
        QRect first, second;
        bool secondVisible;
    };
    // Shorting 1 stacks two 40 high buttons; 0 and -1 both give one 55 high button, with the
    // second parked at x = -100 and hidden.
    const Case cases[] = {
        { "shorting", 1, QRect(470, 12, 55, 40), QRect(470, 51, 55, 40), true },
        { "no shorting", 0, QRect(470, 25, 55, 55), QRect(-100, 25, 55, 55), false },
        { "shorting not chosen", -1, QRect(470, 25, 55, 55), QRect(-100, 25, 55, 55), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Load and Refresh so the header lays out with it.
        settings.shorting = c.shorting;
        Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
        header.Refresh();
        EXPECT_EQ(header.tradeButton1->geometry(), c.first);
        EXPECT_EQ(header.tradeButton2->geometry(), c.second);
        EXPECT_EQ(header.tradeButton2->isVisible(), c.secondVisible);

        // Whatever the account's buttons say is what the header shows, after every order.
        for (int order = 0; order < 2; ++order) {
            // Read again on every pass, because the Buy below changes which buttons the account
            // offers.
            const TradeButtons wanted = session.Account().Buttons();
            EXPECT_EQ(header.tradeButton1->Label().toStdString(), wanted.first.label);
            EXPECT_EQ(header.tradeButton1->Colour(),
                QColor(wanted.first.colour.red, wanted.first.colour.green, wanted.first.colour.blue));
            EXPECT_EQ(header.tradeButton1->isEnabled(), wanted.first.enabled);
            EXPECT_EQ(header.tradeButton2->Label().toStdString(), wanted.second.label);
            EXPECT_EQ(header.tradeButton2->isEnabled(), wanted.second.enabled);
            session.Account().Buy(series.CurrentPrice());
            header.Refresh();
        }
    }
    settings.shorting = 1;
    // A fresh load with shorting on, to check the actual labels before and after a purchase.
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    header.Refresh();
    EXPECT_EQ(header.tradeButton1->Label(), "Buy");
    EXPECT_EQ(header.tradeButton2->Label(), "Short");
    session.Account().Buy(series.CurrentPrice());
    // The later checks only make sense for a long position, so a failure here stops the test.
    ASSERT_EQ(PositionSideOf(series), PositionSide::Long);
    header.Refresh();
    EXPECT_EQ(header.tradeButton2->Label(), "Sell");
    EXPECT_EQ(header.tradeButton2->Colour(), QColor(192, 0, 0));
    // While long, the first button is disabled, and the second sells in red.
    EXPECT_FALSE(header.tradeButton1->isEnabled());
}

TEST_F(HeaderTest, ButtonsAndTheLinkReportTheirIdsAndNeverTakeTheFocus)
{
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    settings.shorting = 1;
    header.Refresh();
    // The spy records every Command emission in order, one integer id each.
    QSignalSpy commands(&header, &HeaderWindow::Command);
    // Each click point lies inside its control, so each click triggers it.
    QTest::mouseClick(header.nextButton, Qt::LeftButton, {}, QPoint(27, 27));
    QTest::mouseClick(header.tradeButton1, Qt::LeftButton, {}, QPoint(27, 20));
    QTest::mouseClick(header.tradeButton2, Qt::LeftButton, {}, QPoint(27, 20));
    QTest::mouseClick(header.openPointLink, Qt::LeftButton, {}, QPoint(49, 17));
    // Four clicks, four commands, in click order.
    ASSERT_EQ(commands.count(), 4);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 40001);
    EXPECT_EQ(commands.at(1).at(0).toInt(), 40006);
    EXPECT_EQ(commands.at(2).at(0).toInt(), 40004);
    EXPECT_EQ(commands.at(3).at(0).toInt(), 106);
    EXPECT_EQ(header.nextButton->toolTip(), "Move forward in time (space key)");
    // Each of the five controls must keep its focus policy at Qt::NoFocus.
    for (QWidget* control : std::initializer_list<QWidget*> { header.nextButton, header.tradeButton1,
             header.tradeButton2, header.methodButton, header.openPointLink })
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
}

TEST_F(HeaderTest, TheMethodButtonShowsOnlyWhileTheOverlayOffersItsAction)
{
    Load(DailyCloses({ 10, 11, 12 }), 1, 100000);
    bool offered = false;
    // The callback captures `offered` by reference, so each refresh reads its current value.
    header.SetMethodOffer([&] { return offered; });
    QImage shot = Shot();
    EXPECT_FALSE(header.methodButton->isVisible());
    EXPECT_EQ(shot.pixelColor(700, 84), White) << "the narrow buttons tile ends before x = 666";

    offered = true;
    shot = Shot();
    EXPECT_TRUE(header.methodButton->isVisible());
    // Once offered, the button sits at (650, 22), 60 by 60, and the buttons tile widens to reach x
    // = 700.
    EXPECT_EQ(header.methodButton->geometry(), QRect(650, 22, 60, 60));
    EXPECT_EQ(header.methodButton->Label(), "Set\r\nVeruzi");
    EXPECT_EQ(shot.pixelColor(700, 84), ButtonsFill) << "the wide tile";
    // Switching the series to intraday changes the label on the next refresh.
    series.hasTime = true;
    header.Refresh();
    EXPECT_EQ(header.methodButton->Label(), "Open\r\nWP/20");
    QSignalSpy commands(&header, &HeaderWindow::Command);
    QTest::mouseClick(header.methodButton, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 107);
}

TEST_F(HeaderTest, TheOpenPointBoxAndTheSeparatorUseFixedColours)
{
    const QImage shot = Shot();
    // No series is loaded, so these colours are painted with no data at all.
    EXPECT_EQ(shot.pixelColor(540, 30), QColor(64, 64, 64));
    EXPECT_EQ(shot.pixelColor(644, 74), QColor(64, 64, 64));
    EXPECT_EQ(shot.pixelColor(543, 72), QColor(196, 196, 196));
    // The top row is a grey line, and the white fill starts just below it.
    EXPECT_EQ(shot.pixelColor(10, 0), QColor(160, 160, 160));
    EXPECT_EQ(shot.pixelColor(10, 1), White);
    EXPECT_EQ(shot.pixelColor(10, 50), White);
}

TEST_F(HeaderTest, TheRightButtonOpensTheIndicatorsMenu)
{
    // The menu is owned by the test and must outlive the header's use of it.
    QMenu menu;
    menu.addAction("Show Candlesticks");
    header.SetIndicatorsMenu(&menu);
    // A mouse context-menu event sent straight to the header, at the same point in local and
    // global coordinates.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 50), header.mapToGlobal(QPoint(300, 50)));
    QCoreApplication::sendEvent(&header, &click);
    EXPECT_TRUE(menu.isVisible());
    // Closed so the popup does not stay open after the test.
    menu.close();
}

} // namespace
} // namespace tickvane
