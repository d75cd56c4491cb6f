/*
 * Tests how OfferedMethodAction picks the method button's offer from MethodResults, the series and
 * the short-selling flag, and how TakeMethodOffer carries that offer out through the account. The
 * fixture builds either an intraday series with one complete week or a daily series with one
 * Veruzi mark, and each test then flips one switch or the position state before asking again. An
 * offer is a value made from the state at the time it is made, so taking it checks that state
 * again and trades nothing once the offer no longer fits.
 */
#include "core/method/method_offer.h"
#include "core/method/sorvik_settings.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::TradingTest;

// The method button's offer and what taking it does. Intraday: a complete week with pivot 100
// and width 1 (weekly ladder levels 99, 100, 101 …, side lines 0.2 away). Daily: a long Veruzi
// mark on the first bar (low 95, high 105); the current bar closes at 101.
class MethodOfferTest : public TradingTest {
protected:
    // Loads one timed bar whose four prices all equal close, sets the WP20 switch, and replaces
    // results.weeks with two period rows, one complete week. The ladder those rows give is the one
    // the class comment describes.
    void Intraday(float close, bool wp20 = true)
    {
        Load({ Bar("2024-03-11 10:00", close, close, close, close) }, 0);
        series.hasTime = true;
        series.methodSettings[SorvikSettings::WP20] = wp20 ? 1 : 0;
        results.weeks.periods = { { 98, 103, 99, 0, 0 }, { 0, 0, 0, 1, 2 } };
        results.weeks.completeCount = 1;
    }
    // Two daily bars with bar 1 current. The single mark stands for the long mark on the first
    // bar, so its low of 95 is the stop a Veruzi offer carries.
    void Daily(bool veruzi = true)
    {
        Load({ Bar("2024-03-11", 100, 105, 95, 102), Bar("2024-03-12", 90, 110, 88, 101) }, 1);
        series.methodSettings[SorvikSettings::Veruzi] = veruzi ? 1 : 0;
        results.veruziMarks = { { 0, 0 } };
    }
    // The offer is worked out again on every call, so a test can call this after trading and see
    // the offer change.
    MethodOffer Offer(bool shorting = true) const { return OfferedMethodAction(results, series, shorting); }

    // Intraday and Daily rebuild these results, so tests must call a helper before editing them.
    MethodResults results;
};

struct WeeklyCase {
    const char* name;
    float close;
    bool shorting;
    MethodAction action;
    PositionSide opened;
    float point1;
    float point2;
};

class WeeklyOffer : public MethodOfferTest, public ::testing::WithParamInterface<WeeklyCase> { };

TEST_P(WeeklyOffer, OpensTheLaddersSideWithBothStops)
{
    const WeeklyCase& c = GetParam();
    // With stopLoss at 0 the expected close points are the ones the offer sets, checked below.
    settings.stopLoss = 0;
    Intraday(c.close);
    const MethodOffer offer = Offer(c.shorting);
    ASSERT_EQ(offer.action, c.action);
    // A None offer has an empty label, and taking it returns false without opening anything.
    if (c.action == MethodAction::None) {
        EXPECT_STREQ(offer.label, "");
        EXPECT_FALSE(TakeMethodOffer(account, offer));
        EXPECT_FALSE(HasOpenPosition(series));
        return;
    }
    EXPECT_STREQ(offer.label, "Open\r\nWP/20");
    ASSERT_TRUE(TakeMethodOffer(account, offer));
    EXPECT_EQ(PositionSideOf(series), c.opened);
    EXPECT_NEAR(series.closePoint1, c.point1, 1e-4);
    EXPECT_NEAR(series.closePoint2, c.point2, 1e-4);
    // Once a position is open the weekly offer is gone, so pressing the button twice cannot open a
    // second position.
    EXPECT_EQ(Offer(c.shorting).action, MethodAction::None) << "no second offer while the position is open";
}

