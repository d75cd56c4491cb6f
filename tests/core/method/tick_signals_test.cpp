/*
 * Checks the tick-index signals on hand-built minute sessions. It covers four things: DeriZ zones
 * and entry and exit marks from FindDeriZ; the same signals carried through MethodOverlay with
 * their sounds; stability points, DirUzav pairs and the DirUzav sound; and Rovaruda zones, marks
 * and bar colours. Each fixture builds flat sessions with test::Session and gives every instrument
 * bar a tick bar with the same time, so both series share indexes. It then overwrites single bars
 * so that exactly one condition is met. PairTickIndex fills the pairing that FindDeriZ and
 * FindRovaruda read, so it always runs first.
 */
#include "core/data/price_series.h"
#include "core/method/deriz.h"
#include "core/method/method_overlay.h"
#include "core/method/method_sounds.h"
#include "core/method/rovaruda_signal.h"
#include "core/method/sorvik_settings.h"
#include "core/method/ultra_stability.h"
#include "method_test_support.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::At;
using test::Bar;
using test::BarAt;
using test::IndexAt;

// The regular session, 9:30 to 16:00. The stability test below expects a bar at 16:01 to lie
// outside it.
constexpr SessionWindow Regular { 9, 30, 16, 0 };

// An instrument flat between 99 and 101 and a tick index whose typical price stays at 50, so the
// trend test always reads "up" (E20 = S200): every bar is in one long zone once 200 tick bars are in.
class DeriZSessions : public test::NewYorkTime {
protected:
    void SetUp() override
    {
        bars = test::Session("2024-03-04");
        test::Append(bars, test::Session("2024-03-05"));
        // Each tick bar gets high 60, low 40 and close 50, so its typical price is (60 + 40 + 50)
        // / 3 = 50 on every bar the test does not overwrite.
        for (const PriceBar& bar : bars)
            ticks.push_back(Bar(bar.time, 50, 40, 60, 50));
        // The first tick day's range, -200 to 300, puts the second day's exit lines at 225 and -125.
        Tick("2024-03-04 10:00") = Bar(At("2024-03-04 10:00"), 50, -200, 300, 50);
    }

    // Returns a reference into ticks, so a test can replace one tick bar by its time. The new
    // bar's time must stay the looked-up one, or later lookups miss it.
    PriceBar& Tick(const std::string& when) { return ticks[static_cast<size_t>(IndexAt(ticks, when))]; }
    int32_t Index(const std::string& when) { return IndexAt(bars, when); }
    int32_t Last() const { return static_cast<int32_t>(bars.size()) - 1; }

    // Both calendars and the pairing are rebuilt on every call, so edits to bars or ticks made
    // after SetUp are seen. The test that calls Find twice expects equal lists, so a repeated call
    // must not add to zones and marks.
    void Find(int32_t current, int32_t firstVisible = 0)
    {
        const BarCalendar calendar = test::CalendarOf(bars);
        TickIndexPairing pairing;
        PairTickIndex(bars, current, ticks, test::CalendarOf(ticks), pairing);
        FindDeriZ(bars, calendar, current, ticks, pairing, firstVisible, zones, marks);
    }

    std::vector<PriceBar> bars;
    std::vector<PriceBar> ticks;
    std::vector<MethodZone> zones;
    std::vector<DeriZMark> marks;
};

// One DeriZ entry case: how low the tick index dips at 11:00 of the second day, and whether a long
// entry mark is expected there.
struct DeriZEntryCase {
    const char* name;
    double tickLow; // at 11:00 of the second day, typical price kept at 50
    bool entry;
};

class DeriZEntries : public DeriZSessions, public testing::WithParamInterface<DeriZEntryCase> { };

