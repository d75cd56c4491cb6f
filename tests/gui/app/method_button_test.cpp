/*
 * Drives the header's method button through whole sessions. It stays hidden until a method switch
 * is on and OfferedMethodAction has something for the current bar; then it shows a two-line label.
 * A click carries out that offer: either it opens the weekly position with both close points, or
 * it moves the open position's first close point without trading. Each test imports bars and steps
 * with 40001 until the offer appears, then compares the outcome with an offer computed separately
 * from the overlay results. Once the session is over, command 107 leaves it by emitting
 * SessionLeft.
 */
#include "app_harness.h"
#include "core/method/method_offer.h"
#include "core/method/sorvik_settings.h"
#include "core/trading/account_queries.h"
#include "core/trading/trade_points.h"
#include "gui/chart/header_window.h"
#include "gui/controls/circle_button.h"

#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;

// Clicks the header's method button as the user does.
void ClickMethodButton(WindowHarness& h)
{
    CircleButton* button = h.window->Header()->methodButton;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

bool MethodButtonShown(WindowHarness& h)
{
    // Asks visibility relative to the header, so the answer reflects the button's own state even
    // when the window was never shown, as in the last test.
    return h.window->Header()->methodButton->isVisibleTo(h.window->Header());
}

TEST(MethodButton, IntradayOffersTheWeeklyTradeOnceAWeekIsCompleteAndOpensIt)
{
    // Fifteen-minute bars over two weeks: the weekly ladder exists once the second week begins.
    WindowHarness h;
    h.settings.shorting = 1;
    h.settings.stopLoss = 0;
    h.window->show();
    ASSERT_TRUE(h.Import("main_window/intraday_two_weeks.csv"));
    EXPECT_FALSE(MethodButtonShown(h)) << "nothing is offered with the switch off";
    h.window->RunCommand(40035); // Sorvik → Intraday → WP/20
    ASSERT_TRUE(h.Series().methodSettings.On(SorvikSettings::WP20));
    // Steps at most 300 bars and stops early when the button appears or the session runs out. A
    // missing offer then fails the assertion below instead of hanging.
    for (int guard = 0; guard < 300 && !MethodButtonShown(h) && !h.window->Session().SessionOver(); ++guard)
        h.window->RunCommand(40001);
    ASSERT_TRUE(MethodButtonShown(h));
    HeaderWindow* header = h.window->Header();
    // The label breaks between the verb and the method name with CR LF.
    EXPECT_EQ(header->methodButton->Label().toStdString(), "Open\r\nWP/20");
    // Computed from the same overlay results the button uses, so the checks below can confirm the
    // click did exactly what was offered.
    const MethodOffer offer = OfferedMethodAction(h.window->Overlay().Results(), h.Series(), true);
    ASSERT_EQ(offer.action, MethodAction::OpenWeekly);

    ClickMethodButton(h);
    // A side of 1 means the offer opens long; any other value means short.
    EXPECT_EQ(PositionSideOf(h.Series()), offer.stops.side == 1 ? PositionSide::Long : PositionSide::Short);
    EXPECT_FLOAT_EQ(h.Series().closePoint1, offer.stops.first);
    EXPECT_FLOAT_EQ(h.Series().closePoint2, offer.stops.second);
    EXPECT_FALSE(MethodButtonShown(h)) << "hidden while the position is open";

    // The switch off hides it for good.
    h.window->RunCommand(40006);
    // 40006 has closed the position and 40035 turns WP/20 off again; one step then lets the header
    // refresh.
    h.window->RunCommand(40035);
    h.window->RunCommand(40001);
    EXPECT_FALSE(MethodButtonShown(h));
}

TEST(MethodButton, DailySetsTheVeruziStopOfTheOpenPosition)
{
    // Daily bars with a Veruzi long mark on 11 March, whose low is 90.
    WindowHarness h;
    h.settings.stopLoss = 0;
    h.window->show();
    ASSERT_TRUE(h.Import("replay/method_exit_close_point/prices.csv"));
    h.Series().methodSettings[SorvikSettings::Veruzi] = 1;
    for (int guard = 0; guard < 10 && h.Current() < 5; ++guard)
        h.window->RunCommand(40001);
    // Stops on bar 5, where buying takes the mark's level, the close point of 90 checked below.
    ASSERT_EQ(h.Current(), 5);
    EXPECT_FALSE(MethodButtonShown(h)) << "no position, nothing to protect";
    h.window->RunCommand(40006);
    ASSERT_GT(PositionSize(h.Series()), 0);
    EXPECT_FALSE(MethodButtonShown(h)) << "Buy already took the mark's level";

    // The user moves the stop away: the method offers its level again.
    SetClosePoints(h.Series(), 80, 0);
    h.window->RunCommand(40001);
    ASSERT_TRUE(MethodButtonShown(h));
    EXPECT_EQ(h.window->Header()->methodButton->Label().toStdString(), "Set\r\nVeruzi");
    const size_t trades = h.Series().trades.size();
    ClickMethodButton(h);
    EXPECT_FLOAT_EQ(h.Series().closePoint1, 90.0f);
    EXPECT_EQ(h.Series().trades.size(), trades) << "setting the stop trades nothing";
    EXPECT_FALSE(MethodButtonShown(h));
}

TEST(MethodButton, AfterTheSessionIsOverTheMethodCommandFinishesIt)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    // Steps until the data runs out, with a guard of 200 steps against a session that never ends.
    for (int guard = 0; guard < 200 && !h.window->Session().SessionOver(); ++guard)
        h.window->RunCommand(40001);
    ASSERT_TRUE(h.window->Session().SessionOver());
    EXPECT_FALSE(MethodButtonShown(h));
    bool left = false;
    // Qt connects this lambda directly, so the flag is set before RunCommand returns.
    QObject::connect(h.window.get(), &MainWindow::SessionLeft, [&] { left = true; });
    h.window->RunCommand(107);
    EXPECT_TRUE(left);
}

} // namespace
} // namespace tickvane
