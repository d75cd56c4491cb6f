/*
 * Checks AlarmPoints, which holds two alarm prices set against a series. Check reports whether the
 * current bar crossed either of them. The fixture's Sounded helper sets the alarms at a first
 * close of 50. It then makes each following bar current in turn and collects the steps at which
 * Check returned true.
 */
#include "core/trading/alarm_points.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::TradingTest;

class AlarmPointsTest : public TradingTest {
protected:
    // Set at a close of 50, then each bar revealed in turn; the steps at which the alarm sounded.
    std::vector<int> Sounded(float first, float second, const std::vector<PriceBar>& next)
    {
        std::vector<PriceBar> bars { Bar("2012-03-05", 50, 50, 50, 50) };
        bars.insert(bars.end(), next.begin(), next.end());
        Load(bars, 0);
        alarms.Set(series, first, second);
        std::vector<int> steps;
        // The loop starts at 1 because bar 0 is where the alarms were set.
        for (int32_t i = 1; i < static_cast<int32_t>(bars.size()); ++i) {
            series.current = i;
            if (alarms.Check(series))
                steps.push_back(i);
        }
        return steps;
    }

    AlarmPoints alarms;
};

TEST_F(AlarmPointsTest, SoundsOncePerCrossing)
{
    struct Case {
        const char* name;
        float first, second;
        std::vector<PriceBar> next;
        std::vector<int> sounded;
    };
    // In the fourth case the alarm sounds at step 1 going up through 52. It stays silent at step 2
    // while the price is above, then sounds at step 3 coming back down and at step 4 going up
    // again. A price of 0 sets no alarm.
    const Case cases[] = {
        { "above, reached by a high", 52, 0,
            { Bar("2012-03-06", 50, 51, 49, 50), Bar("2012-03-07", 50, 52, 49, 51),
                Bar("2012-03-08", 51, 51.5F, 50.5F, 51) },
            { 2 } },
        { "below, reached by a low", 48, 0,
            { Bar("2012-03-06", 50, 51, 48, 49), Bar("2012-03-07", 49, 50, 49, 49.5F) }, { 1 } },
        { "a gap through it", 52, 0, { Bar("2012-03-06", 55, 56, 54, 55) }, { 1 } },
        { "again after coming back through", 52, 0,
            { Bar("2012-03-06", 51, 53, 51, 53), Bar("2012-03-07", 53, 54, 52.5F, 53),
                Bar("2012-03-08", 53, 53, 51, 51), Bar("2012-03-09", 51, 52.5F, 51, 52.5F) },
            { 1, 3, 4 } },
        { "either price, one sound per step", 52, 48,
            { Bar("2012-03-06", 50, 53, 47, 50), Bar("2012-03-07", 50, 51, 49, 50) }, { 1 } },
        { "none set", 0, 0, { Bar("2012-03-06", 0.5F, 100, 0.5F, 90) }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sounded(c.first, c.second, c.next), c.sounded);
    }
}

TEST_F(AlarmPointsTest, ASkipPastItCountsAsACrossing)
{
    Load({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 51, 51, 51, 51),
             Bar("2012-03-07", 54, 54, 53, 53.5F) },
        0);
    alarms.Set(series, 52, 0);
    // Several bars at once: only the last is looked at, and the price now stands beyond the alarm.
    series.current = 2;
    EXPECT_TRUE(alarms.Check(series));
    EXPECT_FLOAT_EQ(alarms.Price(1), 52) << "the price stays set";
    // Clear removes both prices, so the same bar no longer sounds.
    alarms.Clear();
    EXPECT_FALSE(alarms.Check(series));
    EXPECT_FLOAT_EQ(alarms.Price(1), 0);
}

} // namespace
} // namespace tickvane
