/*
 * Drives the price-file loader end to end. LoadedSeries calls PriceSeries::LoadFile, waits for the
 * loader thread and runs the posted UI tasks; the tests then check the bars, the current and last
 * indices, the series flags and any "Error" or "Warning" boxes. Files are generated by MinuteRows
 * or written inline into a temp folder, and are read in America/New_York time. Other tests call
 * LoadPriceFile directly with a stop token, change the file between the loader's two passes
 * through the betweenScans hook, load raw files written by WriteRawFile, and replay fixture
 * folders found through TICKVANE_FIXTURES.
 */
#include "core/data/price_file_loader.h"
#include "core/data/price_file_messages.h"
#include "core/data/price_row.h"
#include "core/data/raw_file.h"
#include "load_helper.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tickvane {
namespace {

using test::LoadedSeries;
using test::ScopedEnv;
using test::TempDir;

constexpr int32_t Minute = 60;
constexpr int32_t Day = 86400;

class PriceFileLoaderTest : public testing::Test {
protected:
    ScopedEnv zone { "TZ", "America/New_York" };
    TempDir dir;
};

// One-minute rows from 09:30 on, 390 a day, weekdays only; closes count up by a cent a row.
std::string MinuteRows(int count, const std::string& firstDate = "2012-03-05")
{
    // Rows are comma-separated under a full heading. For example i = 390 is the second weekday's
    // 09:30 row, with close 10 + 390 × 0.01 = 13.90.
    std::string text = "Date,Time,Open,High,Low,Close,Volume\n";
    DateValue day = ParseDate(firstDate);
    int minuteOfDay = 0;
    char line[128];
    for (int i = 0; i < count; ++i) {
        if (minuteOfDay == 390) {
            minuteOfDay = 0;
            // Steps to the next weekday. Adding a day plus two hours and truncating to the date
            // keeps the step right across a daylight-saving change, where 86400 seconds is not one
            // local day. Sundays (0) and Saturdays (6) are passed over.
            do
                day = ParseDate(FormatDate(day + Day + 7200, 2));
            while (ToCalendar(day).dayOfWeek == 0 || ToCalendar(day).dayOfWeek == 6);
        }
        const int minutes = 9 * 60 + 30 + minuteOfDay++;
        const double close = 10 + i * 0.01;
        // Open, high and low sit around the close (close − 0.01, + 0.02, − 0.02), so each row is a
        // consistent bar; volumes cycle through 100..149.
        std::snprintf(line, sizeof(line), "%s,%02d:%02d,%.2f,%.2f,%.2f,%.2f,%d\n", FormatDate(day, 2).c_str(),
            minutes / 60, minutes % 60, close - 0.01, close + 0.02, close - 0.02, close, 100 + i % 50);
        text += line;
    }
    return text;
}

TEST_F(PriceFileLoaderTest, LoadsFromTheStartToTheEndRow)
{
    const auto file = dir.Write("p.csv",
        "Date,Open,High,Low,Close,Volume\n"
        "2012-03-01,1,2,0.5,1.5,10\n"
        "2012-03-02,2,3,1.5,2.5,20\n"
        "2012-03-05,3,4,2.5,3.5,30\n"
        "2012-03-06,4,5,3.5,4.5,40\n"
        "2012-03-07,5,6,4.5,5.5,50\n"
        "2012-03-08,6,7,5.5,6.5,60\n");
    LoadedSeries loaded;
    // The start, 2012-03-03, is a Saturday absent from the file, so current lands on the next row,
    // 2012-03-05, at index 2. Rows before the start are kept as history and the 03-08 row after
    // the end is not loaded, leaving five bars with last = 4.
    ASSERT_TRUE(loaded.Load(file.string(), ParseDate("2012-03-03"), ParseDate("2012-03-07")));
    const PriceSeries& s = loaded.series;
    ASSERT_EQ(s.bars.size(), 5u);
    EXPECT_EQ(s.current, 2);
    EXPECT_EQ(s.last, 4);
    EXPECT_EQ(s.CurrentBar().time, ParseDate("2012-03-05"));
    EXPECT_EQ(s.bars[4].close, 5.5f);
    EXPECT_EQ(s.barInterval, Day);
    EXPECT_FALSE(s.hasTime);
    EXPECT_TRUE(s.hasVolume);
    EXPECT_FALSE(s.noDate);
    EXPECT_FALSE(s.priceOnly);
    EXPECT_EQ(s.phase, 1);
    // The loader has finished, so loadState must be back to Idle.
    EXPECT_EQ(s.loadState.load(), PriceSeries::LoadState::Idle);
    // columns must equal the mapping ParseHeadings gives for the same heading line.
    EXPECT_EQ(s.columns, ParseHeadings("Date,Open,High,Low,Close,Volume\n").map);
    EXPECT_EQ(s.displayName, "p.csv");
    EXPECT_EQ(s.sessionDays, 4);
    EXPECT_TRUE(loaded.Messages().empty());
    EXPECT_EQ(loaded.finished, 1);
}

TEST_F(PriceFileLoaderTest, EveryPathEndsWithLoadFinishedAndARepaint)
{
    const auto good = dir.Write("good.csv", MinuteRows(1000));
    const auto bad = dir.Write("bad.csv", "Date,Open\n2012-03-05,1\n");
    // A good file, a file with no Close column and a missing file must all end the same way, with
    // one load-finished call.
    for (const auto& file : { good, bad, dir / "missing.csv" }) {
        LoadedSeries loaded;
        loaded.series.LoadFile(file.string(), INT32_MIN, INT32_MAX);
        ASSERT_TRUE(loaded.series.WaitForLoad(std::chrono::seconds(30)));
        EXPECT_TRUE(loaded.ui.Boxes().empty())
            << "boxes are posted to the UI thread, not shown by the loader";
        EXPECT_EQ(loaded.series.loadState.load(), PriceSeries::LoadState::Idle);
        // Posted tasks run only now, so the checks above see the loader's state before the UI
        // thread has done anything.
        loaded.ui.RunPosted();
        EXPECT_EQ(loaded.finished, 1) << file;
        // Every box comes before the session start, and one repaint after it.
        EXPECT_EQ(loaded.boxesAtFinish, loaded.ui.Boxes().size()) << file;
        // Exactly one repaint follows the load-finished operation, whether the load succeeded or
        // not.
        EXPECT_EQ(loaded.ui.Repaints(), loaded.repaintsAtFinish + 1) << file;
        EXPECT_EQ(loaded.series.LoadSucceeded(), file == good) << file;
        EXPECT_EQ(loaded.ui.Boxes().size(), file == good ? 0u : 1u) << file;
    }
}

TEST_F(PriceFileLoaderTest, ProgressIsReportedOnWholePercentChangesOnly)
{
    const auto file = dir.Write("p.csv", MinuteRows(5000));
    LoadedSeries loaded;
    loaded.series.LoadFile(file.string(), INT32_MIN, INT32_MAX);
    ASSERT_TRUE(loaded.series.WaitForLoad(std::chrono::seconds(30)));
    // Posted: the first redraw, one per percent 1..99, then the end's repaint.
    EXPECT_EQ(loaded.ui.PendingPosts(), 1u + 99u + 1u);
    EXPECT_EQ(loaded.series.progress.load(), 99);
    loaded.ui.RunPosted();
}

TEST_F(PriceFileLoaderTest, ANewestFirstFileComesOutAscending)
{
    const auto file = dir.Write("p.csv",
        "Date,Close\n"
        "2012-03-08,4\n"
        "2012-03-07,3\n"
        "2012-03-06,2\n"
        "2012-03-05,1\n");
    LoadedSeries loaded;
    // Rows written newest first come out with closes 1, 2, 3, 4 in ascending time. current is 0
    // because the start precedes every row, and a lone Close column sets priceOnly with no volume.
    ASSERT_TRUE(loaded.Load(file.string(), ParseDate("2012-01-01"), ParseDate("2013-01-01")));
    const PriceSeries& s = loaded.series;
    ASSERT_EQ(s.bars.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(s.bars[i].close, static_cast<float>(i + 1));
    EXPECT_EQ(s.current, 0);
    EXPECT_EQ(s.last, 3);
    EXPECT_TRUE(s.priceOnly);
    EXPECT_FALSE(s.hasVolume);
}

TEST_F(PriceFileLoaderTest, AStartBeforeTheFirstRowSkipsNothing)
{
    const auto file = dir.Write("p.csv", MinuteRows(2000));
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string(), ParseDate("2000-01-01"), INT32_MAX));
    EXPECT_EQ(loaded.series.current, 0);
    EXPECT_EQ(loaded.series.bars.size(), 2000u);
    // One-minute spacing between rows gives barInterval 60 and sets hasTime.
    EXPECT_EQ(loaded.series.barInterval, Minute);
    EXPECT_TRUE(loaded.series.hasTime);
}

