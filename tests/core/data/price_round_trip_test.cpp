#include "core/data/price_export.h"
#include "load_helper.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::LoadedSeries;
using test::ScopedEnv;
using test::TempDir;

struct Zone {
    const char* name;
    const char* tz;
};

class RoundTrip : public testing::TestWithParam<Zone> {
protected:
    void SetUp() override { zone.emplace("TZ", GetParam().tz); }
    std::optional<ScopedEnv> zone;
    TempDir dir;
};

// Exports the bars, loads the file, exports what was loaded: both files must be the same bytes,
// and the loaded bars the exported ones.
void ExpectRoundTrip(const TempDir& dir, const std::vector<PriceBar>& bars, bool hasTime)
{
    const auto first = dir / "first.txt";
    const auto second = dir / "second.txt";
    ASSERT_EQ(WriteExportFile(first, bars, hasTime).status, ExportStatus::Ok);
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(first.string()));
    EXPECT_TRUE(loaded.Messages().empty());
    ASSERT_EQ(loaded.series.bars.size(), bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        ASSERT_EQ(loaded.series.bars[i], bars[i])
            << "bar " << i << " written " << FormatDateTime(bars[i].time, 2, Clock::TwentyFourHour)
            << ", read " << FormatDateTime(loaded.series.bars[i].time, 2, Clock::TwentyFourHour);
    }
    ASSERT_EQ(WriteExportFile(second, loaded.series.bars, hasTime).status, ExportStatus::Ok);
    EXPECT_EQ(TempDir::Read(second), TempDir::Read(first));
}

PriceBar BarAt(DateValue time, int i)
{
    const float close = 50 + static_cast<float>(i % 41) * 0.25f;
    return { time, close - 0.5f, close - 1.25f, close + 0.75f, close, 100 + i };
}

// Every hour round the clock through the days the clocks change in spring and in autumn, so the
// hour that is skipped is missing and the hour that repeats is there twice.
TEST_P(RoundTrip, HourlyBarsAcrossBothChangesOfTheClocks)
{
    std::vector<PriceBar> bars;
    int i = 0;
    for (const char* from : { "2021-03-12", "2021-11-05" }) {
        const DateValue start = ParseDate(from);
        for (int hour = 0; hour < 4 * 24; ++hour)
            bars.push_back(BarAt(start + hour * 3600, i++));
    }
    ExpectRoundTrip(dir, bars, true);
}

// One-minute bars of the trading day on the days around both changes.
TEST_P(RoundTrip, MinuteBarsOnTheDaysTheClocksChange)
{
    std::vector<PriceBar> bars;
    int i = 0;
    for (const char* day :
        { "2021-03-12", "2021-03-14", "2021-03-15", "2021-11-05", "2021-11-07", "2021-11-08" }) {
        const DateValue midnight = ParseDate(day);
        CalendarRecord open = ToCalendar(midnight);
        open.hour = 9;
        open.minute = 30;
        const DateValue first = FromCalendar(open);
        for (int minute = 0; minute < 390; ++minute)
            bars.push_back(BarAt(first + minute * 60, i++));
    }
    ExpectRoundTrip(dir, bars, true);
}

// Daily bars at local midnight through a whole year.
TEST_P(RoundTrip, DailyBarsThroughAYear)
{
    std::vector<PriceBar> bars;
    CalendarRecord day = ToCalendar(ParseDate("2021-01-01"));
    for (int i = 0; i < 365; ++i) {
        bars.push_back(BarAt(FromCalendar(day), i));
        day = NextDay(day);
    }
    ExpectRoundTrip(dir, bars, false);
}

INSTANTIATE_TEST_SUITE_P(Zones, RoundTrip,
    testing::Values(Zone { "NewYork", "America/New_York" }, Zone { "Utc", "UTC" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
