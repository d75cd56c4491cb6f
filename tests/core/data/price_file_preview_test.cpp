/*
 * Checks `PreviewPriceFile`, which scans a price file for the times of its first and last bars and
 * sets the series flags `hasTime`, `noDate` and `priceOnly`. Failures come back as `ok` false,
 * with messages recorded as error boxes on the UI host. Each test gets a fresh fixture: New York
 * time, a temporary folder, and a series bound to its own recording host.
 */
#include "core/data/price_file_messages.h"
#include "core/data/price_file_preview.h"
#include "load_helper.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::ScopedEnv;
using test::TempDir;

class PreviewTest : public testing::Test {
protected:
    // Pinning TZ makes the expected values built with `ParseDate` fall in the same zone as the
    // times the preview reads.
    ScopedEnv zone { "TZ", "America/New_York" };
    TempDir dir;
    RecordingUiHost ui;
    // The series is given a pointer to `ui`, so `ui` must be declared above it; members are built
    // in declaration order.
    PriceSeries series { &ui };
};

TEST_F(PreviewTest, GivesTheFirstAndLastDateAndTheFlags)
{
    // Blank lines before the heading and after the last row must be passed over. 09:30 is expected
    // as midnight plus 9 * 3600 + 1800 seconds.
    const auto file = dir.Write("p.csv", "\nDate,Time,Close\n2012-03-05,09:30,1\n2012-03-06,16:00,2\n\n");
    const PreviewResult result = PreviewPriceFile(file, series);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.firstDate, ParseDate("2012-03-05") + 9 * 3600 + 1800);
    EXPECT_EQ(result.lastDate, ParseDate("2012-03-06") + 16 * 3600);
    EXPECT_TRUE(series.hasTime);
    EXPECT_FALSE(series.noDate);
    // Only a Close column is present, so the series is price only; the next test, with Open, High,
    // Low and Close, expects false.
    EXPECT_TRUE(series.priceOnly);
    EXPECT_TRUE(test::ErrorTexts(ui).empty());
    EXPECT_EQ(ui.PendingPosts(), 0u) << "the preview runs on the UI thread and shows its boxes at once";
}

TEST_F(PreviewTest, ANewestFirstFileGivesTheSameRange)
{
    const auto file
        = dir.Write("p.csv", "Date,Open,High,Low,Close\n2012-03-09,1,1,1,1\n2012-03-05,1,1,1,1\n");
    // Rows run newest first, yet `firstDate` must still be the earlier day and `lastDate` the
    // later.
    const PreviewResult result = PreviewPriceFile(file, series);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.firstDate, ParseDate("2012-03-05"));
    EXPECT_EQ(result.lastDate, ParseDate("2012-03-09"));
    EXPECT_FALSE(series.priceOnly);
}

TEST_F(PreviewTest, ALongFileIsReadFromItsTail)
{
    std::string text = "Date,Close\n";
    DateValue day = ParseDate("2000-01-03");
    for (int i = 0; i < 10000; ++i) {
        text += FormatDate(day, 2) + ",1\n";
        // Adding 26 hours to midnight always lands on the next day, even across a clock change,
        // and formatting then parsing drops the hour again.
        day = ParseDate(FormatDate(day + 86400 + 7200, 2));
    }
    // The search from before the final newline finds the start of the last row; its first 10
    // characters are the date.
    const DateValue lastDay = ParseDate(text.substr(text.rfind('\n', text.size() - 2) + 1, 10));
    // Garbage after the last row does not count as the last row.
    text += "totals,10000\n\n";
    const auto file = dir.Write("p.csv", text);
    const PreviewResult result = PreviewPriceFile(file, series);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.firstDate, ParseDate("2000-01-03"));
    EXPECT_EQ(result.lastDate, lastDay);
}

TEST_F(PreviewTest, Messages)
{
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::vector<std::string> messages;
    };
    for (const Case& c : {
             Case { "missing", std::nullopt, { price_messages::UnableToOpenFile } },
             Case { "blank", std::string("\n\n"), { price_messages::NoData } },
             Case { "no line end", std::string("Date,Close"),
                 { price_messages::NoLineEnd, price_messages::InvalidFormat } },
             Case { "bad headings", std::string("Date,Open\n2012-03-05,1\n"),
                 { price_messages::InvalidHeadings } },
             Case { "heading only", std::string("Date,Close\n\n"), { price_messages::PreviewNoData } },
         }) {
        // A host and series per case keep one case's messages out of the next case's expected
        // list.
        RecordingUiHost host;
        PriceSeries target(&host);
        // The missing case points at a file that is never written.
        const auto file = c.content ? dir.Write("p.csv", *c.content) : dir / "missing.csv";
        const PreviewResult result = PreviewPriceFile(file, target);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(test::ErrorTexts(host), c.messages) << c.name;
    }
}

} // namespace
} // namespace tickvane