TEST_F(PriceFileLoaderTest, KeepsAtMost31000RowsBeforeTheStart)
{
    // 40,000 rows before the start row: the first 9,000 are dropped.
    const std::string text = MinuteRows(40100);
    const auto file = dir.Write("p.csv", text);
    // Row 40,000 (0-based) is the start; its time is read back from the text itself.
    std::istringstream lines(text);
    std::string line;
    // Reading 40002 lines from the same text gives the heading plus data rows 0..40000, so line
    // ends on row 40000. That row is trading day 102 counted from 0 (40000 = 102 × 390 + 220),
    // minute 220, which is 13:10.
    for (int i = 0; i <= 40001; ++i)
        std::getline(lines, line);
    const DateValue startDate = ParseDate(line.substr(0, 10));
    // The start is that row's date plus its HH:MM time of day, so it matches the row exactly.
    const DateValue start = startDate + TimeOfDaySeconds(line.substr(11, 5));
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string(), start, start + 50 * Minute));
    const PriceSeries& s = loaded.series;
    // Of the 40000 earlier rows, HistoryRowLimit (31000) are kept, so current is 31000 and bars[0]
    // is row 9000 with close 10 + 9000 × 0.01 = 100. The end 50 minutes later, 14:00 the same day,
    // makes last 31050 and leaves 31051 bars.
    EXPECT_EQ(s.current, HistoryRowLimit);
    EXPECT_EQ(s.CurrentBar().time, start);
    EXPECT_FLOAT_EQ(s.bars[0].close, 10 + 9000 * 0.01f);
    EXPECT_EQ(s.last, HistoryRowLimit + 50);
    EXPECT_EQ(s.bars.size(), static_cast<size_t>(HistoryRowLimit + 51));
}

