// An overlay brought along step by step, as holding the space bar does, must hold at every bar
// the lists an overlay computed from bar 0 holds: also with the current bar shown only to its open
// or to a mid-day price, after a step back, after a scroll, and when the series or the settings
// change underneath it.

#include "core/data/price_series.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "method_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tickvane {
namespace {

using F = SorvikSettings::Field;

// The names of the lists in which two results differ.
std::string Differences(const MethodResults& a, const MethodResults& b)
{
    std::ostringstream out;
    const auto check = [&](const char* name, bool same) {
        if (!same)
            out << ' ' << name;
    };
    check("days", a.days == b.days);
    check("pdscTrades", a.pdscTrades == b.pdscTrades);
    check("weeks", a.weeks == b.weeks);
    check("walls", a.walls == b.walls);
    check("edsFlags", a.edsFlags == b.edsFlags);
    check("powerPlay", a.powerPlay == b.powerPlay);
    check("stabilityPoints", a.stabilityPoints == b.stabilityPoints);
    check("zones", a.zones == b.zones);
    check("deriZMarks", a.deriZMarks == b.deriZMarks);
    check("rovarudaMarks", a.rovarudaMarks == b.rovarudaMarks);
    check("barColours", a.barColours == b.barColours);
    check("dirUzavPairs", a.dirUzavPairs == b.dirUzavPairs);
    check("preCloseNotice", a.preCloseNotice == b.preCloseNotice);
    check("position", a.position == b.position);
    check("months", a.months == b.months);
    check("quarters", a.quarters == b.quarters);
    check("halfYearRanges", a.halfYearRanges == b.halfYearRanges);
    check("switchBladeMarks", a.switchBladeMarks == b.switchBladeMarks);
    check("attackLines", a.attackLines == b.attackLines);
    check("r3Bands", a.r3Bands == b.r3Bands);
    check("veruziMarks", a.veruziMarks == b.veruziMarks);
    return out.str();
}

const std::vector<F> Intraday { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD,
    F::VeruziIntra, F::Wall, F::Zone, F::PowerPlay, F::UltraStability, F::DeriZ };
const std::vector<F> Daily { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade,
    F::MacAttack };

enum class Data { Intraday, IntradayRovaruda, Daily };

struct SteppingCase {
    const char* name;
    Data data;
    int32_t startMinute = 30; // of the session window
};

void PrintTo(const SteppingCase& c, std::ostream* out)
{
    *out << c.name;
}

class MethodStepping : public test::NewYorkTime, public testing::WithParamInterface<SteppingCase> {
protected:
    void SetUp() override
    {
        series.isFutures = true;
        series.tickSize = 0.01f;
        series.methodSettings[F::AttkRate] = 20;
        const Data data = GetParam().data;
        series.hasTime = data != Data::Daily;
        for (F field : data == Data::Daily ? Daily : Intraday)
            series.methodSettings[field] = 1;
        if (data == Data::IntradayRovaruda) {
            series.methodSettings[F::DeriZ] = 0;
            series.methodSettings[F::Rovaruda] = 1;
        }
        series.methodSettings[F::StartMinute] = GetParam().startMinute;
        Load(0);
        inputs.skipAfterHours = true;
    }

    void Load(unsigned seed)
    {
        if (series.hasTime) {
            series.bars = test::RandomIntraday(7 + seed, 6);
            // Prices on a grid of 0.1, so that equal highs and lows (walls, plateaus) turn up.
            for (PriceBar& bar : series.bars)
                for (float PriceBar::*price :
                    { &PriceBar::open, &PriceBar::low, &PriceBar::high, &PriceBar::close })
                    bar.*price = std::round(bar.*price * 10) / 10;
            series.bars2 = test::RandomTicks(series.bars, 11 + seed);
            series.symbol2 = TickIndexSymbol;
        } else {
            series.bars = test::RandomDaily(5 + seed, 1200);
        }
    }

    int32_t Last() const { return static_cast<int32_t>(series.bars.size()) - 1; }

    // The leftmost bar in view follows the current bar, as after a step at the right edge.
    void Follow(int32_t current)
    {
        series.current = current;
        inputs.firstVisibleBar = std::max(0, current - 250);
    }

    // Recomputes the stepped overlay and compares it with one computed from bar 0.
    void Check(const std::string& what)
    {
        stepped.Recompute(series, inputs);
        MethodOverlay fresh;
        fresh.Recompute(series, inputs);
        ASSERT_TRUE(stepped.Results() == fresh.Results())
            << what << " at bar " << series.current << ":" << Differences(stepped.Results(), fresh.Results());
    }

