/*
 * Checks the three averaging blocks: the simple average of closes, the exponential average of
 * closes and the exponential average of a list. One test traces where each simple entry sits and
 * what is stored past its count. A parameterized table pins the count each block returns for short
 * input and non-positive periods. Two long runs compare every stored entry exactly with a
 * double-precision recomputation that rounds to float at each step.
 */
#include "core/chart/averages.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tickvane {
namespace {

// With c the current bar and n the period, entries are the windows ending at bars n … c. The count
// c − n covers those up to c − 1, and the window ending at c is stored one past the count, so c =
// 4, n = 2 gives count 2.
TEST(SimpleAverage, LineAtABarIsTheMeanOfTheClosesBeforeIt)
{
    // n = 2, closes 10 … 50 on bars 0-4, c = 4.
    const std::vector<float> closes { 10, 20, 30, 40, 50 };
    const IndicatorList list = SimpleAverageOfCloses(closes, 2);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list[0], (IndicatorPoint { 25, 2 })); // bars 1-2, drawn at bar 3
    EXPECT_EQ(list[1], (IndicatorPoint { 35, 3 })); // bars 2-3, drawn at bar 4 (the current bar)
    // The current bar's own mean is written past the count.
    ASSERT_GE(list.points.size(), 3u);
    EXPECT_EQ(list.points[2], (IndicatorPoint { 45, 4 }));

    // With c < n + 2 there are fewer than 2 entries and no line.
    EXPECT_EQ(SimpleAverageOfCloses(std::vector<float> { 10, 20, 30, 40 }, 2).count, 1);
}

// One row of the emptiness table: which block runs, how many rising values it gets, the period,
// and the count the block must leave.
struct EmptinessCase {
    std::string name;
    enum Block { Simple, ExponentialOfCloses, ExponentialOfList } block;
    int entries; // closes (bars 0 … c) or list entries
    int period;
    int expectedCount;
};

// Lets gtest print a case by its name in test names and failure messages.
void PrintTo(const EmptinessCase& c, std::ostream* os)
{
    *os << c.name;
}

class AverageEmptiness : public testing::TestWithParam<EmptinessCase> { };

// The values are 10, 11, 12 … so every block gets distinct inputs. The output list starts with
// five entries, so an expected count of 0 also proves the block resets a list it leaves empty.
TEST_P(AverageEmptiness, CountsWhatTheBlockPromises)
{
    const EmptinessCase& c = GetParam();
    std::vector<float> values;
    for (int i = 0; i < c.entries; ++i)
        values.push_back(10.0f + static_cast<float>(i));
    IndicatorList out;
    out.SetSize(5); // a list that held something before
    switch (c.block) {
    case EmptinessCase::Simple:
        SimpleAverageOfCloses(values, c.period, out);
        break;
    case EmptinessCase::ExponentialOfCloses:
        ExponentialAverageOfCloses(values, c.period, out);
        break;
    case EmptinessCase::ExponentialOfList:
        ExponentialAverageOfList(values, c.period, out);
        break;
    }
    EXPECT_EQ(out.count, c.expectedCount);
}