TEST_F(PriceFileLoaderTest, AdjustedCloseScalesPricesButNotVolume)
{
    const auto file = dir.Write("p.csv",
        "Date,Open,High,Low,Close,Volume,Adj Close\n"
        "2012-03-05,20,22,18,21,5000,10.5\n"
        "2012-03-06,21,23,20,22,6000,22\n");
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string()));
    const auto& bars = loaded.series.bars;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], (PriceBar { ParseDate("2012-03-05"), 10, 9, 11, 10.5f, 5000 }));
    EXPECT_EQ(bars[1], (PriceBar { ParseDate("2012-03-06"), 21, 20, 23, 22, 6000 }));
}

TEST_F(PriceFileLoaderTest, SemicolonsWithQuotedHeadingsAndTwelveHourTimes)
{
    // Quoted headings, semicolons, month-first dates and 12-hour times share one file. ';' must be
    // taken as the separator, and with no Volume column hasVolume stays false.
    const auto file = dir.Write("p.csv",
        "\"Date\";\"Time\";\"Open\";\"High\";\"Low\";\"Close\"\n"
        "03/05/2012;9:30 PM;1;2;0.5;1.5\n"
        "03/05/2012;11:45 PM;2;3;1.5;2.5\n"
        "03/06/2012;12:05 AM;3;4;2.5;3.5\n");
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string()));
    const auto& bars = loaded.series.bars;
    ASSERT_EQ(bars.size(), 3u);
    const DateValue march5 = ParseDate("2012-03-05");
    EXPECT_EQ(bars[0].time, march5 + 21 * 3600 + 30 * Minute);
    EXPECT_EQ(bars[1].time, march5 + 23 * 3600 + 45 * Minute);
    EXPECT_EQ(bars[2].time, march5 + Day + 12 * 3600 + 5 * Minute);
    EXPECT_EQ(loaded.series.columns.separator, ';');
    EXPECT_FALSE(loaded.series.hasVolume);
    EXPECT_TRUE(loaded.series.hasTime);
    // The expected bar interval, 2 h 15 min, is the gap between the first two rows.
    EXPECT_EQ(loaded.series.barInterval, 2 * 3600 + 15 * Minute);
}

