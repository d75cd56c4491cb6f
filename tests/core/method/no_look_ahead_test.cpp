#include "core/data/price_series.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "method_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace tickvane {
namespace {

using F = SorvikSettings::Field;

// Changes every bar after `current` — prices and times, keeping the series ascending — and every
// tick-index bar after the current bar's moment. The new bars reach far beyond every price seen, so
// that any comparison with them comes out differently. While the current bar is shown only to its
// open, the rest of it (and of the tick index's bar of that moment) changes too.
void RewriteTheFuture(PriceSeries& series, unsigned seed)
{
    if (series.revealedOpen != 0) {
        PriceBar& bar = series.bars[static_cast<size_t>(series.current)];
        bar = test::Bar(bar.time, bar.open, -1e6, 1e6, 777);
        for (PriceBar& tick : series.bars2)
            if (tick.time == bar.time)
                tick = test::Bar(tick.time, tick.open, -1e6, 1e6, -777);
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> price(-1000, 1000);
    std::uniform_int_distribution<int> gap(1, 5000);
    const auto scramble = [&](std::vector<PriceBar>& bars, size_t from) {
        DateValue time = from > 0 ? bars[from - 1].time : 0;
        for (size_t i = from; i < bars.size(); ++i) {
            time += gap(random);
            bars[i] = test::Bar(time, price(random), -1e6, 1e6, price(random));
        }
    };
    const size_t next = static_cast<size_t>(series.current) + 1;
    const DateValue now = series.bars[next - 1].time;
    scramble(series.bars, next);
    size_t tick = 0;
    while (tick < series.bars2.size() && series.bars2[tick].time <= now)
        ++tick;
    scramble(series.bars2, tick);
}

enum class Shown { Whole, OpenOnly };

struct LookAheadCase {
    const char* name;
    bool intraday;
    std::vector<F> switches;
    std::vector<const char*> steps; // intraday: local moments; daily: bar numbers
    Shown current = Shown::Whole; // how much of the current bar is shown
};

void PrintTo(const LookAheadCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoLookAhead : public test::NewYorkTime, public testing::WithParamInterface<LookAheadCase> {
protected:
    void SetUp() override
    {
        const LookAheadCase& c = GetParam();
        series.hasTime = c.intraday;
        series.isFutures = true;
        series.tickSize = 0.01f;
        for (F field : c.switches)
            series.methodSettings[field] = 1;
        series.methodSettings[F::AttkRate] = 20;
        inputs.skipAfterHours = true;
        Load();
    }

    // Fresh bars (and tick-index bars for intraday data).
    void Load()
    {
        if (GetParam().intraday) {
            series.bars = test::RandomIntraday(7, 8);
            series.bars2 = test::RandomTicks(series.bars, 11);
            series.symbol2 = TickIndexSymbol;
        } else {
            series.bars = test::RandomDaily(5, 1500);
        }
    }

    int32_t Step(const char* step) const
    {
        return GetParam().intraday ? test::IndexAt(series.bars, step) : std::atoi(step);
    }

    PriceSeries series;
    MethodInputs inputs;
};

TEST_P(NoLookAhead, ListsAtABarDoNotDependOnTheBarsAfterIt)
{
    // The named moments, and every 23rd bar besides.
    std::vector<int32_t> steps;
    for (const char* step : GetParam().steps)
        steps.push_back(Step(step));
    for (int32_t n = 0; n + 1 < static_cast<int32_t>(series.bars.size()); n += 23)
        steps.push_back(n);

    for (int32_t step : steps) {
        ASSERT_GE(step, 0);
        Load();
        series.current = step;
        if (GetParam().current == Shown::OpenOnly)
            series.revealedOpen = series.bars[static_cast<size_t>(step)].open;
        test::RecordingSoundPlayer player;
        MethodOverlay overlay(&player);
        overlay.Recompute(series, inputs);
        const MethodResults seen = overlay.Results();
        const auto played = player.played;
        // One brought to the bar step by step, which resumes its walks before the bar.
        MethodOverlay stepped;
        const PriceBar current = series.bars[static_cast<size_t>(step)];
        const float revealed = series.revealedOpen;
        series.revealedOpen = 0;
        for (int32_t n = std::max(0, step - 30); n <= step; ++n) {
            series.current = n;
            if (n == step)
                series.revealedOpen = revealed;
            stepped.Recompute(series, inputs);
        }
        ASSERT_EQ(series.bars[static_cast<size_t>(step)], current);

        RewriteTheFuture(series, static_cast<unsigned>(step));
        MethodOverlay again;
        again.Recompute(series, inputs);
        ASSERT_TRUE(seen == again.Results()) << "bar " << step;
        // The same overlays recomputed over the rewritten future keep their lists too.
        overlay.Recompute(series, inputs);
        ASSERT_TRUE(seen == overlay.Results()) << "bar " << step;
        stepped.Recompute(series, inputs);
        ASSERT_TRUE(seen == stepped.Results()) << "bar " << step << ", stepped";
        EXPECT_EQ(player.played, played) << "no sound twice for one bar";
    }
}

// What each case must have produced somewhere, so that the comparison above is not one of empty
// lists.
TEST_P(NoLookAhead, TheListsCompared)
{
    const LookAheadCase& c = GetParam();
    series.current = Step(c.steps.back());
    MethodOverlay overlay;
    overlay.Recompute(series, inputs);
    const MethodResults& r = overlay.Results();
    if (!c.intraday) {
        EXPECT_FALSE(r.position.empty());
        EXPECT_FALSE(r.r3Bands.empty());
        EXPECT_FALSE(r.months.periods.empty());
        EXPECT_FALSE(r.quarters.periods.empty());
        EXPECT_FALSE(r.halfYearRanges.empty());
        EXPECT_FALSE(r.veruziMarks.empty());
        EXPECT_FALSE(r.switchBladeMarks.empty());
        EXPECT_FALSE(r.attackLines.empty());
        return;
    }
    EXPECT_GE(r.days.size(), 7u);
    EXPECT_FALSE(r.days.back().attacks.empty());
    EXPECT_FALSE(r.weeks.periods.empty());
    EXPECT_FALSE(r.r3Bands.empty());
    EXPECT_FALSE(r.powerPlay.empty());
    EXPECT_FALSE(r.stabilityPoints.empty());
    EXPECT_FALSE(r.zones.empty());
    EXPECT_FALSE(r.pdscTrades.empty());
    if (series.methodSettings.On(F::DeriZ)) {
        EXPECT_FALSE(r.deriZMarks.empty());
        EXPECT_FALSE(r.dirUzavPairs.empty());
    } else {
        EXPECT_FALSE(r.rovarudaMarks.empty());
    }
}

const std::vector<F> Intraday { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD,
    F::VeruziIntra, F::Wall, F::Zone, F::PowerPlay, F::UltraStability, F::DeriZ };
std::vector<F> WithRovaruda()
{
    std::vector<F> switches = Intraday;
    switches.back() = F::Rovaruda;
    return switches;
}
const std::vector<F> Daily { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade,
    F::MacAttack };

INSTANTIATE_TEST_SUITE_P(Method, NoLookAhead,
    testing::Values(LookAheadCase { "IntradayWithDeriZ", true, Intraday,
                        { "2024-03-06 09:35", "2024-03-11 12:00", "2024-03-12 15:55", "2024-03-13 16:10",
                            "2024-03-13 15:56" } },
        LookAheadCase { "IntradayWithRovaruda", true, WithRovaruda(),
            { "2024-03-08 11:11", "2024-03-12 09:40", "2024-03-13 15:56" } },
        LookAheadCase { "IntradayAtTheOpen", true, Intraday, { "2024-03-12 15:55", "2024-03-13 10:12" },
            Shown::OpenOnly },
        LookAheadCase { "Daily", false, Daily, { "25", "700", "1200", "1498" } },
        LookAheadCase { "DailyAtTheOpen", false, Daily, { "700", "1498" }, Shown::OpenOnly }),
    test::CaseName<LookAheadCase>);

} // namespace
} // namespace tickvane
