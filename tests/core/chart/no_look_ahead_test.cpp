// A session stepped to bar N, recomputed, then every bar after N changed (prices and times) and
// recomputed again: nothing the chart shows may change, since nothing after the current bar may
// reach it.

#include "chart_test_bars.h"
#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicators.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tickvane {
namespace {

using test::EverythingOn;
using test::ExpectSameResults;
using test::TestSeries;
using test::WalkBars;

struct LookAheadCase {
    std::string name;
    int32_t stepTo;
    bool withView;
    const char* symbol = "";
};

void PrintTo(const LookAheadCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoLookAhead : public testing::TestWithParam<LookAheadCase> { };

std::optional<ViewLimits> ViewFor(const PriceSeries& series, bool withView)
{
    if (!withView)
        return std::nullopt;
    // The newest bar at the right edge, as after a step.
    return test::GeometryAt(series.current, static_cast<int32_t>(series.bars.size())).Limits();
}

// Everything after bar n becomes something else: other prices (some negative), other times.
void RewriteFuture(std::vector<PriceBar>& bars, int32_t n)
{
    for (size_t b = static_cast<size_t>(n) + 1; b < bars.size(); ++b) {
        PriceBar& bar = bars[b];
        bar.time += 7 * 86'400 + static_cast<int32_t>(b);
        bar.open = bar.open * 3 + 1;
        bar.high = bar.high * 5 + static_cast<float>(b % 7);
        bar.low = b % 11 == 0 ? -bar.low : bar.low / 4;
        bar.close = b % 2 ? bar.high : bar.low;
        bar.volume = bar.volume * 9 + 1;
    }
}

TEST_P(NoLookAhead, ChangingTheFutureChangesNoList)
{
    const LookAheadCase& c = GetParam();
    TestSeries s(WalkBars(600, 21), 0);
    s.series.symbol = c.symbol;
    IndicatorSettings settings = EverythingOn();
    if (*c.symbol)
        settings.exp1 = 1;
    ChartIndicators indicators;
    // Begin a few bars in and step as a session does.
    for (int32_t current = std::min(c.stepTo, 30); current <= c.stepTo; ++current) {
        s.series.current = current;
        ASSERT_TRUE(indicators.RecalculateIndicators(s.series, settings, ViewFor(s.series, c.withView)));
    }
    const IndicatorResults before = indicators.Results();

    RewriteFuture(s.series.bars, c.stepTo);
    ASSERT_TRUE(indicators.RecalculateIndicators(s.series, settings, ViewFor(s.series, c.withView)));
    ExpectSameResults(before, indicators.Results(), c.name + " after rewriting the future");

    if (!c.withView) {
        // And the same as for a history that simply ends at bar N.
        std::vector<PriceBar> past(s.series.bars.begin(), s.series.bars.begin() + c.stepTo + 1);
        TestSeries cut(past, c.stepTo);
        cut.series.symbol = c.symbol;
        ChartIndicators cutIndicators;
        cutIndicators.RecalculateIndicators(cut.series, settings);
        ExpectSameResults(before, cutIndicators.Results(), c.name + " against a history ending at N");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, NoLookAhead,
    testing::Values(LookAheadCase { "EarlyBarMostListsEmpty", 12, false },
        LookAheadCase { "Bar120", 120, false }, LookAheadCase { "Bar120InView", 120, true },
        LookAheadCase { "Bar333", 333, false }, LookAheadCase { "Bar333InView", 333, true },
        LookAheadCase { "LastBar", 599, false }, LookAheadCase { "TickIndexBar200", 200, false, "TICK.Z" }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