// With c = entries − 1, the simple block gives c − n, so 7 values with n = 5 give 1 and 6 values
// give 0. The exponential block of closes gives c + 1 once c ≥ n, so 6 values with n = 5 give 6
// and 5 values give 0. The list block needs three entries and then returns all of them.
INSTANTIATE_TEST_SUITE_P(Blocks, AverageEmptiness,
    testing::Values(EmptinessCase { "SimplePeriodZero", EmptinessCase::Simple, 10, 0, 0 },
        EmptinessCase { "SimpleNegativePeriod", EmptinessCase::Simple, 10, -3, 0 },
        EmptinessCase { "SimpleCurrentBelowPeriod", EmptinessCase::Simple, 5, 5, 0 }, // c = 4 < 5
        EmptinessCase { "SimpleCurrentEqualsPeriod", EmptinessCase::Simple, 6, 5, 0 }, // c − n = 0
        EmptinessCase { "SimpleOneEntry", EmptinessCase::Simple, 7, 5, 1 },
        EmptinessCase { "ExponentialPeriodZero", EmptinessCase::ExponentialOfCloses, 10, 0, 0 },
        EmptinessCase { "ExponentialCurrentBelowPeriod", EmptinessCase::ExponentialOfCloses, 5, 5, 0 },
        EmptinessCase { "ExponentialCurrentEqualsPeriod", EmptinessCase::ExponentialOfCloses, 6, 5, 6 },
        // Period 1 with c = 1: two entries; the three-entry minimum is the smoothed lists' rule.
        EmptinessCase { "ExponentialPeriodOneOfTwoCloses", EmptinessCase::ExponentialOfCloses, 2, 1, 2 },
        EmptinessCase { "ExponentialPeriodOneOfOneClose", EmptinessCase::ExponentialOfCloses, 1, 1, 0 },
        EmptinessCase { "ListOfTwoEntries", EmptinessCase::ExponentialOfList, 2, 3, 0 },
        EmptinessCase { "ListOfThreeEntries", EmptinessCase::ExponentialOfList, 3, 3, 3 },
        EmptinessCase { "ListPeriodZero", EmptinessCase::ExponentialOfList, 10, 0, 0 }),
    [](const auto& info) { return info.param.name; });

// The period sets α = 2 / (n + 1), 0.5 for n = 3, and the first entry is the first close: 10, then
// 20·0.5 + 10·0.5 = 15, 30·0.5 + 15·0.5 = 22.5 and 40·0.5 + 22.5·0.5 = 31.25. These entries carry
// bar −1 rather than a bar number.
TEST(ExponentialAverage, SeedsWithTheFirstValueAndStoresEachStepAsFloat)
{
    const std::vector<float> closes { 10, 20, 30, 40 };
    IndicatorList list;
    ExponentialAverageOfCloses(closes, 3, list); // α = 0.5
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list[0].value, 10);
    EXPECT_EQ(list[1].value, 15);
    EXPECT_EQ(list[2].value, 22.5);
    EXPECT_EQ(list[3].value, 31.25);
    EXPECT_EQ(list[3].bar, -1);

    // Over a long run every step must start from the stored float of the step before.
    std::vector<float> walk;
    for (int i = 0; i < 500; ++i)
        walk.push_back(40.0f + static_cast<float>((i * 37) % 101) / 7.0f);
    ExponentialAverageOfCloses(walk, 7, list);
    // α = 2 / (7 + 1) = 0.25. The expected value is rounded to float after every step, so exact
    // equality over 500 steps holds only if the block also carries the stored float, not a double,
    // into the next step.
    const double alpha = 2.0 / 8.0;
    float expected = walk[0];
    for (int b = 1; b < 500; ++b) {
        expected = static_cast<float>(walk[static_cast<size_t>(b)] * alpha + expected * (1.0 - alpha));
        ASSERT_EQ(list[b].value, expected) << "bar " << b;
    }
}

// Period 20 at current bar 299 gives count 279, yet the loop checks the windows ending at bars 20
// … 299, so the entry stored past the count is checked too. Each window's twenty closes are summed
// afresh in double and the mean is rounded to float, so a sliding sum that drifts shows as an
// exact mismatch.
TEST(SimpleAverage, SlidingSumGivesTheSameMeansAsSummingEachWindow)
{
    std::vector<float> closes;
    for (int i = 0; i < 300; ++i)
        closes.push_back(static_cast<float>(2000 + (i * 7919) % 613) / 100.0f);
    const IndicatorList list = SimpleAverageOfCloses(closes, 20);
    ASSERT_EQ(list.count, 299 - 20);
    for (int32_t bar = 20; bar <= 299; ++bar) {
        double sum = 0;
        for (int32_t j = bar - 19; j <= bar; ++j)
            sum += closes[static_cast<size_t>(j)];
        const IndicatorPoint& point = list.points[static_cast<size_t>(bar - 20)];
        ASSERT_EQ(point.value, static_cast<float>(sum / 20)) << "bar " << bar;
        ASSERT_EQ(point.bar, bar);
    }
}

} // namespace
} // namespace tickvane
