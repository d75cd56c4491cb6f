/*
 * Runs the inspect, export and convert commands on small price files written to a temporary folder
 * and checks their JSON reports. inspect reports the loaded bars, the current and last bars, the
 * column map and the layout it detected, including what it had to mend. export writes a text copy
 * and convert a .raw copy, and each copy must inspect to the same bars as the source. Files that
 * fail to load exit with 1 and list their messages; arguments the command cannot read exit with 2
 * and a prefixed error.
 */
#include "cli_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using nlohmann::json;
using test::CliRun;
using test::RunCli;
using test::TempDir;

// Four five-minute bars over two days, with a Note column that the column map leaves out.
constexpr const char* Intraday = "Date,Time,Open,High,Low,Close,Volume,Note\n"
                                 "2012-03-05,09:30,10.5,11,10,10.75,100,x\n"
                                 "2012-03-05,09:35,10.75,11.25,10.5,11,200,y\n"
                                 "2012-03-05,09:40,11,12,10.5,11.5,300,z\n"
                                 "2012-03-06,09:30,11.5,12.5,11,12.25,400,w\n";

TEST(CliInspect, PrintsTheLoadedSeries)
{
    TempDir dir;
    const auto file = dir.Write("p.csv", Intraday);
    // --start picks the current bar and --end the last, so the 09:35 bar is bar 1, the 09:40 bar
    // is bar 2, and the next-day bar after --end is not counted: three bars.
    const CliRun run
        = RunCli({ "inspect", file.string(), "--start", "2012-03-05 09:35", "--end", "2012-03-05 09:40" });
    ASSERT_EQ(run.status, 0) << run.err;
    const json& out = run.out;
    EXPECT_EQ(out["ok"], true);
    EXPECT_EQ(out["bars"], 3);
    EXPECT_EQ(out["current"], 1);
    EXPECT_EQ(out["last"], 2);
    EXPECT_EQ(out["hasTime"], true);
    EXPECT_EQ(out["hasVolume"], true);
    EXPECT_EQ(out["noDate"], false);
    EXPECT_EQ(out["priceOnly"], false);
    // Seconds between bars: five minutes is 300.
    EXPECT_EQ(out["barInterval"], 300);
    // Indexes are the file's columns; -1 marks one the file lacks, here the adjusted close.
    EXPECT_EQ(out["columns"],
        json({ { "date", 0 }, { "time", 1 }, { "open", 2 }, { "close", 5 }, { "high", 3 }, { "low", 4 },
            { "volume", 6 }, { "adjClose", -1 }, { "separator", "," } }));
    EXPECT_EQ(out["bar0"]["time"], "2012-03-05 09:30:00");
    EXPECT_EQ(out["bar0"]["close"], 10.75);
    EXPECT_EQ(out["barCurrent"]["time"], "2012-03-05 09:35:00");
    EXPECT_EQ(out["barCurrent"]["high"], 11.25);
    EXPECT_EQ(out["barCurrent"]["low"], 10.5);
    EXPECT_EQ(out["barCurrent"]["open"], 10.75);
    EXPECT_EQ(out["barCurrent"]["volume"], 200);
    EXPECT_EQ(out["barLast"]["time"], "2012-03-05 09:40:00");
    EXPECT_EQ(out["layout"],
        json({ { "separator", "," }, { "heading", true }, { "dateOrder", "year-month-day" }, { "date", 0 },
            { "time", 1 }, { "newestFirst", false }, { "mended", json::array() } }));
}

TEST(CliInspect, TheLayoutTellsWhatWasReadDifferentlyFromTheHeading)
{
    TempDir dir;
    // Newest first, the heading without the time the rows hold, and one row out of order.
    const auto file = dir.Write("p.csv",
        "Date;Open;High;Low;Close;Volume\n"
        "06/03/2012;09:33;4;4;4;4;40\n"
        "06/03/2012;09:32;3;3;3;3;30\n"
        "06/03/2012;09:30;1;1;1;1;10\n"
        "06/03/2012;09:31;2;2;2;2;20\n");
    // 06/03/2012 is read month first, giving 2012-06-03; read newest first, the rows run 09:31,
    // 09:30, 09:32, 09:33, so one row is out of order and is moved.
    const CliRun run = RunCli({ "inspect", file.string() });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out["layout"],
        json({ { "separator", ";" }, { "heading", true }, { "dateOrder", "month-day-year" }, { "date", 0 },
            { "time", 1 }, { "newestFirst", true },
            { "mended", { "the heading was short: the rows hold a time after the date" } } }));
    EXPECT_EQ(run.out["bars"], 4);
    EXPECT_EQ(run.out["bar0"]["time"], "2012-06-03 09:30:00");
    EXPECT_EQ(run.out["barLast"]["time"], "2012-06-03 09:33:00");
    EXPECT_EQ(
        run.out["messages"], json({ "1 row of this file was out of time order and has been put in order." }));

    // .raw bars have no layout.
    const CliRun raw = RunCli({ "convert", file.string(), (dir / "p.raw").string() });
    ASSERT_EQ(raw.status, 0) << raw.err;
    const CliRun inspected = RunCli({ "inspect", (dir / "p.raw").string() });
    ASSERT_EQ(inspected.status, 0) << inspected.err;
    EXPECT_TRUE(inspected.out["layout"].is_null());
}