TEST_F(PriceFileLoaderTest, ATimeOnlyFileLoadsOnToday)
{
    // With no date column the rows are placed on Today()'s date and noDate is set; with only a
    // Close price, priceOnly holds.
    const auto file = dir.Write("p.csv", "Time,Close\n09:30,1\n09:31,2\n09:32,3\n");
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string(), INT32_MIN, INT32_MAX));
    const PriceSeries& s = loaded.series;
    ASSERT_EQ(s.bars.size(), 3u);
    EXPECT_EQ(s.bars[0].time, Today() + 9 * 3600 + 30 * Minute);
    EXPECT_EQ(s.bars[2].time, Today() + 9 * 3600 + 32 * Minute);
    EXPECT_TRUE(s.noDate);
    EXPECT_TRUE(s.hasTime);
    EXPECT_TRUE(s.priceOnly);
}

TEST_F(PriceFileLoaderTest, BlankLinesAndUndatedRowsAreNotCountedAsRows)
{
    // Whatever sits between the rows, `current` must land on the start date's bar.
    const auto file = dir.Write("p.csv",
        "Date,Close\n"
        "\n"
        "2012-03-05,1\n"
        "\r\n"
        "Date,Close\n"
        "2012-03-06,2\n"
        "2012-03-07,x\n"
        "\n"
        "2012-03-08,4\n"
        "2012-03-09,5\n");
    LoadedSeries loaded;
    // The repeated heading, the blank and CRLF-only lines and the row whose close is "x" give no
    // bars, leaving 03-05, 03-06, 03-08 and 03-09. The start, 03-08, is therefore index 2, not its
    // position among the file's lines.
    ASSERT_TRUE(loaded.Load(file.string(), ParseDate("2012-03-08"), ParseDate("2012-03-09")));
    const PriceSeries& s = loaded.series;
    ASSERT_EQ(s.bars.size(), 4u);
    EXPECT_EQ(s.CurrentBar().close, 4.0f);
    EXPECT_EQ(s.current, 2);
    EXPECT_EQ(s.last, 3);
}

TEST_F(PriceFileLoaderTest, AStartAfterTheLastRowIsRefused)
{
    const auto file = dir.Write("p.csv", "Date,Close\n2012-03-05,1\n2012-03-06,2\n");
    LoadedSeries loaded;
    loaded.series.bars = { PriceBar { 1, 1, 1, 1, 1, 1 } };
    // The start, 2012-03-07, is after the file's last row, 03-06, so the load fails with
    // RangeAfterEnd.
    EXPECT_FALSE(loaded.Load(file.string(), ParseDate("2012-03-07"), INT32_MAX));
    EXPECT_EQ(loaded.Messages(), std::vector<std::string> { price_messages::RangeAfterEnd });
    // A failed load leaves the bars it found.
    EXPECT_EQ(loaded.series.bars.size(), 1u);
    EXPECT_EQ(loaded.finished, 1);
}