TEST_P(DeriZEntries, LongEntryWhenTheTickIndexFallsBelowMinusOneHundred)
{
    const DeriZEntryCase& c = GetParam();
    // High is 50 - tickLow and close is 100, so the typical price stays 50 and only the low moves.
    // For -100.5: (-100.5 + 150.5 + 100) / 3 = 50.
    Tick("2024-03-05 11:00") = Bar(At("2024-03-05 11:00"), 50, c.tickLow, 50 - c.tickLow, 100);
    // The typical price is (-80 + 230 + 0) / 3 = 50, so the trend is unchanged. The high of 230
    // crosses the exit line at 225.
    Tick("2024-03-05 14:00") = Bar(At("2024-03-05 14:00"), 50, -80, 230, 0); // above 225: an exit
    Find(Last());
    // The zone opens once the tick index has its 200-bar average (tick bar 200) and lasts to the current bar.
    EXPECT_EQ(zones, (std::vector<MethodZone> { { Index("2024-03-04 12:50"), Last(), 1 } }));
    // Marks are expected in bar order. In these tests the second field is 1 for long and 0 for
    // short, and the third is 1 for an entry and 0 for an exit.
    std::vector<DeriZMark> expected;
    if (c.entry)
        expected.push_back({ Index("2024-03-05 11:00"), 1, 1 });
    expected.push_back({ Index("2024-03-05 14:00"), 1, 0 });
    EXPECT_EQ(marks, expected);
}

// The entry needs a low strictly below -100. -100.5 gives a mark; exactly -100 does not.
INSTANTIATE_TEST_SUITE_P(DeriZ, DeriZEntries,
    testing::Values(DeriZEntryCase { "JustBelow", -100.5, true },
        DeriZEntryCase { "ExactlyMinusOneHundred", -100, false }),
    test::CaseName<DeriZEntryCase>);

TEST_F(DeriZSessions, FallingTickIndexTurnsTheZoneShortAndMarksShortEntries)
{
    // From the second day's open, every tick bar has typical price (-10 + 10 + 0) / 3 = 0, well
    // below the 50 of the first day, and the zone turns short.
    for (size_t t = static_cast<size_t>(Index("2024-03-05 09:30")); t < ticks.size(); ++t)
        ticks[t] = Bar(ticks[t].time, 0, -10, 10, 0);
    // The typical price is still 0, and the low of -100.5 makes the short entry at 10:00.
    Tick("2024-03-05 10:00") = Bar(At("2024-03-05 10:00"), 0, -100.5, 100.5, 0);
    // A new ten-bar high stops the short zone for that bar only.
    BarAt(bars, "2024-03-05 11:00").high = 102;
    // The expected zones leave out 11:00 itself, the bar whose high of 102 is the new ten-bar
    // high. The short zone resumes at 11:01.
    const int32_t current = Index("2024-03-05 12:00");
    Find(current);
    EXPECT_EQ(zones,
        (std::vector<MethodZone> { { Index("2024-03-04 12:50"), Index("2024-03-05 09:30"), 1 },
            { Index("2024-03-05 09:31"), Index("2024-03-05 10:59"), 0 },
            { Index("2024-03-05 11:01"), current, 0 } }));
    EXPECT_EQ(marks, (std::vector<DeriZMark> { { Index("2024-03-05 10:00"), 0, 1 } }));
}

TEST_F(DeriZSessions, ZonesAndEntriesStartTwoHundredBarsBeforeTheViewExitsDoNot)
{
    // The typical price is (-100.5 + 150.5 + 100) / 3 = 50, so the trend stays long.
    Tick("2024-03-05 10:00") = Bar(At("2024-03-05 10:00"), 50, -100.5, 150.5, 100); // an entry
    Tick("2024-03-05 10:01") = Bar(At("2024-03-05 10:01"), 50, -80, 230, 0); // an exit
    // With the view starting at 14:00, the scan starts 199 bars earlier, at 10:41. The entry at
    // 10:00 falls before that and gets no mark, but the exit at 10:01 is still listed.
    const int32_t firstVisible = Index("2024-03-05 14:00");
    Find(Last(), firstVisible);
    EXPECT_EQ(zones, (std::vector<MethodZone> { { firstVisible - 199, Last(), 1 } }))
        << "the first scanned bar is always a new ten-bar low";
    EXPECT_EQ(marks, (std::vector<DeriZMark> { { Index("2024-03-05 10:01"), 1, 0 } }));
}

TEST_F(DeriZSessions, NoTickBarIsReadPastTheCurrentBar)
{
    // Every tick bar after the current one is replaced with extreme values and a shifted time.
    // Equal results before and after show that nothing past the current bar is read.
    const int32_t current = Index("2024-03-05 11:00");
    Find(current);
    const auto zonesBefore = zones;
    const auto marksBefore = marks;
    for (size_t t = static_cast<size_t>(current) + 1; t < ticks.size(); ++t)
        ticks[t] = Bar(ticks[t].time + 1, 0, -500, 500, 0);
    Find(current);
    EXPECT_EQ(zones, zonesBefore);
    EXPECT_EQ(marks, marksBefore);
}