TEST(CliInspect, FailuresPrintTheMessagesAndExitWithOne)
{
    TempDir dir;
    struct Case {
        std::string content;
        std::vector<std::string> messages;
    };
    for (const Case& c :
        {
            // In order: an empty file, a heading without the price columns, and text with no line
            // end, which gives two messages.
            Case { "", { "Error- file has no data." } },
            Case { "Date,Open\n2012-03-05,1\n", { "Invalid column headings in file, cannot load in data." } },
            Case { "Date,Close",
                { "Error while loading data.  Unable to find EOLN in input data.",
                    "Error- invalid file format." } },
        }) {
        const auto file = dir.Write("bad.csv", c.content);
        const CliRun run = RunCli({ "inspect", file.string() });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out["ok"], false);
        EXPECT_EQ(run.out["messages"], json(c.messages));
    }
    // A missing file exits with 1 like a load failure, not with the usage status 2.
    const CliRun missing = RunCli({ "inspect", (dir / "missing.csv").string() });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out["messages"], json({ "Unable to open file." }));
}

TEST(CliInspect, UsageErrors)
{
    // In order: no file, --start without a value, an unreadable date, a second file, export
    // without an output, and convert to a name not ending in .raw.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> { { "inspect" },
             { "inspect", "a.csv", "--start" }, { "inspect", "a.csv", "--start", "someday" },
             { "inspect", "a.csv", "b.csv" }, { "export", "a.csv" }, { "convert", "a.csv", "b.txt" } }) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << args.size();
        // rfind at 0 checks that the message starts with the prefix.
        EXPECT_EQ(run.err.rfind("tickvane-cli: ", 0), 0u) << run.err;
    }
}

TEST(CliExportAndConvert, WriteFilesThatInspectToTheSameBars)
{
    TempDir dir;
    const auto file = dir.Write("p.csv", Intraday);
    const CliRun original = RunCli({ "inspect", file.string() });
    ASSERT_EQ(original.status, 0);

    const auto exported = dir / "p.txt";
    const CliRun exportRun = RunCli({ "export", file.string(), exported.string() });
    ASSERT_EQ(exportRun.status, 0) << exportRun.err;
    EXPECT_EQ(exportRun.out["bars"], 4);
    const std::string text = TempDir::Read(exported);
    // Text export separates columns with tabs, pads the hour with a space, and prints prices with
    // six decimals.
    EXPECT_TRUE(text.starts_with("Date\tTime\tOpen\tHigh\tLow\tClose\tVolume\n"
                                 "2012-03-05\t 9:30:00\t10.500000\t11.000000\t10.000000\t10.750000\t100\n"))
        << text;

    const auto raw = dir / "p.raw";
    const CliRun convertRun = RunCli({ "convert", file.string(), raw.string() });
    ASSERT_EQ(convertRun.status, 0) << convertRun.err;
    EXPECT_EQ(convertRun.out["bars"], 4);
    // Each .raw bar takes 24 bytes, so four bars make 96.
    EXPECT_EQ(std::filesystem::file_size(raw), 4u * 24u);

    for (const auto& copy : { exported, raw }) {
        const CliRun again = RunCli({ "inspect", copy.string() });
        ASSERT_EQ(again.status, 0) << copy;
        // The column map and layout are left out, since each copy is read from a different format.
        for (const char* key : { "bars", "current", "last", "hasTime", "hasVolume", "bar0", "barLast" })
            EXPECT_EQ(again.out[key], original.out[key]) << copy << " " << key;
    }

    // A folder that does not exist makes the output unwritable.
    const CliRun cannotWrite = RunCli({ "export", file.string(), (dir / "no/such/out.txt").string() });
    EXPECT_EQ(cannotWrite.status, 1);
    EXPECT_EQ(cannotWrite.out["messages"],
        json({ "Unable to open export file. Is it in use by another program?" }));
}

} // namespace
} // namespace tickvane