    // Steps from the current bar to `to`; at every bar the open and, on every fifth, a mid-day price
    // are shown first, and every seventh bar is stepped back once and on again.
    void StepTo(int32_t to)
    {
        for (int32_t n = series.current + 1; n <= to; ++n) {
            Follow(n);
            const PriceBar& bar = series.bars[static_cast<size_t>(n)];
            series.revealedOpen = bar.open;
            ASSERT_NO_FATAL_FAILURE(Check("open only"));
            series.revealedOpen = 0;
            if (n % 5 == 0) {
                series.midDayPrice = (bar.high + bar.low) / 2;
                ASSERT_NO_FATAL_FAILURE(Check("mid-day"));
                series.midDayPrice = 0;
            }
            ASSERT_NO_FATAL_FAILURE(Check("whole"));
            if (n % 7 == 0) {
                Follow(n - 1);
                ASSERT_NO_FATAL_FAILURE(Check("back one bar"));
                Follow(n);
                ASSERT_NO_FATAL_FAILURE(Check("on again"));
            }
        }
    }

    PriceSeries series;
    MethodInputs inputs;
    MethodOverlay stepped;
};

TEST_P(MethodStepping, EveryBarHoldsWhatAComputationFromBarZeroGives)
{
    Follow(0);
    ASSERT_NO_FATAL_FAILURE(Check("first bar"));
    ASSERT_NO_FATAL_FAILURE(StepTo(Last()));
    const MethodResults& r = stepped.Results();
    // The comparison was not one of empty lists.
    if (series.hasTime) {
        EXPECT_GE(r.days.size(), 5u);
        EXPECT_FALSE(r.weeks.periods.empty());
        EXPECT_FALSE(r.walls.empty());
        EXPECT_FALSE(r.stabilityPoints.empty());
        EXPECT_FALSE(r.zones.empty());
        EXPECT_FALSE(series.methodSettings.On(F::DeriZ) ? r.dirUzavPairs.empty() : r.rovarudaMarks.empty());
    } else {
        EXPECT_FALSE(r.attackLines.empty());
        EXPECT_FALSE(r.halfYearRanges.empty());
        EXPECT_FALSE(r.switchBladeMarks.empty());
    }
}

TEST_P(MethodStepping, JumpsAndScrollsKeepTheSameLists)
{
    for (const int32_t to : { Last() / 3, Last() / 3 + 40, Last() / 2, Last() }) {
        Follow(to);
        ASSERT_NO_FATAL_FAILURE(Check("jump"));
    }
    Follow(Last() / 2);
    ASSERT_NO_FATAL_FAILURE(Check("far back"));
    for (const int32_t visible : { 0, 10, Last() / 4, Last() / 2 }) {
        inputs.firstVisibleBar = visible;
        ASSERT_NO_FATAL_FAILURE(Check("scrolled"));
    }
}

TEST_P(MethodStepping, AnotherSeriesOrOtherSettingsStartAgain)
{
    Follow(0);
    ASSERT_NO_FATAL_FAILURE(StepTo(Last() / 2));

    // Other bars put in place, as a load does.
    Load(1);
    ASSERT_NO_FATAL_FAILURE(Check("another series"));
    ASSERT_NO_FATAL_FAILURE(StepTo(Last() / 2 + 30));

    // The same storage with every bar after the first rewritten.
    std::vector<PriceBar> other = series.hasTime ? test::RandomIntraday(21, 6) : test::RandomDaily(21, 1200);
    std::copy(other.begin() + 1,
        other.begin() + static_cast<std::ptrdiff_t>(std::min(other.size(), series.bars.size())),
        series.bars.begin() + 1);
    ASSERT_NO_FATAL_FAILURE(Check("rewritten in place"));

    // Switches and parameters.
    const F field = series.hasTime ? F::UltraStability : F::YOR;
    series.methodSettings[field] = 0;
    ASSERT_NO_FATAL_FAILURE(Check("a switch off"));
    ASSERT_NO_FATAL_FAILURE(StepTo(series.current + 20));
    series.methodSettings[field] = 1;
    ASSERT_NO_FATAL_FAILURE(Check("the switch on again"));
    series.methodSettings[F::AttkRate] = 45;
    series.methodSettings[F::StartMinute] = 40;
    ASSERT_NO_FATAL_FAILURE(Check("other session times"));
    inputs.skipAfterHours = false;
    inputs.rovaruda.minutesAgo = 5;
    ASSERT_NO_FATAL_FAILURE(Check("other inputs"));
    ASSERT_NO_FATAL_FAILURE(StepTo(series.current + 20));
}

INSTANTIATE_TEST_SUITE_P(Method, MethodStepping,
    testing::Values(SteppingCase { "Intraday", Data::Intraday },
        SteppingCase { "IntradayWithRovaruda", Data::IntradayRovaruda },
        // The ten-minute range runs to 9:49, so Rovaruda reads it while it is still forming.
        SteppingCase { "IntradayWithRovarudaFromNineForty", Data::IntradayRovaruda, 40 },
        SteppingCase { "Daily", Data::Daily }),
    test::CaseName<SteppingCase>);

} // namespace
} // namespace tickvane
