/*
 * Tests that MethodOverlay's Recompute fills only the results whose settings switches are on and
 * which suit the series' kind of data. The fixture builds five random intraday weekdays in New
 * York time and turns on the given settings fields. At moves the current bar, and Recompute reruns
 * the overlay with or without the after-hours skip, then reads Results back. Reset, and an empty
 * series, both leave results equal to a default MethodResults.
 */
#include "core/data/price_series.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using F = SorvikSettings::Field;

class MethodOverlayTest : public test::NewYorkTime {
protected:
    void Intraday(std::initializer_list<F> switches)
    {
        series.hasTime = true;
        // Seed 3 and five weekdays give the same bars on every run, with sessions from 2024-03-04
        // to 2024-03-08.
        series.bars = test::RandomIntraday(3, 5);
        series.current = static_cast<int32_t>(series.bars.size()) - 1;
        for (F field : switches)
            series.methodSettings[field] = 1;
    }
    // IndexAt gives -1 when no bar sits at that moment, and current then becomes -1.
    void At(const std::string& when) { series.current = test::IndexAt(series.bars, when); }
    const MethodResults& Recompute(bool skipAfterHours)
    {
        // Only the first option, the after-hours skip, changes between calls; the other two stay
        // value-initialised.
        overlay.Recompute(series, { skipAfterHours, {}, 0 });
        return overlay.Results();
    }
    PriceSeries series;
    MethodOverlay overlay;
};

TEST_F(MethodOverlayTest, DayRecordsAndThePreCloseNoticeOnlyWithTheirSwitchesOrTheAfterHoursSkip)
{
    Intraday({ F::R3 });
    At("2024-03-08 15:55");
    const MethodResults& r3Only = Recompute(false);
    EXPECT_TRUE(r3Only.days.empty());
    EXPECT_FALSE(r3Only.preCloseNotice);
    EXPECT_EQ(r3Only.r3Bands.size(), 2u) << "the fourth and fifth sessions";

    // The skip alone, with no day switch, brings day records for all five sessions and the notice
    // at 15:55.
    const MethodResults& skipping = Recompute(true);
    EXPECT_EQ(skipping.days.size(), 5u);
    EXPECT_TRUE(skipping.preCloseNotice);
    EXPECT_EQ(skipping.r3Bands.size(), 2u);

    // One minute later the notice is gone.
    At("2024-03-08 15:56");
    EXPECT_FALSE(Recompute(true).preCloseNotice);

    series.methodSettings[F::R3] = 0;
    // Zone without the skip also raises the notice, so the notice does not hang on R3.
    series.methodSettings[F::Zone] = 1;
    At("2024-03-08 15:55");
    EXPECT_TRUE(Recompute(false).preCloseNotice);
}

TEST_F(MethodOverlayTest, EachDataKindRunsOnlyItsOwnSwitches)
{
    // These switches are expected to add nothing to intraday data.
    Intraday({ F::Position, F::MP20, F::Veruzi, F::DailyR3 });
    EXPECT_TRUE(Recompute(true) == MethodResults {});

    // The same bars are now taken as data without times.
    series.hasTime = false;
    series.methodSettings = SorvikSettings {};
    for (F field : { F::Chicago, F::WP20, F::R3, F::PowerPlay, F::VeruziIntra })
        series.methodSettings[field] = 1;
    EXPECT_TRUE(Recompute(true) == MethodResults {});

    series.methodSettings[F::Position] = 1;
    const MethodResults& daily = Recompute(true);
    EXPECT_TRUE(daily.days.empty());
    EXPECT_TRUE(daily.powerPlay.empty());
    EXPECT_EQ(daily.position.size(), series.bars.size());
}

TEST_F(MethodOverlayTest, PdscTradesOnlyForFutures)
{
    Intraday({ F::Chicago });
    // Put every session's 9:38 close far from the close before it.
    for (const char* when : { "2024-03-05 09:38", "2024-03-06 09:38", "2024-03-07 09:38" })
        test::BarAt(series.bars, when).close = 500;
    // The tick size is set before both checks, so only isFutures differs between them.
    series.tickSize = 0.25f;
    EXPECT_TRUE(Recompute(false).pdscTrades.empty());
    series.isFutures = true;
    EXPECT_EQ(Recompute(false).pdscTrades.size(), 3u);
}

TEST_F(MethodOverlayTest, ResetForgetsTheResults)
{
    Intraday({ F::Chicago });
    EXPECT_FALSE(Recompute(false).days.empty());
    overlay.Reset();
    EXPECT_TRUE(overlay.Results() == MethodResults {});
    series.bars.clear();
    EXPECT_TRUE(Recompute(false) == MethodResults {}) << "an empty series";
}

} // namespace
} // namespace tickvane