// ---------------------------------------------------------------------------------------------
// Through the overlay: the second instrument, the switches and the sounds.

class DeriZOverlay : public DeriZSessions {
protected:
    // Puts an entry at 11:00 and an exit at 14:00 into the tick bars, then copies bars and ticks
    // into the series. A later edit to ticks must be copied into series.bars2 again to take
    // effect.
    void SetUp() override
    {
        DeriZSessions::SetUp();
        Tick("2024-03-05 11:00") = Bar(At("2024-03-05 11:00"), 50, -100.5, 150.5, 100);
        Tick("2024-03-05 14:00") = Bar(At("2024-03-05 14:00"), 50, -80, 230, 0);
        series.hasTime = true;
        series.bars = bars;
        series.bars2 = ticks;
        series.symbol2 = TickIndexSymbol;
        series.methodSettings[SorvikSettings::DeriZ] = 1;
    }
    // The overlay keeps state from one Recompute to the next, and the once-per-bar sound tests
    // rely on it. It is recomputed with default inputs.
    void StepTo(const std::string& when)
    {
        series.current = Index(when);
        overlay.Recompute(series, {});
    }
    PriceSeries series;
    test::RecordingSoundPlayer player;
    // Declared after player, so the player it is given is built before it and destroyed after it.
    MethodOverlay overlay { &player };
};

TEST_F(DeriZOverlay, EntrySoundPlaysOnceForItsBar)
{
    StepTo("2024-03-05 10:59");
    EXPECT_TRUE(player.played.empty());
    StepTo("2024-03-05 11:00");
    EXPECT_EQ(player.played, std::vector<std::string> { "DeriZEntry.wav" });
    overlay.Recompute(series, {}); // a scroll or a resize recomputes the same bar
    overlay.Recompute(series, {});
    StepTo("2024-03-05 11:01");
    EXPECT_EQ(player.played, std::vector<std::string> { "DeriZEntry.wav" });
    // The overlay remembers the bar of the last entry it announced. This is what keeps the
    // repeated recomputes at 11:00 silent.
    EXPECT_EQ(overlay.Sounds().DeriZAnnounced(), Index("2024-03-05 11:00"));
}

TEST_F(DeriZOverlay, ExitSoundOnlyWhileATradeIsOpenAndOncePerBar)
{
    // At 14:00 the exit line is crossed, but no trade is listed yet, so nothing plays.
    StepTo("2024-03-05 14:00");
    EXPECT_TRUE(player.played.empty()) << "no open trade";
    // The test treats this trade as open until its closeTime is set below. Recomputing twice shows
    // the exit plays once for the bar.
    series.trades.push_back({ bars[0].time, 0, 1, 1, 100, 0, 10, 0 });
    overlay.Recompute(series, {});
    overlay.Recompute(series, {});
    EXPECT_EQ(player.played, std::vector<std::string> { "DeriZExit.wav" });
    series.trades.back().closeTime = bars[1].time;
    // After Reset the same bar could be announced again. The unchanged list therefore shows that
    // the closed trade, not the once-per-bar rule, keeps the exit silent.
    overlay.Reset();
    overlay.Recompute(series, {});
    EXPECT_EQ(player.played, std::vector<std::string> { "DeriZExit.wav" }) << "the trade is closed";
}

TEST_F(DeriZOverlay, AnEntryAndAnExitOnOneBarWithATradeOpenPlayBoth)
{
    // Low below -100 and high above the exit line 225, typical price still 50.
    Tick("2024-03-05 11:00") = Bar(At("2024-03-05 11:00"), 50, -100.5, 250.5, 0);
    // The series holds its own copy of the tick bars, so the edit is copied in again.
    series.bars2 = ticks;
    series.trades.push_back({ bars[0].time, 0, 1, 1, 100, 0, 10, 0 });
    StepTo("2024-03-05 11:00");
    EXPECT_EQ(player.played, (std::vector<std::string> { "DeriZEntry.wav", "DeriZExit.wav" }));
    overlay.Recompute(series, {});
    EXPECT_EQ(player.played.size(), 2u) << "neither again for the same bar";
}