struct Expectation {
    std::string key;
    std::vector<std::string> words;
};

// Reads one expectation per line, with the first word as the key. For message, warning and mended
// the rest of the line is kept as one text that may hold spaces; for every other key the rest is
// split into words.
std::vector<Expectation> ReadExpected(const std::filesystem::path& file)
{
    std::vector<Expectation> result;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        Expectation e { line.substr(0, blank), {} };
        if (e.key == "message" || e.key == "warning" || e.key == "mended") {
            e.words.push_back(line.substr(blank + 1));
        } else {
            std::istringstream words(line.substr(blank + 1));
            for (std::string w; words >> w;)
                e.words.push_back(w);
        }
        result.push_back(e);
    }
    return result;
}

// Lists the fixture folders, sorted so test names and order stay the same from run to run. With
// TICKVANE_FIXTURES unset the list is empty and no fixture case is created.
std::vector<std::string> FixtureCases()
{
    std::vector<std::string> names;
    const char* root = std::getenv("TICKVANE_FIXTURES");
    if (!root)
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "price_input"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BadInputTest : public testing::TestWithParam<std::string> { };

// Each folder of tests/fixtures/price_input holds an input file and the expected outcome: "ok 0|1",
// "message <text>" for each "Error" box in order, "warning <text>" for each "Warning" box,
// "start DATE" and "end DATE" for the load's range, facts of the loaded series ("bars N",
// "close I VALUE", "time I YYYY-MM-DD H:MM:SS", "noDate 1", ...) and of its layout ("heading 0",
// "dateOrder day-month-year", "mended <note>" for each note in order).
TEST_P(BadInputTest, GivesItsMessageOrLoadsWhatIsSound)
{
    ScopedEnv zone("TZ", "America/New_York");
    const std::filesystem::path folder
        = std::filesystem::path(std::getenv("TICKVANE_FIXTURES")) / "price_input" / GetParam();
    std::filesystem::path input;
    // The input may have any extension; it is the entry whose stem is "input".
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().stem() == "input")
            input = entry.path();
    }
    ASSERT_FALSE(input.empty()) << folder;
    const std::vector<Expectation> expected = ReadExpected(folder / "expected");
    DateValue start = INT32_MIN;
    DateValue end = INT32_MAX;
    auto joined = [](const std::vector<std::string>& words, size_t from) {
        std::string text;
        for (size_t i = from; i < words.size(); ++i)
            text += (i > from ? " " : "") + words[i];
        return text;
    };
    // A text longer than a bare YYYY-MM-DD date (10 characters) carries a time and is parsed as
    // date and time.
    auto moment
        = [](const std::string& text) { return text.size() > 10 ? ParseDateTime(text) : ParseDate(text); };
    // start and end must be known before the load, so they are gathered in this first pass; the
    // second pass below skips them.
    for (const Expectation& e : expected) {
        if (e.key == "start")
            start = moment(joined(e.words, 0));
        else if (e.key == "end")
            end = moment(joined(e.words, 0));
    }
    LoadedSeries loaded;
    loaded.Load(input.string(), start, end);
    // The layout is read from the file separately from the load. A file with no readable layout
    // gives a default PriceLayout, which the heading, dateOrder and mended checks then see.
    const PriceLayout layout = ReadPriceFileLayout(input).value_or(PriceLayout {});
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    std::vector<std::string> mended;
    for (const Expectation& e : expected) {
        const PriceSeries& s = loaded.series;
        // An index past the end yields a default bar, so a wrong bar count fails the value check
        // instead of reading past the vector.
        auto bar = [&](const std::string& index) -> const PriceBar& {
            static const PriceBar none;
            const size_t i = std::stoul(index);
            return i < s.bars.size() ? s.bars[i] : none;
        };
        if (e.key == "ok")
            EXPECT_EQ(loaded.ok, e.words.at(0) == "1");
        else if (e.key == "message")
            messages.push_back(e.words.at(0));
        else if (e.key == "warning")
            warnings.push_back(e.words.at(0));
        else if (e.key == "mended")
            mended.push_back(e.words.at(0));
        else if (e.key == "start" || e.key == "end")
            continue;
        else if (e.key == "bars")
            EXPECT_EQ(s.bars.size(), std::stoul(e.words.at(0)));
        else if (e.key == "current")
            EXPECT_EQ(s.current, std::stoi(e.words.at(0)));
        else if (e.key == "last")
            EXPECT_EQ(s.last, std::stoi(e.words.at(0)));
        else if (e.key == "time") {
            const DateValue t = bar(e.words.at(0)).time;
            // The words after the index are joined with one space, so the expected "2012-03-05
            // 9:30:00" matches only if FormatDate followed by FormatTime reproduces that space.
            EXPECT_EQ(FormatDate(t, 2) + FormatTime(t, Clock::TwentyFourHour), joined(e.words, 1))
                << "bar " << e.words.at(0);
        } else if (e.key == "open")
            EXPECT_EQ(bar(e.words.at(0)).open, std::stof(e.words.at(1))) << "bar " << e.words.at(0);
        else if (e.key == "close")
            EXPECT_EQ(bar(e.words.at(0)).close, std::stof(e.words.at(1))) << "bar " << e.words.at(0);
        else if (e.key == "high")
            EXPECT_EQ(bar(e.words.at(0)).high, std::stof(e.words.at(1))) << "bar " << e.words.at(0);
        else if (e.key == "low")
            EXPECT_EQ(bar(e.words.at(0)).low, std::stof(e.words.at(1))) << "bar " << e.words.at(0);
        else if (e.key == "volume")
            EXPECT_EQ(bar(e.words.at(0)).volume, std::stoi(e.words.at(1))) << "bar " << e.words.at(0);
        else if (e.key == "noDate")
            EXPECT_EQ(s.noDate, e.words.at(0) == "1");
        else if (e.key == "hasTime")
            EXPECT_EQ(s.hasTime, e.words.at(0) == "1");
        else if (e.key == "hasVolume")
            EXPECT_EQ(s.hasVolume, e.words.at(0) == "1");
        else if (e.key == "barInterval")
            EXPECT_EQ(s.barInterval, std::stoi(e.words.at(0)));
        else if (e.key == "heading")
            EXPECT_EQ(layout.heading, e.words.at(0) == "1");
        else if (e.key == "dateOrder")
            EXPECT_EQ(layout.dateOrder, e.words.at(0));
        else
            ADD_FAILURE() << "unknown expectation " << e.key;
    }
    std::vector<std::string> errors;
    std::vector<std::string> shownWarnings;
    // Boxes captioned "Warning" are compared with the warning lines and every other box with the
    // message lines, each in the order shown.
    for (const auto& box : loaded.ui.Boxes())
        (box.caption == "Warning" ? shownWarnings : errors).push_back(box.text);
    EXPECT_EQ(errors, messages);
    EXPECT_EQ(shownWarnings, warnings);
    EXPECT_EQ(loaded.finished, 1);
    if (loaded.ok) {
        // On success the mended notes must match, and the series must keep its invariants: 0 ≤
        // current ≤ last < bars.size(), with times never decreasing.
        EXPECT_EQ(layout.mended, mended);
        EXPECT_LE(0, loaded.series.current);
        EXPECT_LE(loaded.series.current, loaded.series.last);
        EXPECT_LT(loaded.series.last, static_cast<int32_t>(loaded.series.bars.size()));
        for (size_t i = 1; i < loaded.series.bars.size(); ++i)
            EXPECT_LE(loaded.series.bars[i - 1].time, loaded.series.bars[i].time) << "bar " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadInputTest, testing::ValuesIn(FixtureCases()), [](const auto& info) { return info.param; });

