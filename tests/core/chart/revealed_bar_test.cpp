// While the current bar is shown only in part (its open, or up to a mid-day price), the indicators
// see only that part; once it is shown whole they see all of it.

#include "chart_test_bars.h"
#include "core/chart/chart_indicators.h"
#include "core/chart/revealed_bar.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tickvane {
namespace {

using test::EverythingOn;
using test::ExpectSameResults;
using test::TestSeries;
using test::WalkBars;

TEST(RevealedBar, OpenOnlyOrUpToTheMidDayPrice)
{
    TestSeries s({ { 100, 10, 9, 12, 11, 500 } }, 0);
    EXPECT_EQ(RevealedBar(s.series), (PriceBar { 100, 10, 9, 12, 11, 500 }));
    s.series.revealedOpen = 10;
    EXPECT_EQ(RevealedBar(s.series), (PriceBar { 100, 10, 10, 10, 10, 500 }));
    s.series.revealedOpen = 0;
    s.series.midDayPrice = 9.5f;
    EXPECT_EQ(RevealedBar(s.series), (PriceBar { 100, 10, 9.5f, 10, 9.5f, 500 }));
    s.series.midDayPrice = 11.5f;
    EXPECT_EQ(RevealedBar(s.series), (PriceBar { 100, 10, 10, 11.5f, 11.5f, 500 }));
}

struct PartCase {
    std::string name;
    bool midDay;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownInPart : public testing::TestWithParam<PartCase> { };

// The lists of a history whose bar `current` is replaced by what is shown of it.
IndicatorResults AsShown(std::vector<PriceBar> bars, int32_t current, const PriceBar& shown)
{
    bars[static_cast<size_t>(current)] = shown;
    TestSeries s(bars, current);
    ChartIndicators indicators;
    indicators.RecalculateIndicators(s.series, EverythingOn());
    return indicators.Results();
}

TEST_P(ShownInPart, ListsSeeOnlyWhatIsShownThenTheWholeBar)
{
    const std::vector<PriceBar> bars = WalkBars(400, 41);
    TestSeries s(bars, 100);
    ChartIndicators indicators;
    for (int32_t current = 100; current <= 220; ++current) {
        s.series.current = current;
        const PriceBar& bar = bars[static_cast<size_t>(current)];
        // First the part, as trading at the open or a mid-day alert shows it.
        if (GetParam().midDay)
            s.series.midDayPrice = bar.low + (bar.high - bar.low) / 3;
        else
            s.series.revealedOpen = bar.open;
        ASSERT_TRUE(indicators.RecalculateIndicators(s.series, EverythingOn()));
        ExpectSameResults(indicators.Results(), AsShown(bars, current, RevealedBar(s.series)),
            "part of bar " + std::to_string(current));
        if (HasFatalFailure())
            return;
        // Then the whole bar.
        s.series.revealedOpen = 0;
        s.series.midDayPrice = 0;
        ASSERT_TRUE(indicators.RecalculateIndicators(s.series, EverythingOn()));
        if (current % 20 == 0)
            ExpectSameResults(
                indicators.Results(), AsShown(bars, current, bar), "bar " + std::to_string(current));
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, ShownInPart,
    testing::Values(PartCase { "OpenOnly", false }, PartCase { "UpToMidDay", true }),
    [](const auto& info) { return info.param.name; });

TEST(ShownInPart, TheHiddenPartOfTheCurrentBarReachesNoList)
{
    std::vector<PriceBar> bars = WalkBars(300, 42);
    TestSeries s(bars, 250);
    s.series.revealedOpen = bars[250].open;
    ChartIndicators indicators;
    indicators.RecalculateIndicators(s.series, EverythingOn());
    const IndicatorResults before = indicators.Results();
    PriceBar& hidden = s.series.bars[250];
    hidden.high *= 2;
    hidden.low /= 2;
    hidden.close = hidden.high;
    indicators.RecalculateIndicators(s.series, EverythingOn());
    ExpectSameResults(before, indicators.Results(), "hidden part changed");
}

} // namespace
} // namespace tickvane