TEST_F(DeriZOverlay, NothingWithoutTheTickIndexAsSecondInstrument)
{
    // UltraStability is turned on so that empty DirUzav pairs show the missing tick index, not a
    // switch that is off.
    series.methodSettings[SorvikSettings::UltraStability] = 1;
    series.symbol2 = "SPY";
    StepTo("2024-03-05 11:00");
    EXPECT_TRUE(overlay.Results().zones.empty());
    EXPECT_TRUE(overlay.Results().deriZMarks.empty());
    EXPECT_TRUE(overlay.Results().dirUzavPairs.empty());
    EXPECT_TRUE(player.played.empty());

    series.symbol2 = TickIndexSymbol;
    StepTo("2024-03-05 11:00");
    EXPECT_FALSE(overlay.Results().zones.empty());
    EXPECT_EQ(player.played, std::vector<std::string> { "DeriZEntry.wav" });
}

// ---------------------------------------------------------------------------------------------
// UltraStability points and DirUzav pairs.

class StabilityPoints : public test::NewYorkTime { };

TEST_F(StabilityPoints, SwingsWithPlateausOfUpToThreeBars)
{
    const double highs[] = { 1, 1, 1, 10, 12, 11, 11.5, 11.5, 11.5, 11, 10, 12, 12, 12, 12, 11 };
    std::vector<PriceBar> bars;
    // Lows rise by 0.1 each bar, so only highs can form swings. The high of 12 at index 4 stands
    // between 10 and 11. The three-bar plateau of 11.5 at indexes 6 to 8 is reported at its first
    // bar.
    for (size_t i = 0; i < std::size(highs); ++i) // lows keep rising: no swing lows
        bars.push_back(
            Bar(At("2024-03-04 10:00") + static_cast<int32_t>(i) * 60, 1, 1 + i * 0.1, highs[i], 1));
    std::vector<StabilityPoint> points;
    FindStabilityPoints(bars, test::CalendarOf(bars), static_cast<int32_t>(bars.size()) - 1, Regular, points);
    // The four-bar plateau of 12 at the end is too long to be a swing.
    EXPECT_EQ(points, (std::vector<StabilityPoint> { { 12, -1, 4 }, { 11.5, -1, 6 } }));
}

TEST_F(StabilityPoints, SwingLowAndABarOutsideTheWindowForgetsTheBarsBefore)
{
    const double lows[] = { 5, 5, 5, 10, 8, 9, 7, 9 };
    std::vector<PriceBar> bars;
    for (size_t i = 0; i < std::size(lows); ++i)
        bars.push_back(Bar(At("2024-03-04 15:54") + static_cast<int32_t>(i) * 60, 20, lows[i], 20 + i, 20));
    std::vector<StabilityPoint> points;
    FindStabilityPoints(bars, test::CalendarOf(bars), static_cast<int32_t>(bars.size()) - 1, Regular, points);
    // 8 at 15:58 is a swing low; 7 at 16:00 would be one, but 16:01 lies outside the window.
    EXPECT_EQ(points, (std::vector<StabilityPoint> { { -1, 8, 4 } }));
}

TEST(DirUzav, PairsWhereTheTickIndexAndTheInstrumentDisagree)
{
    // Fifty equal bars with a hand-made pairing in which each bar pairs with the tick bar of the
    // same index.
    std::vector<PriceBar> bars(50, Bar(0, 100, 99, 101, 100));
    std::vector<PriceBar> ticks(50, Bar(0, 0, -10, 10, 0));
    TickIndexPairing pairing;
    pairing.count = 50;
    for (int32_t i = 0; i < 50; ++i) {
        pairing.tickOf.push_back(i);
        pairing.barOf.push_back(i);
    }
    // The previous tick day ran from -100 to 100: its midpoint is 0.
    pairing.dayHigh.assign(50, 100);
    pairing.dayLow.assign(50, -100);
    pairing.hasDay.assign(50, 1);
    // Bar 30 gets no previous tick day, so its low of 96 cannot pair.
    pairing.hasDay[30] = 0;

    bars[5].low = 95;
    ticks[5] = Bar(0, -150, -150, -150, -150);
    bars[12].low = 94; // a lower low ...
    ticks[12] = Bar(0, -120, -120, -120, -120); // ... while the tick index rises
    bars[20].high = 105;
    ticks[20] = Bar(0, 150, 150, 150, 150);
    bars[35].high = 106; // 15 bars later: too far
    bars[30].low = 96; // no tick day to compare with
    bars[38].low = 95;
    bars[40].high = 110;
    ticks[40] = Bar(0, 150, 150, 150, 150);
    ticks[45] = Bar(0, 100, 100, 100, 100);
    bars[45].high = 110;
    // Expected pairs: the lows at 5 and 12 (lower low while the tick index rises from -150 to
    // -120), and the equal highs at 40 and 45 (tick index falling from 150 to 100). The highs at
    // 20 and 35 lie 15 bars apart and do not pair. In this test the last field is false for the
    // pair of lows and true for the pair of highs.
    const std::vector<StabilityPoint> points { { -1, 95, 5 }, { 105, -1, 20 }, { -1, 94, 12 }, { -1, 96, 30 },
        { 106, -1, 35 }, { -1, 95, 38 }, { 110, -1, 40 }, { 110, -1, 45 } };
    std::vector<DirUzavPair> pairs;
    FindDirUzavPairs(points, bars, ticks, pairing, pairs);
    EXPECT_EQ(pairs, (std::vector<DirUzavPair> { { 5, 12, 95, 94, false }, { 40, 45, 110, 110, true } }));
}

