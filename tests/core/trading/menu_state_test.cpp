/*
 * Checks ComputeMenuState, which reads only the session to decide which menu items are checked or
 * offered. The tests cover a session without bars, daily and intraday data, an open position, the
 * symbol form that enables tick values, and a load in progress.
 */
#include "core/trading/menu_state.h"
#include "trading_setup.h"

namespace tickvane::test {
namespace {

class MenuStateTest : public SessionTest { };

// No Begin call, so only the checks copied from settings differ from a default MenuState.
TEST_F(MenuStateTest, WithoutBarsOnlyTheSettingsChecksShow)
{
    settings.candleSticks = 1;
    settings.showVolume = 0;
    MenuState expected;
    expected.candlesticksChecked = true;
    expected.volumeChecked = false;
    EXPECT_EQ(ComputeMenuState(session), expected);
}

TEST_F(MenuStateTest, PointsFollowThePositionAndSkipsTheDataKind)
{
    // Daily data with the middle bar current and no position yet.
    Begin(DailyCloses({ 10, 11, 12 }), 1);
    series.hasVolume = false;
    MenuState state = ComputeMenuState(session);
    EXPECT_TRUE(state.setOpenPoint);
    EXPECT_FALSE(state.setClosePoints);
    EXPECT_TRUE(state.setAlarms);
    EXPECT_FALSE(state.daySkips);
    EXPECT_FALSE(state.volumeEnabled);
    EXPECT_FALSE(state.changeTickValues);

    // Once a position is open, set open point gives way to set close points.
    session.Account().Buy(series.CurrentPrice());
    state = ComputeMenuState(session);
    EXPECT_FALSE(state.setOpenPoint);
    EXPECT_TRUE(state.setClosePoints);
}

// A leading '@' marks a futures symbol; a trailing one does not. Times of day alone enable day
// skips.
TEST_F(MenuStateTest, TickValuesOnlyForAFuturesSymbolAndDaySkipsOnlyWithTimesOfDay)
{
    BeginIntraday({ "2012-03-05 09:30", "2012-03-05 09:31" }, 0);
    series.symbol = "@ES";
    MenuState state = ComputeMenuState(session);
    EXPECT_TRUE(state.changeTickValues);
    EXPECT_TRUE(state.daySkips);
    series.symbol = "ES@";
    EXPECT_FALSE(ComputeMenuState(session).changeTickValues);
}

TEST_F(MenuStateTest, WhileALoadReplacesTheBarsNothingThatNeedsThemIsOffered)
{
    Begin(DailyCloses({ 10, 11, 12 }), 1);
    series.loadState = PriceSeries::LoadState::LoadingFile;
    const MenuState state = ComputeMenuState(session);
    EXPECT_FALSE(state.setOpenPoint);
    EXPECT_FALSE(state.setAlarms);
    // The load state is put back to Idle before the test ends.
    series.loadState = PriceSeries::LoadState::Idle;
}

} // namespace
} // namespace tickvane::test