// Side lines sit 0.2 from the pivot of 100. A close of 100.5 is above the upper line at 100.2, so
// the offer buys with points 100.8 and 100.2. A close of 100.1 lies between 100 and 100.2, so the
// offer shorts with points 100.2 and 100. Without short selling that close gets no offer, but a
// buy is still offered.
INSTANTIATE_TEST_SUITE_P(Cases, WeeklyOffer,
    ::testing::Values(WeeklyCase { "AboveTheSideLineBuys", 100.5f, true, MethodAction::OpenWeekly,
                          PositionSide::Long, 100.8f, 100.2f },
        WeeklyCase { "InsideTheUpperSideLineShorts", 100.1f, true, MethodAction::OpenWeekly,
            PositionSide::Short, 100.2f, 100 },
        WeeklyCase {
            "NoShortWithoutShortSelling", 100.1f, false, MethodAction::None, PositionSide::None, 0, 0 },
        WeeklyCase { "BuyWithoutShortSellingToo", 100.5f, false, MethodAction::OpenWeekly, PositionSide::Long,
            100.8f, 100.2f }),
    [](const auto& info) { return info.param.name; });

// Each block reloads through Intraday and then removes one requirement: the WP20 switch, a
// complete week, or any bars. The last block turns on the daily Veruzi switch with a mark on
// intraday data.
TEST_F(MethodOfferTest, NoWeeklyOfferWithoutTheSwitchAWeekOrBars)
{
    Intraday(100.5f, false);
    EXPECT_EQ(Offer().action, MethodAction::None);
    Intraday(100.5f);
    results.weeks.completeCount = 0;
    EXPECT_EQ(Offer().action, MethodAction::None);
    Intraday(100.5f);
    series.bars.clear();
    EXPECT_EQ(Offer().action, MethodAction::None);
    // The daily switch does nothing for intraday data.
    Intraday(100.5f, false);
    series.methodSettings[SorvikSettings::Veruzi] = 1;
    results.veruziMarks = { { 0, 0 } };
    EXPECT_EQ(Offer().action, MethodAction::None);
}

// A Veruzi offer appears only while a position is open and the stop is not already at the mark's
// low. Taking it sets the first point to 95 above the trade, clears the second point, and trades
// nothing. Moving the point to 90 brings the offer back.
TEST_F(MethodOfferTest, VeruziSetsTheStopOfAnOpenPositionOnce)
{
    Daily();
    EXPECT_EQ(Offer().action, MethodAction::None) << "nothing to protect without a position";
    settings.stopLoss = 0;
    account.Buy(101);
    ASSERT_TRUE(HasOpenPosition(series));
    const MethodOffer offer = Offer();
    ASSERT_EQ(offer.action, MethodAction::SetVeruziStop);
    EXPECT_STREQ(offer.label, "Set\r\nVeruzi");
    ASSERT_TRUE(TakeMethodOffer(account, offer));
    EXPECT_FLOAT_EQ(series.closePoint1, 95); // the long mark's low
    EXPECT_EQ(series.closePoint2, 0);
    EXPECT_TRUE(series.closePoint1Above);
    EXPECT_EQ(PositionSideOf(series), PositionSide::Long) << "setting the stop trades nothing";
    EXPECT_EQ(Offer().action, MethodAction::None) << "offered only while the stop is elsewhere";
    series.closePoint1 = 90;
    EXPECT_EQ(Offer().action, MethodAction::SetVeruziStop);
}

TEST_F(MethodOfferTest, NoVeruziOfferWithoutMarksOrTheSwitch)
{
    settings.stopLoss = 0;
    Daily(false);
    account.Buy(101);
    EXPECT_EQ(Offer().action, MethodAction::None);
    series.methodSettings[SorvikSettings::Veruzi] = 1;
    results.veruziMarks.clear();
    EXPECT_EQ(Offer().action, MethodAction::None);
}

// The offer is made while flat, then a buy makes it stale, and the trade count must not change.
TEST_F(MethodOfferTest, AnOfferGoneStaleTradesNothing)
{
    settings.stopLoss = 0;
    Intraday(100.5f);
    const MethodOffer offer = Offer();
    account.Buy(100.5f);
    const size_t trades = series.trades.size();
    EXPECT_FALSE(TakeMethodOffer(account, offer)) << "a position opened meanwhile";
    EXPECT_EQ(series.trades.size(), trades);
    Daily();
    // Clearing trades removes the position bought in the intraday part, so the hand-built stop
    // offer has nothing to protect.
    series.trades.clear();
    MethodOffer stop;
    stop.action = MethodAction::SetVeruziStop;
    stop.stops.first = 95;
    EXPECT_FALSE(TakeMethodOffer(account, stop)) << "no position to protect";
    EXPECT_EQ(series.closePoint1, 0);
}

} // namespace
} // namespace tickvane