TEST(DirUzav, SoundForAFreshPairAndForOneMoreThanTwoBarsLater)
{
    test::RecordingSoundPlayer player;
    MethodSounds sounds(&player);
    // A pair ending at bar 40 seen at bar 46 is six bars old and stays silent. The same pair
    // ending at 42 is four bars old and plays.
    sounds.AnnounceDirUzav({ { 30, 40, 1, 1, false } }, 46);
    EXPECT_TRUE(player.played.empty()) << "six bars ago";
    sounds.AnnounceDirUzav({ { 30, 42, 1, 1, false } }, 46);
    EXPECT_EQ(player.played.size(), 1u);
    sounds.AnnounceDirUzav({ { 30, 42, 1, 1, false } }, 47);
    // The new pair ends at 44, only two bars after the announced 42, so nothing plays. At 48 the
    // pair ending at 45 is three bars after 42 and plays. Announcing it moves the remembered bar
    // to 45.
    sounds.AnnounceDirUzav({ { 30, 42, 1, 1, false }, { 40, 44, 1, 1, true } }, 47);
    EXPECT_EQ(player.played.size(), 1u) << "two bars after the announced one";
    sounds.AnnounceDirUzav({ { 30, 42, 1, 1, false }, { 40, 45, 1, 1, true } }, 48);
    EXPECT_EQ(player.played, (std::vector<std::string> { "DirUzav.wav", "DirUzav.wav" }));
    EXPECT_EQ(sounds.DirUzavAnnounced(), 45);
}

// ---------------------------------------------------------------------------------------------
// Rovaruda on the fourth session, once a thousand tick bars are in.

class Rovaruda : public test::NewYorkTime {
protected:
    void SetUp() override
    {
        // Four sessions of minute bars. Each has a tick bar with typical price 50, so the tick
        // series passes a thousand bars during the fourth session.
        for (const char* date : { "2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07" })
            test::Append(bars, test::Session(date));
        for (const PriceBar& bar : bars)
            ticks.push_back(Bar(bar.time, 50, 40, 60, 50)); // S = 50
        const size_t below = static_cast<size_t>(Index("2024-03-07 09:45"));
        const size_t inside = static_cast<size_t>(Index("2024-03-07 11:00"));
        // On the fourth day, bars from 9:45 to 10:59 sit between 98 and 98.5, below the ten-minute
        // range. From 11:00 on they straddle 100.
        for (size_t i = below; i < inside; ++i)
            bars[i] = Bar(bars[i].time, 98.2, 98, 98.5, 98.2); // below the ten-minute range
        for (size_t i = inside; i < bars.size(); ++i)
            bars[i] = Bar(bars[i].time, 100, 99.5, 100.5, 100); // across its middle
        // Only this tick bar's high and low are raised, with open and close left at 50. The
        // expected Q mark follows one bar later.
        ticks[static_cast<size_t>(IndexAt(ticks, "2024-03-07 10:30"))].high = 460;
        ticks[static_cast<size_t>(IndexAt(ticks, "2024-03-07 10:30"))].low = 440;
    }
    int32_t Index(const std::string& when) { return IndexAt(bars, when); }

