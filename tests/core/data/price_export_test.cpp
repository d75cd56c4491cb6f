/*
 * Checks the export of price bars to a tab-separated text file. SuggestedExportName proposes a
 * file name, WriteExportFile writes a header and one row per bar in a daily or intraday layout,
 * and ExportPrices asks the UiHost for a file and reports failures in "Error" boxes. Round trips
 * load the written file back through the real loader with LoadedSeries, so the export layout is
 * checked against what the loader reads. Times are local to America/New_York, set through TZ for
 * each test.
 */
#include "core/data/price_export.h"
#include "core/data/price_series.h"
#include "load_helper.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::LoadedSeries;
using test::RecordingUiHost;
using test::ScopedEnv;
using test::TempDir;

class PriceExportTest : public testing::Test {
protected:
    ScopedEnv zone { "TZ", "America/New_York" };
    TempDir dir;
    DateValue march5 = ParseDate("2012-03-05");
};

TEST_F(PriceExportTest, SuggestsANameByKindOfData)
{
    EXPECT_EQ(SuggestedExportName("IBM", false), "IBM-daily.txt");
    EXPECT_EQ(SuggestedExportName("IBM", true), "IBM.txt");
    // A slash in the symbol becomes a backslash in the name, and only daily data gets the "-daily"
    // suffix.
    EXPECT_EQ(SuggestedExportName("EUR/USD", true), "EUR\\USD.txt");
}

TEST_F(PriceExportTest, WritesTheIntradayLayout)
{
    const std::vector<PriceBar> bars {
        { march5 + 9 * 3600 + 30 * 60, 10.5f, 10, 11, 10.75f, 100 },
        { march5 + 13 * 3600 + 5 * 60 + 7, 1.25f, 1, 2, 1.5f, 0 },
    };
    const ExportResult result = WriteExportFile(dir / "out.txt", bars, true);
    EXPECT_EQ(result.status, ExportStatus::Ok);
    EXPECT_EQ(result.rows, 2u);
    // Times are H:MM:SS with no zero padding on the hour and a space before them, and prices print
    // with six decimals.
    EXPECT_EQ(TempDir::Read(dir / "out.txt"),
        "Date\tTime\tOpen\tHigh\tLow\tClose\tVolume\n"
        "2012-03-05\t 9:30:00\t10.500000\t11.000000\t10.000000\t10.750000\t100\n"
        "2012-03-05\t 13:05:07\t1.250000\t2.000000\t1.000000\t1.500000\t0\n");
}

TEST_F(PriceExportTest, WritesTheDailyLayoutAndSkipsAFirstBarSharingItsTime)
{
    // The first two bars share march5 and only the second reaches the file, so rows counts the
    // rows written, not the bars given.
    const std::vector<PriceBar> bars {
        { march5, 9, 9, 9, 9, 9 },
        { march5, 10.5f, 10, 11, 10.75f, 100 },
        { march5 + 86400, 11, 10.5f, 12, 11.5f, 200 },
    };
    const ExportResult result = WriteExportFile(dir / "out.txt", bars, false);
    EXPECT_EQ(result.rows, 2u);
    EXPECT_EQ(TempDir::Read(dir / "out.txt"),
        "Date\tOpen\tHigh\tLow\tClose\tVolume\n"
        "2012-03-05\t10.500000\t11.000000\t10.000000\t10.750000\t100\n"
        "2012-03-06\t11.000000\t12.000000\t10.500000\t11.500000\t200\n");
}

TEST_F(PriceExportTest, AnExportLoadsBackBarForBar)
{
    for (const bool hasTime : { true, false }) {
        std::vector<PriceBar> bars;
        for (int i = 0; i < 500; ++i) {
            // Intraday bars run 390 a day from 09:30 in one-minute steps; for example i = 400
            // lands on the second day at 09:40.
            const DateValue time = hasTime ? march5 + (i / 390) * 86400 + 9 * 3600 + 30 * 60 + (i % 390) * 60
                                           : march5 + i * 86400 + 3600 * 0;
            // Every price here is a multiple of 1/16, which a float holds exactly and six decimals
            // print exactly. The loaded bars can therefore be compared with == instead of a
            // tolerance.
            const float close = 100 + static_cast<float>(i % 97) * 0.25f + 0.0625f;
            bars.push_back({ time, close - 0.5f, close - 1.125f, close + 1.375f, close, 1000 + i });
        }
        if (!hasTime) {
            // Daily bars sit at local midnight, even across a change of daylight-saving time.
            for (PriceBar& bar : bars)
                bar.time = ParseDate(FormatDate(bar.time + 7200, 2));
        }
        const auto file = dir / "round.txt";
        ASSERT_EQ(WriteExportFile(file, bars, hasTime).status, ExportStatus::Ok);
        LoadedSeries loaded;
        ASSERT_TRUE(loaded.Load(file.string()));
        EXPECT_EQ(loaded.series.bars, bars) << (hasTime ? "intraday" : "daily");
        EXPECT_EQ(loaded.series.hasTime, hasTime);
        EXPECT_TRUE(loaded.series.hasVolume);
        EXPECT_EQ(loaded.series.columns.separator, '\t');
    }
}

TEST_F(PriceExportTest, TheCommandWritesEveryBarToTheChosenFile)
{
    RecordingUiHost ui;
    PriceSeries series(&ui);
    series.symbol = "IBM";
    series.bars = { { march5, 1, 1, 1, 1, 1 }, { march5 + 86400, 2, 2, 2, 2, 2 },
        { march5 + 2 * 86400, 3, 3, 3, 3, 3 } };
    series.current = 0; // the bars after the current one go out too
    // nextSaveFile is what the recording host answers to the save-file request. The loaded file
    // equalling series.bars shows that every bar was written.
    ui.nextSaveFile = (dir / "IBM-daily.txt").string();
    ExportPrices(series, ui);
    EXPECT_TRUE(ui.Boxes().empty());
    LoadedSeries loaded;
    ASSERT_TRUE(loaded.Load((dir / "IBM-daily.txt").string()));
    EXPECT_EQ(loaded.series.bars, series.bars);
}

TEST_F(PriceExportTest, TheCommandsMessages)
{
    struct Case {
        const char* name;
        std::string symbol;
        bool bars;
        std::optional<std::string> chosen;
        std::vector<std::string> messages;
    };
    const std::string folder = dir.Path().string();
    // Each case uses a fresh host and series. A missing symbol and an empty bar list both count as
    // no data, a cancelled dialog with no file chosen shows nothing, and a path in a missing
    // folder cannot be opened. /dev/full accepts the open but fails every write.
    for (const Case& c : {
             Case { "no symbol", "", true, folder + "/a.txt", { export_messages::NoData } },
             Case { "no bars", "IBM", false, folder + "/a.txt", { export_messages::NoData } },
             Case { "cancelled", "IBM", true, std::nullopt, {} },
             Case { "cannot open", "IBM", true, folder + "/missing/a.txt", { export_messages::CannotOpen } },
             Case { "disk full", "IBM", true, std::string("/dev/full"), { export_messages::WriteFailed } },
         }) {
        RecordingUiHost ui;
        PriceSeries series(&ui);
        series.symbol = c.symbol;
        if (c.bars)
            series.bars = { { march5, 1, 1, 1, 1, 1 } };
        ui.nextSaveFile = c.chosen;
        ExportPrices(series, ui);
        EXPECT_EQ(test::ErrorTexts(ui), c.messages) << c.name;
    }
}

} // namespace
} // namespace tickvane