TEST_F(PriceFileLoaderTest, ASingleTenMegabyteLineIsRefusedQuickly)
{
    // One 10 MiB line with no line end and no heading must give two messages, NoLineEnd and then
    // InvalidFormat.
    const auto file = dir.Write("p.csv", std::string(10 * 1024 * 1024, '7'));
    LoadedSeries loaded;
    EXPECT_FALSE(loaded.Load(file.string()));
    EXPECT_EQ(loaded.Messages(),
        (std::vector<std::string> { price_messages::NoLineEnd, price_messages::InvalidFormat }));
}

TEST_F(PriceFileLoaderTest, ATenMegabyteRowAmongGoodRowsIsOneRow)
{
    // The middle row has an extra 10 MiB column. It is still read as close 2, and the row after it
    // stays separate, giving three bars.
    const auto file = dir.Write("p.csv",
        "Date,Close\n2012-03-05,1\n2012-03-06,2," + std::string(10 * 1024 * 1024, '9') + "\n2012-03-07,3\n");
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string()));
    ASSERT_EQ(loaded.series.bars.size(), 3u);
    EXPECT_EQ(loaded.series.bars[1].close, 2.0f);
    EXPECT_EQ(loaded.series.bars[2].close, 3.0f);
}

TEST_F(PriceFileLoaderTest, AFileThatDisappearsBetweenTheScansStillLoadsFromTheOpenFile)
{
    const auto file = dir.Write("p.csv", MinuteRows(500));
    LoadedSeries loaded;
    // The hook runs between the loader's two passes over the file. Removing the file there leaves
    // the already open file readable on POSIX systems, so all 500 rows still load.
    loaded.series.loadHooks.betweenScans = [&] { std::filesystem::remove(file); };
    ASSERT_TRUE(loaded.Load(file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(loaded.series.bars.size(), 500u);
}

TEST_F(PriceFileLoaderTest, AFileCutShortBetweenTheScansGivesAMessage)
{
    const std::string text = MinuteRows(500);
    const auto file = dir.Write("p.csv", text);
    // 12:00 is 150 minutes after 09:30, so with one row a minute the start is row 150.
    const DateValue start = ParseDate("2012-03-05") + 12 * 3600; // row 150
    struct Case {
        size_t keep; // bytes left in the file
        std::vector<std::string> messages;
        size_t bars;
    };
    // Byte offsets just past the heading, past 100 rows and past 200 rows, found by stepping over
    // newlines.
    const size_t heading = text.find('\n') + 1;
    const size_t row200 = [&] {
        size_t at = heading;
        for (int i = 0; i < 200; ++i)
            at = text.find('\n', at) + 1;
        return at;
    }();
    const size_t row100 = [&] {
        size_t at = heading;
        for (int i = 0; i < 100; ++i)
            at = text.find('\n', at) + 1;
        return at;
    }();
    // Cut to nothing or to just the heading, the file has no rows. Cut after 100 rows, its last
    // row is 11:09, before the 12:00 start. Cut after 200 rows, it loads bars 0..199 with current
    // 150 and last 199.
    for (const Case& c :
        { Case { 0, { price_messages::NoData }, 0 }, Case { heading, { price_messages::NoData }, 0 },
            Case { row100, { price_messages::RangeAfterEnd }, 0 }, Case { row200, {}, 200 } }) {
        // The file is rewritten each round because the previous round's hook truncated it.
        dir.Write("p.csv", text);
        LoadedSeries loaded;
        loaded.series.loadHooks.betweenScans = [&] { std::filesystem::resize_file(file, c.keep); };
        EXPECT_EQ(loaded.Load(file.string(), start, INT32_MAX), c.messages.empty()) << c.keep;
        EXPECT_EQ(loaded.Messages(), c.messages) << c.keep;
        if (c.messages.empty()) {
            EXPECT_EQ(loaded.series.bars.size(), c.bars);
            EXPECT_EQ(loaded.series.current, 150);
            EXPECT_EQ(loaded.series.last, 199);
        }
    }
}

TEST_F(PriceFileLoaderTest, AStopRequestEndsTheLoadWithoutReporting)
{
    const auto file = dir.Write("p.csv", MinuteRows(300000));
    test::RecordingUiHost ui;
    PriceSeries series(&ui);
    series.bars = { PriceBar { 1, 1, 1, 1, 1, 1 } };
    std::stop_source stop;
    // Calls LoadPriceFile directly with a stop token. The hook requests the stop between the
    // passes, after the first progress redraw has been posted.
    LoadRequest request { file.string(), INT32_MIN, INT32_MAX, {} };
    request.hooks.betweenScans = [&] { stop.request_stop(); };
    EXPECT_FALSE(LoadPriceFile(series, request, stop.get_token()));
    // Only the first progress redraw went out; nothing refers to the series afterwards.
    EXPECT_EQ(ui.PendingPosts(), 1u);
    // The preset single bar is still there, so the stopped load did not replace the series's bars.
    EXPECT_EQ(series.bars.size(), 1u);
    ui.RunPosted();
}

TEST_F(PriceFileLoaderTest, RawFilesPlaceCurrentAndLastByTime)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back(PriceBar { 1331000000 + i * Minute, 1.0f + i, 0.5f + i, 2.0f + i, 1.5f + i, i % 2 });
    const auto file = dir / "bars.raw";
    ASSERT_TRUE(WriteRawFile(file, bars));
    struct Case {
        DateValue start;
        DateValue end;
        int32_t current;
        int32_t last;
    };
    // current is the first bar at or after start, and last is the last bar at or before end. A
    // start one second early still gives 3, and an end one second late still gives 6. A start
    // after every bar clamps current to 9, and an end before the start pulls last up to current.
    for (const Case& c : {
             Case { INT32_MIN, INT32_MAX, 0, 9 },
             Case { 1331000000 + 3 * Minute, 1331000000 + 6 * Minute, 3, 6 },
             Case { 1331000000 + 3 * Minute - 1, 1331000000 + 6 * Minute + 1, 3, 6 },
             Case { 1331000000 + 20 * Minute, INT32_MAX, 9, 9 }, // every bar before the start
             Case { 1331000000 + 5 * Minute, 1331000000 + 2 * Minute, 5, 5 }, // end before the start
         }) {
        LoadedSeries loaded;
        ASSERT_TRUE(loaded.Load(file.string(), c.start, c.end));
        EXPECT_EQ(loaded.series.bars, bars);
        EXPECT_EQ(loaded.series.current, c.current) << c.start;
        EXPECT_EQ(loaded.series.last, c.last) << c.end;
        EXPECT_TRUE(loaded.series.hasTime);
        EXPECT_TRUE(loaded.series.hasVolume);
        EXPECT_FALSE(loaded.series.priceOnly);
    }
}

TEST_F(PriceFileLoaderTest, RawVolumeFlagNeedsAVolumeOfOneOrMore)
{
    const auto file = dir / "bars.raw";
    // The volumes are 0 and -5; neither reaches one, so hasVolume stays false.
    ASSERT_TRUE(WriteRawFile(
        file, { PriceBar { 1331000000, 1, 1, 1, 1, 0 }, PriceBar { 1331000060, 1, 1, 1, 1, -5 } }));
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load(file.string()));
    EXPECT_FALSE(loaded.series.hasVolume);
}

} // namespace
} // namespace tickvane
