// The simple averages and the bands are computed only where the chart can show them; what it
// shows must be the same as with everything computed.

#include "chart_test_bars.h"
#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicators.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tickvane {
namespace {

using test::EverythingOn;
using test::ExpectSameResults;
using test::TestSeries;
using test::WalkBars;

// One view to check: the width and zoom level handed to ScrollRangeFor, MetricsForZoom and
// GeometryAt, and a scroll fraction that sets how far back from the newest bars the view sits.
struct ViewCase {
    std::string name;
    int32_t width;
    int32_t zoom;
    double scrollFraction; // 1: newest bar at the right edge, 0: oldest bar at the left
};

// GoogleTest calls PrintTo to show a parameter in failure messages, so only the case name appears
// there, not its raw fields.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class ViewLimited : public testing::TestWithParam<ViewCase> { };

// Entries drawn between x = 0 and x = W, entry e being drawn at x(e + shift).
void ExpectSameWhereShown(const IndicatorList& limited, const IndicatorList& full,
    const ChartGeometry& geometry, int32_t shift, const std::string& name)
{
    ASSERT_EQ(limited.count, full.count) << name;
    // Counts the entries actually checked, so a view that misses every entry is reported rather
    // than passing with nothing compared.
    int shown = 0;
    for (int32_t e = 0; e < full.count; ++e) {
        const int64_t x = geometry.BarToX(e + shift);
        // An entry counts as shown up to one bar spacing past either edge, so bars cut by the edge
        // are checked as well.
        if (x < -geometry.zoom.spacing || x > geometry.width + geometry.zoom.spacing)
            continue;
        ++shown;
        // When neither run gave the entry a value, the entries are accepted even if their other
        // fields differ.
        const bool bothWithout = !HasValue(limited[e].value) && !HasValue(full[e].value);
        ASSERT_TRUE(bothWithout || limited[e] == full[e])
            << name << "[" << e << "] at x " << x << ": " << limited[e].value << " vs " << full[e].value;
    }
    EXPECT_GT(shown, 0) << name << ": nothing in view";
}

TEST_P(ViewLimited, ShowsTheSameValuesAsTheFullComputation)
{
    const ViewCase& c = GetParam();
    // 3000 bars with the current bar at 2500, so the 500 later bars lie beyond the current bar.
    const std::vector<PriceBar> bars = WalkBars(3000, 31);
    constexpr int32_t Current = 2500;
    IndicatorSettings settings = EverythingOn();
    // A 200-bar third average gives a large shift: its entry e is drawn at bar e + 201.
    settings.avg3 = 200;

    const int32_t barCount = static_cast<int32_t>(bars.size());
    const int32_t scrollable
        = ScrollRangeFor(c.width, 50, Current, MetricsForZoom(c.zoom, {}).spacing).maximum;
    // With scroll fraction 1 nothing is scrolled back; 0.6 of a maximum of 1000 bars goes back 400
    // bars, and 0 goes back the whole range.
    const auto back = static_cast<int32_t>(scrollable * (1 - c.scrollFraction));
    const ChartGeometry geometry = test::GeometryAt(Current, barCount, c.width, c.zoom, back);

    TestSeries full(bars, Current);
    ChartIndicators fullIndicators;
    // Without limits every entry is computed; this is the reference the limited runs must match.
    fullIndicators.RecalculateIndicators(full.series, settings);
    const IndicatorResults& f = fullIndicators.Results();

    // Once fresh, once after stepping up to the current bar in view of the newest bars.
    for (const bool stepped : { false, true }) {
        TestSeries limited(bars, Current);
        ChartIndicators limitedIndicators;
        if (stepped) {
            // Steps the current bar through the 40 bars before it, each run limited to the view at
            // the newest bars, so the final run has to be right even with results left from
            // earlier limited runs.
            for (int32_t current = Current - 40; current < Current; ++current) {
                limited.series.current = current;
                limitedIndicators.RecalculateIndicators(
                    limited.series, settings, test::GeometryAt(current, barCount, c.width, c.zoom).Limits());
            }
            limited.series.current = Current;
        }
        limitedIndicators.RecalculateIndicators(limited.series, settings, geometry.Limits());
        const IndicatorResults& l = limitedIndicators.Results();
        const std::string context = c.name + (stepped ? " stepped" : " fresh");
        // The shift is the period plus one: with avg1 of 10, entry 0 is drawn at bar 11.
        ExpectSameWhereShown(l.ma[0].list, f.ma[0].list, geometry, settings.avg1 + 1, context + " ma1");
        ExpectSameWhereShown(l.ma[2].list, f.ma[2].list, geometry, settings.avg3 + 1, context + " ma3");
        for (const auto& [name, limitedList, fullList] :
            { std::tuple { "bollUpper", &l.bollUpper, &f.bollUpper },
                { "bollMiddle", &l.bollMiddle, &f.bollMiddle }, { "bollLower", &l.bollLower, &f.bollLower } })
            ExpectSameWhereShown(
                *limitedList, *fullList, geometry, settings.bolPeriod + 1, context + " " + name);
        // The Keltner bands are shifted by one bar only, whatever their period.
        ExpectSameWhereShown(l.keltUpper, f.keltUpper, geometry, 1, context + " keltUpper");
        ExpectSameWhereShown(l.keltLower, f.keltLower, geometry, 1, context + " keltLower");

        // Everything else is computed in full either way.
        for (const auto& [limitedList, fullList] : { std::pair { &l.ma[1].list, &f.ma[1].list },
                 { &l.macd, &f.macd }, { &l.macdHist, &f.macdHist }, { &l.keltCentre, &f.keltCentre },
                 { &l.rsi, &f.rsi }, { &l.adx, &f.adx }, { &l.stoD, &f.stoD } }) {
            // These lists are compared entry by entry, with no regard to the view; only entries
            // the full run left without a value may differ.
            ASSERT_EQ(limitedList->count, fullList->count) << context;
            for (int32_t e = 0; e < fullList->count; ++e)
                ASSERT_TRUE((*limitedList)[e] == (*fullList)[e] || !HasValue((*fullList)[e].value))
                    << context;
        }
        // The swing points must match exactly as well.
        EXPECT_EQ(l.swings, f.swings) << context;
    }
}

// The cases cover the newest bars, the oldest bars, partial scrolls, a wide view and a narrow one,
// each at a different zoom; the case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Views, ViewLimited,
    testing::Values(ViewCase { "Zoom1AtEnd", 900, 1, 1.0 }, ViewCase { "Zoom2AtEnd", 900, 2, 1.0 },
        ViewCase { "Zoom3Scrolled", 900, 3, 0.6 }, ViewCase { "Zoom4Scrolled", 1600, 4, 0.97 },
        ViewCase { "Zoom1AtTheOldestBars", 900, 1, 0.0 }, ViewCase { "NarrowZoom4", 300, 4, 0.5 }),
    [](const auto& info) { return info.param.name; });

TEST(ViewLimited, BarsFarOutOfViewAreNotComputed)
{
    TestSeries s(WalkBars(3000, 32), 2500);
    ChartIndicators indicators;
    // The view is at the newest bars, so the oldest entries lie far to its left.
    indicators.RecalculateIndicators(s.series, EverythingOn(), test::GeometryAt(2500, 3000).Limits());
    const IndicatorResults& r = indicators.Results();
    // Bar 10 + 10 is 2480 bars left of the view: its entry was never written.
    EXPECT_EQ(r.ma[0].list[0], IndicatorPoint {});
    // The list still runs all the way to bar 2499; only the entries far to the left were left
    // unwritten.
    EXPECT_EQ(r.ma[0].list[r.ma[0].list.count - 1].bar, 2499);
}

} // namespace
} // namespace tickvane
