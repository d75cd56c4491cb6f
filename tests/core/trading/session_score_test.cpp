/*
 * Checks how ScoreSession turns a series' closed trades, final cash and buy-and-hold price into a
 * SessionScore, and how FinalGainLine prints that score. Each test loads bars through the
 * TradingTest fixture, sets series fields by hand, then scores. The hide cases run one setup once
 * for each market kind and for the setting turned off.
 */
#include "core/trading/session_score.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::DailyCloses;
using test::TradingTest;

// Builds a trade with only open, close, quantity and close time set. The second test relies on a
// close time of 0 marking a trade that is still open, which is left out of every count.
TradeRecord Trade(float open, float close, int32_t quantity, int32_t closeTime = 1)
{
    return { 0, closeTime, 1, 1, open, close, quantity, 0 };
}

TEST_F(TradingTest, ScoreCountsTradesAndAveragesByGroup)
{
    Load(DailyCloses({ 100, 110 }), 1, 10000);
    series.trades = {
        Trade(100, 110, 10), // +10 %
        Trade(100, 95, 10), // −5 %
        Trade(100, 90, -10), // short that fell: +10 %
        Trade(50, 52, 10), // +4 %
    };
    // Start cash is 10000, so 11000 gives the 10 % gain. The wins +10, +10 and +4 average 8, and
    // all four trades average 19 / 4 = 4.75.
    series.cash = 11000;
    series.buyHoldPrice = 100;
    const SessionScore score = ScoreSession(series, true);
    EXPECT_FLOAT_EQ(score.gainPercent, 10);
    EXPECT_EQ(score.trades, 4);
    EXPECT_EQ(score.losingTrades, 1);
    ASSERT_TRUE(score.avgLossPercent && score.avgWinPercent && score.avgTradePercent);
    EXPECT_FLOAT_EQ(*score.avgLossPercent, -5);
    EXPECT_FLOAT_EQ(*score.avgWinPercent, 8);
    EXPECT_FLOAT_EQ(*score.avgTradePercent, 4.75f);
    EXPECT_FLOAT_EQ(score.buyHoldPercent, 10);
    EXPECT_FALSE(score.hideBuyHold);
    EXPECT_EQ(FinalGainLine(score), "Final gain: 10.00% BuyNHold: 10.00%");
}

TEST_F(TradingTest, AnEmptyGroupHasNoAverage)
{
    Load(DailyCloses({ 100 }), 0, 10000);
    series.trades = { Trade(100, 120, 10), Trade(100, 0, 10, 0) }; // the open one does not count
    SessionScore score = ScoreSession(series, true);
    EXPECT_EQ(score.trades, 1);
    EXPECT_EQ(score.losingTrades, 0);
    EXPECT_FALSE(score.avgLossPercent.has_value());
    EXPECT_FLOAT_EQ(score.avgWinPercent.value_or(0), 20);

    // With no trades left, every average is empty and the expected gain is 0, since cash keeps the
    // value the fixture loaded.
    series.trades.clear();
    score = ScoreSession(series, true);
    EXPECT_EQ(score.trades, 0);
    EXPECT_FALSE(score.avgTradePercent.has_value());
    EXPECT_FALSE(score.avgWinPercent.has_value());
    EXPECT_FLOAT_EQ(score.gainPercent, 0);
}

struct HideCase {
    const char* name;
    bool intraday;
    bool forex;
    bool futures;
    bool showBuyAndHold;
    bool hidden;
};

class HideBuyHoldTest : public TradingTest, public ::testing::WithParamInterface<HideCase> { };

TEST_P(HideBuyHoldTest, HidesWhereItMeansNothing)
{
    const HideCase& c = GetParam();
    Load(DailyCloses({ 100 }), 0, 10000);
    series.hasTime = c.intraday;
    series.isForex = c.forex;
    series.isFutures = c.futures;
    // Cash of 9000 against 10000 gives −10 %. Only the plain daily stock with the setting on keeps
    // the BuyNHold part of the line.
    series.cash = 9000;
    const SessionScore score = ScoreSession(series, c.showBuyAndHold);
    EXPECT_EQ(score.hideBuyHold, c.hidden);
    EXPECT_EQ(FinalGainLine(score), c.hidden ? "Final gain: -10.00%" : "Final gain: -10.00% BuyNHold: 0.00%");
}

INSTANTIATE_TEST_SUITE_P(Cases, HideBuyHoldTest,
    ::testing::Values(HideCase { "DailyStock", false, false, false, true, false },
        HideCase { "Intraday", true, false, false, true, true },
        HideCase { "Forex", false, true, false, true, true },
        HideCase { "Futures", false, false, true, true, true },
        HideCase { "SettingOff", false, false, false, false, true }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