    // Builds the day records up to the current bar with the regular window, pairs the tick index,
    // and runs FindRovaruda into a fresh result.
    RovarudaResult Run(int32_t current, const RovarudaParameters& parameters)
    {
        DayRecordList days;
        const BarCalendar calendar = test::CalendarOf(bars);
        BuildDayRecords(bars, calendar, current, Regular, 60, days);
        TickIndexPairing pairing;
        PairTickIndex(bars, current, ticks, test::CalendarOf(ticks), pairing);
        RovarudaResult result;
        FindRovaruda(bars, calendar, current, ticks, pairing, days.days, parameters, result);
        return result;
    }

    std::vector<PriceBar> bars;
    std::vector<PriceBar> ticks;
};

TEST_F(Rovaruda, ZoneColoursAndMarksBelowTheTenMinuteRange)
{
    RovarudaParameters parameters;
    parameters.qShort = 80;
    const RovarudaResult result = Run(static_cast<int32_t>(bars.size()) - 1, parameters);

    // One short zone is expected, covering only the bars below the range. The colours run -1
    // before the tick spike, 2 on it, -1 on the mark bar, 1 through the rest of the zone, and -1
    // again from 11:00.
    EXPECT_EQ(result.zones,
        (std::vector<MethodZone> { { Index("2024-03-07 09:45"), Index("2024-03-07 10:59"), 0 } }));
    ASSERT_EQ(result.marks.size(), 1u);
    EXPECT_EQ(result.marks[0].bar, Index("2024-03-07 10:31"));
    EXPECT_EQ(result.marks[0].letter, 'Q');
    EXPECT_EQ(result.marks[0].colour, (MarkColour { 255, 0, 0 }));
    EXPECT_TRUE(result.marks[0].above);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 10:29"))], -1);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 10:30"))], 2);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 10:31"))], -1);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 10:32"))], 1);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 10:59"))], 1);
    EXPECT_EQ(result.barColours[static_cast<size_t>(Index("2024-03-07 11:30"))], -1);
}

TEST_F(Rovaruda, WithoutATenMinuteRangeEveryPositiveLowLiesAboveIt)
{
    // The fourth session starts at 9:45: no bar of its first ten minutes, so ORBH and ORBL are -1.
    const size_t start = static_cast<size_t>(Index("2024-03-07 09:30"));
    // The first fifteen minutes of the fourth session are removed from both series, so the tick
    // bars keep the instrument's indexes and times.
    bars.erase(bars.begin() + static_cast<std::ptrdiff_t>(start),
        bars.begin() + static_cast<std::ptrdiff_t>(Index("2024-03-07 09:45")));
    ticks.erase(ticks.begin() + static_cast<std::ptrdiff_t>(start),
        ticks.begin() + static_cast<std::ptrdiff_t>(start + 15));
    // From 10:00 the tick bars have typical price (140 + 160 + 150) / 3 = 150.
    for (size_t t = static_cast<size_t>(Index("2024-03-07 10:00")); t < ticks.size(); ++t)
        ticks[t] = Bar(ticks[t].time, 150, 140, 160, 150); // S climbs above 100
    const RovarudaResult result = Run(static_cast<int32_t>(bars.size()) - 1, {});
    ASSERT_FALSE(result.zones.empty());
    EXPECT_EQ(result.zones.back().side, 1) << "a long zone: the lows lie above ORBH";
    EXPECT_GE(result.zones.back().firstIndex, Index("2024-03-07 10:00"));
    EXPECT_EQ(result.zones.back().lastIndex, static_cast<int32_t>(bars.size()) - 1);
}

TEST_F(Rovaruda, NothingBeforeAThousandTickBars)
{
    // Three sessions of 391 bars each (9:30 to 16:00 inclusive) end at index 1,172.
    const int32_t current = Index("2024-03-06 16:00"); // 1,173 bars, but …
    ticks.resize(999); // … only 999 tick bars
    const RovarudaResult result = Run(current, {});
    EXPECT_TRUE(result.zones.empty());
    EXPECT_TRUE(result.marks.empty());
    // Even with no signal, barColours has one entry for each bar up to the current one: 1,173
    // here.
    EXPECT_EQ(result.barColours.size(), static_cast<size_t>(current) + 1);
}

} // namespace
} // namespace tickvane
