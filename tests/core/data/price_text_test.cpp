/*
 * Checks ParsePriceText, which turns CSV price text into bars in ascending time order whether the
 * rows come newest or oldest first. It scales rows by an adjusted-close column when one is present
 * and accepts a UTF-8 byte order mark. It skips blank lines and a missing final line end. Text
 * without any line end is refused, and the error box is posted to the UI host rather than shown at
 * once. When a debug log is given, the parse writes its steps to it.
 */
#include "core/data/price_file_messages.h"
#include "core/data/price_text.h"
#include "core/util/dates.h"
#include "core/util/debug_log.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::TempDir;

// The heading of a newest-first quote download, with CRLF line ends and the adjusted close in the
// sixth column.
constexpr const char* QuoteHeading
    = "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient\r\n";

TEST(ParsePriceText, ReadsANewestFirstDownloadIntoAscendingBars)
{
    const std::string text = std::string(QuoteHeading)
        + "2024-05-03,20.0,22.0,19.0,21.0,21.0,5000,0.0000,1.0\r\n"
          "2024-05-02,10.0,11.0,9.0,10.0,5.0,4000,0.0000,1.0\r\n"
          "2024-05-01,9.0,9.5,8.5,9.0,9.0,3000,0.0000,1.0\r\n";
    RecordingUiHost ui;
    // The vector starts with a stray bar, and the size check below shows that parsing replaces the
    // contents rather than appending to them.
    std::vector<PriceBar> bars { PriceBar {} };
    ASSERT_TRUE(ParsePriceText(text, bars, &ui, nullptr));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0], (PriceBar { ParseDate("2024-05-01"), 9, 8.5f, 9.5f, 9, 3000 }));
    // Scaled by the adjusted close: 5 / 10.
    EXPECT_EQ(bars[1], (PriceBar { ParseDate("2024-05-02"), 5, 4.5f, 5.5f, 5, 4000 }));
    EXPECT_EQ(bars[2].time, ParseDate("2024-05-03"));
    // A successful parse posts nothing to the UI.
    EXPECT_EQ(ui.PendingPosts(), 0u);
}

TEST(ParsePriceText, BlankLinesAndAMissingFinalLineEndLeaveNoEmptyBars)
{
    // Rows are newest first with closes 3, 2, 1, so after the reversal bar i is expected to hold
    // close i + 1.
    const std::string text = "Date,Close\n\n2024-05-03,3\n\n\n2024-05-02,2\n2024-05-01,1";
    std::vector<PriceBar> bars;
    ASSERT_TRUE(ParsePriceText(text, bars, nullptr, nullptr));
    ASSERT_EQ(bars.size(), 3u);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].close, static_cast<float>(i + 1));
}

TEST(ParsePriceText, AnOldestFirstTextAlsoEndsUpAscending)
{
    std::vector<PriceBar> bars;
    // The first three bytes are the UTF-8 byte order mark, which must not spoil the heading.
    ASSERT_TRUE(ParsePriceText("\xEF\xBB\xBF"
                               "Date,Close\n2024-05-01,1\n2024-05-02,2\n",
        bars, nullptr, nullptr));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_LT(bars[0].time, bars[1].time);
}

TEST(ParsePriceText, ATextWithoutLineEndIsRefusedWithAPostedMessage)
{
    RecordingUiHost ui;
    std::vector<PriceBar> bars;
    EXPECT_FALSE(ParsePriceText("Date,Close 2024-05-01,1", bars, &ui, nullptr));
    // The refusal is posted rather than shown, so no box exists until RunPosted runs the queued
    // task.
    EXPECT_TRUE(ui.Boxes().empty());
    ui.RunPosted();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text, price_messages::NoLineEnd);
}

TEST(ParsePriceText, WritesItsStepsToTheDebugLog)
{
    TempDir dir;
    DebugLog log;
    ASSERT_TRUE(log.Open(dir / "Debug.txt"));
    std::vector<PriceBar> bars;
    // The count in the log excludes the heading, so two data rows are reported as 2 lines.
    ASSERT_TRUE(ParsePriceText("Date,Close\n2024-05-02,2\n2024-05-01,1\n", bars, nullptr, &log));
    log.Close();
    const std::string written = TempDir::Read(dir / "Debug.txt");
    EXPECT_NE(written.find("\tParsing data: Counting lines..\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\tParsing data: Counted lines 2\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\tParsing data: Done\n"), std::string::npos) << written;
}

} // namespace
} // namespace tickvane
