/*
 * Writes random price series in many text layouts and checks that the loader reads back every bar
 * exactly. Each `Layout` gives a heading builder and a row builder. `RandomSeries` supplies daily
 * or intraday bars, the parameterized test writes them oldest or newest first, and `LoadedSeries`
 * loads the file. A last test does the same with the file that `WriteExportFile` produces.
 */
#include "core/data/price_export.h"
#include "core/util/format.h"
#include "load_helper.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tickvane {
namespace {

using test::LoadedSeries;
using test::ScopedEnv;
using test::TempDir;

// Used by the `MonthNameBeforeTheTime` layout and indexed with month - 1.
const char* const ShortMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// A random but repeatable series: weekdays only; one-minute-grid bars of the trading day a few
// minutes apart, or one bar a day at midnight. Prices are quarters, so every text form holds them
// exactly.
std::vector<PriceBar> RandomSeries(std::mt19937& random, bool intraday)
{
    std::vector<PriceBar> bars;
    // Intraday and daily series start from different dates. Skipping 0 to 6 days then varies the
    // first date and its weekday from run to run of the generator.
    CalendarRecord day = ToCalendar(ParseDate(intraday ? "2021-03-08" : "2019-10-01"));
    for (int skip = std::uniform_int_distribution(0, 6)(random); skip > 0; --skip)
        day = NextDay(day);
    // The price is held in quarters and walks by up to 6 quarters per bar.
    int quarters = std::uniform_int_distribution(200, 800)(random);
    const size_t count = intraday ? 700 : 300;
    while (bars.size() < count) {
        // Days whose `dayOfWeek` is 0 or 6 get no bars.
        if (day.dayOfWeek != 0 && day.dayOfWeek != 6) {
            // Intraday bars start at 09:30 (minute 570) and step 1 to 7 minutes while before 16:00
            // (minute 960). Daily bars run the loop body once, at 00:00.
            int minute = 9 * 60 + 30;
            do {
                CalendarRecord at = day;
                at.hour = intraday ? minute / 60 : 0;
                at.minute = intraday ? minute % 60 : 0;
                // The floor of 8 quarters keeps close at 2.00 or more. Open may be up to 4
                // quarters off close, and low up to 4 quarters below that, so low is at least
                // 0.00.
                quarters = std::max(8, quarters + std::uniform_int_distribution(-6, 6)(random));
                const float close = static_cast<float>(quarters) * 0.25f;
                const float open
                    = close + 0.25f * static_cast<float>(std::uniform_int_distribution(-4, 4)(random));
                const float high = std::max(open, close)
                    + 0.25f * static_cast<float>(std::uniform_int_distribution(0, 4)(random));
                const float low = std::min(open, close)
                    - 0.25f * static_cast<float>(std::uniform_int_distribution(0, 4)(random));
                // `PriceBar`'s order is time, open, low, high, close, volume, with low before
                // high.
                bars.push_back({ FromCalendar(at), open, low, high, close,
                    std::uniform_int_distribution(1, 5'000'000)(random) });
                minute += std::uniform_int_distribution(1, 7)(random);
            } while (intraday && minute < 16 * 60 && bars.size() < count);
        }
        day = NextDay(day);
    }
    return bars;
}

struct Moment {
    int year, month, day, hour, minute, second;
};

Moment MomentOf(DateValue time)
{
    const CalendarRecord r = ToCalendar(time);
    return { r.year, r.month, r.day, r.hour, r.minute, r.second };
}

// The text order is open, high, low, close, unlike `PriceBar`'s field order. Two decimals hold any
// quarter exactly.
std::string Prices(const PriceBar& bar, char separator)
{
    return Format("%.2f%c%.2f%c%.2f%c%.2f", static_cast<double>(bar.open), separator,
        static_cast<double>(bar.high), separator, static_cast<double>(bar.low), separator,
        static_cast<double>(bar.close));
}

// One way people write price tables: the heading (empty: none) and one row of a bar.
struct Layout {
    const char* name;
    // With `intraday` below, this decides which of the two passes the test writes for the layout.
    bool daily; // can hold daily bars
    bool intraday; // can hold bars with times of day
    // Called with the pass's `intraday` flag; an empty string means the file gets no heading line.
    std::function<std::string(bool intraday)> heading;
    std::function<std::string(const PriceBar&, bool intraday)> row;
};

std::vector<Layout> Layouts()
{
    auto iso = [](const Moment& m) { return Format("%04d-%02d-%02d", m.year, m.month, m.day); };
    auto hm = [](const Moment& m) { return Format("%02d:%02d", m.hour, m.minute); };
    return {
        { "AngleBrackets", true, true,
            [](bool intraday) {
                return std::string(intraday ? "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>"
                                            : "<DATE>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>");
            },
            [](const PriceBar& bar, bool intraday) {
                const Moment m = MomentOf(bar.time);
                // Intraday rows add a packed hhmmss field, for example 093000.
                const std::string time = intraday ? Format(";%02d%02d%02d", m.hour, m.minute, m.second) : "";
                return Format("%04d%02d%02d", m.year, m.month, m.day) + time + ";" + Prices(bar, ';')
                    + Format(";%d", bar.volume);
            } },
        { "NoHeadingDateAndTimeInOneField", false, true, [](bool) { return std::string(); },
            [](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // Date and time share one field, split by a blank, and there is no heading, so
                // this layout is only written intraday.
                return Format(
                           "%04d%02d%02d %02d%02d%02d;", m.year, m.month, m.day, m.hour, m.minute, m.second)
                    + Prices(bar, ';') + Format(";%d", bar.volume);
            } },
        { "NoHeadingCommas", true, true, [](bool) { return std::string(); },
            [=](const PriceBar& bar, bool intraday) {
                const Moment m = MomentOf(bar.time);
                return iso(m) + (intraday ? "," + hm(m) : "") + "," + Prices(bar, ',')
                    + Format(",%d", bar.volume);
            } },
        { "DottedDates", true, true,
            [](bool intraday) {
                return std::string(
                    intraday ? "Date,Time,Open,High,Low,Close,Volume" : "Date,Open,High,Low,Close,Volume");
            },
            [=](const PriceBar& bar, bool intraday) {
                const Moment m = MomentOf(bar.time);
                return Format("%04d.%02d.%02d", m.year, m.month, m.day) + (intraday ? "," + hm(m) : "") + ","
                    + Prices(bar, ',') + Format(",%d", bar.volume);
            } },
        { "IsoTimestamps", false, true,
            [](bool) { return std::string("Date Time,Open,High,Low,Close,Volume"); },
            [=](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // The fraction of a second is taken from the volume. Since loaded bars must equal
                // the written ones, the loader's time has to come out on the whole minute
                // regardless of it.
                return iso(m) + Format("T%02d:%02d:%02d.%03d,", m.hour, m.minute, m.second, bar.volume % 1000)
                    + Prices(bar, ',') + Format(",%d", bar.volume);
            } },
        { "DayFirst", true, true,
            [](bool intraday) {
                // The heading spells out the day-first date pattern rather than naming a Date
                // column.
                return std::string(intraday ? "dd/mm/yyyy;hh:mm;Open;High;Low;Close;Volume"
                                            : "dd/mm/yyyy;Open;High;Low;Close;Volume");
            },
            [=](const PriceBar& bar, bool intraday) {
                const Moment m = MomentOf(bar.time);
                return Format("%02d/%02d/%04d", m.day, m.month, m.year) + (intraday ? ";" + hm(m) : "") + ";"
                    + Prices(bar, ';') + Format(";%d", bar.volume);
            } },
        { "HeadingWithoutTheTime", false, true,
            [](bool) { return std::string("Date,Open,High,Low,Close,Volume"); },
            [=](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // The heading has no Time column, yet every row carries the time as its second
                // field.
                return iso(m) + "," + hm(m) + "," + Prices(bar, ',') + Format(",%d", bar.volume);
            } },
        { "DateColumnWithTheTime", false, true,
            [](bool) { return std::string("Date\tOpen\tHigh\tLow\tClose\tVolume"); },
            [=](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // Tab-separated, and the time, with :00 seconds added, sits in the Date column
                // after a blank.
                return iso(m) + " " + hm(m) + ":00\t" + Prices(bar, '\t') + Format("\t%d", bar.volume);
            } },
        { "TimeColumnWithTheDate", false, true,
            [](bool) { return std::string("time,open,high,low,close,volume"); },
            [=](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // Lower-case headings, with the whole date and time in the column headed "time".
                return iso(m) + " " + hm(m) + ":00," + Prices(bar, ',') + Format(",%d", bar.volume);
            } },
        { "MonthNameBeforeTheTime", false, true,
            [](bool) { return std::string("Date,Time,Open,High,Low,Close,Volume"); },
            [=](const PriceBar& bar, bool) {
                const Moment m = MomentOf(bar.time);
                // The second field repeats the date as day, month name and two-digit year before
                // the time; a bar at 2021-03-08 09:30 gives "2021-03-08,08-Mar-21 09:30,".
                return iso(m) + Format(",%02d-%s-%02d ", m.day, ShortMonths[m.month - 1], m.year % 100)
                    + hm(m) + "," + Prices(bar, ',') + Format(",%d", bar.volume);
            } },
        { "PeriodsByteOrderMarkWholeVolumesAndAnEmptyLastField", true, true,
            [](bool intraday) {
                // The heading begins with a byte order mark, names a column with a period in it,
                // and ends in a separator, so its last field is empty.
                return std::string("\xEF\xBB\xBF") + (intraday ? "Date,Time," : "Date,")
                    + "Open,High,Low,Close,Volume,Adj. Close,";
            },
            [=](const PriceBar& bar, bool intraday) {
                const Moment m = MomentOf(bar.time);
                return iso(m) + (intraday ? "," + hm(m) : "") + "," + Prices(bar, ',')
                    + Format(",%d.0,%.2f,", bar.volume, static_cast<double>(bar.close));
            } },
        { "QuoteServiceNewestFirst", true, false,
            [](bool) {
                return std::string(
                    "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient");
            },
            [=](const PriceBar& bar, bool) {
                // Daily only: adjusted close equals close to four decimals, with zero dividend and
                // a split coefficient of 1. The test always writes this layout newest first.
                return iso(MomentOf(bar.time)) + "," + Prices(bar, ',')
                    + Format(",%.4f,%d,0.0000,1.0", static_cast<double>(bar.close), bar.volume);
            } },
    };
}

class RandomSeriesInEveryLayout : public testing::TestWithParam<Layout> {
protected:
    ScopedEnv zone { "TZ", "America/New_York" };
    TempDir dir;
};

// Each layout is written with a random series (daily and with times of day where it can hold
// them; oldest first or, chosen at random, newest first when it has a heading) and loaded back
// bar for bar.
TEST_P(RandomSeriesInEveryLayout, LoadsBackBarForBar)
{
    const Layout& layout = GetParam();
    // The seed depends only on the name's length, so each layout gets the same bars on every run.
    std::mt19937 random(20261212u + static_cast<unsigned>(std::string(layout.name).size()));
    for (const bool intraday : { false, true }) {
        // Skips the pass whose kind of bar the layout cannot hold.
        if (intraday ? !layout.intraday : !layout.daily)
            continue;
        const std::vector<PriceBar> bars = RandomSeries(random, intraday);
        const std::string heading = layout.heading(intraday);
        // Layouts without a heading are always written oldest first; with a heading, a fair coin
        // from the same generator decides.
        const bool newestFirst = std::string(layout.name) == "QuoteServiceNewestFirst"
            || (!heading.empty() && std::bernoulli_distribution(0.5)(random));
        std::string text = heading.empty() ? "" : heading + "\n";
        for (size_t i = 0; i < bars.size(); ++i)
            text += layout.row(bars[newestFirst ? bars.size() - 1 - i : i], intraday) + "\n";
        const auto file
            = dir.Write(std::string(layout.name) + (intraday ? "-intraday.csv" : "-daily.csv"), text);

        LoadedSeries loaded;
        // On failure, prints the loader's messages.
        ASSERT_TRUE(loaded.Load(file.string())) << testing::PrintToString(loaded.Messages());
        const std::string what
            = std::string(intraday ? "intraday" : "daily") + (newestFirst ? ", newest first" : "");
        EXPECT_TRUE(loaded.ui.Boxes().empty()) << what;
        EXPECT_EQ(loaded.series.hasTime, intraday) << what;
        // Bars are compared by index with the oldest-first input, so a newest-first file must come
        // back reordered.
        ASSERT_EQ(loaded.series.bars.size(), bars.size()) << what;
        for (size_t i = 0; i < bars.size(); ++i)
            ASSERT_EQ(loaded.series.bars[i], bars[i])
                << what << ", bar " << i << ": " << layout.row(bars[i], intraday);
        // After a load, `current` is expected at the first bar and `last` at the final index.
        EXPECT_EQ(loaded.series.current, 0);
        EXPECT_EQ(loaded.series.last, static_cast<int32_t>(bars.size()) - 1);
    }
}

// Each instance is named after its layout, so a failing layout is named in the test output.
INSTANTIATE_TEST_SUITE_P(Layouts, RandomSeriesInEveryLayout, testing::ValuesIn(Layouts()),
    [](const auto& info) { return std::string(info.param.name); });

// The exported form itself, written by the export: the loader's own round trip.
TEST(RandomSeriesExported, LoadsBackBarForBar)
{
    ScopedEnv zone("TZ", "America/New_York");
    TempDir dir;
    // One generator feeds both passes, so the intraday series follows on from the daily draws.
    std::mt19937 random(7u);
    for (const bool intraday : { false, true }) {
        const std::vector<PriceBar> bars = RandomSeries(random, intraday);
        const auto file = dir / "export.txt";
        ASSERT_EQ(WriteExportFile(file, bars, intraday).status, ExportStatus::Ok);
        LoadedSeries loaded;
        ASSERT_TRUE(loaded.Load(file.string()));
        EXPECT_EQ(loaded.series.bars, bars);
    }
}

} // namespace
} // namespace tickvane
