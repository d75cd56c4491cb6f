/*
 * Drives PriceHistoryLoader against a live test server and checks the loaded series in the
 * settings store along with what reaches the user: observer calls, boxes shown by the recording UI
 * host, and the messages of the debug log. The fixture fixes the time zone, starts a server in a
 * temporary folder, and uses ServedBy to point a loader at the service host alone with the quote
 * service cleared. A load runs in the background, and Load waits for it to go idle before running
 * the posted UI work, so only then are observer results and boxes in place. Histories written
 * under server/data/histories let tests choose the exact reply text.
 */
#include "core/data/price_history_loader.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/format.h"
#include "running_server.h"
#include "support/recording_ui_host.h"
#include "support/scripted_server.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using Failure = PriceLoadObserver::Failure;
using test::RecordingUiHost;
using test::RunningServer;
using test::ScopedEnv;
using test::TempDir;

// Records each failure with its ticker and each end result in order, so tests can compare the
// whole sequence.
class RecordingObserver : public PriceLoadObserver {
public:
    void PriceLoadFailed(Failure failure, const std::string& ticker) override
    {
        failures.push_back({ failure, ticker });
    }
    void PriceLoadEnded(bool loaded) override { ended.push_back(loaded); }

    std::vector<std::pair<Failure, std::string>> failures;
    std::vector<bool> ended;
};

class PriceDownload : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.opened); }
    // Runs a load to its end and delivers what it posted, as the UI thread would.
    void Load(PriceHistoryLoader& loader, const std::string& entry, const char* start, int32_t days,
        Mystery mystery = Mystery::No)
    {
        loader.StartPriceLoad(entry, ParseDate(start), days, mystery);
        // Just after the start the loader is either still loading or already idle.
        EXPECT_TRUE(loader.IsLoading() || loader.WaitUntilIdle(0ms));
        ASSERT_TRUE(loader.WaitUntilIdle(30s));
        // Observer calls and boxes arrive as posted UI work, so they are seen only after
        // RunPosted.
        ui.RunPosted();
    }
    std::unique_ptr<PriceHistoryLoader> MakeLoader(Config config)
    {
        // The loader uses the fixture's settings, UI host and observer, which are declared before
        // and outlive it.
        auto loader = std::make_unique<PriceHistoryLoader>(settings, std::move(config), ui, observer);
        loader->SetTransferLimits({ 10s, 30s });
        return loader;
    }
    Config ServedBy(const std::string& host)
    {
        Config config;
        config.serviceHost = host;
        // With no quote host or key, every request goes to the service host.
        config.quoteHost.clear();
        config.quoteKey.clear();
        return config;
    }
    // The messages of the debug log, without their time stamps.
    std::vector<std::string> LogLines()
    {
        std::istringstream in(TempDir::Read(dir / "Debug.txt"));
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line.substr(line.find('\t') + 1));
        return lines;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
    // Index of the first bar at or after moment, or bars.size() when there is none.
    int32_t FirstAtOrAfter(DateValue moment)
    {
        const auto& bars = settings.series.bars;
        return static_cast<int32_t>(std::find_if(bars.begin(), bars.end(), [&](const PriceBar& bar) {
            return bar.time >= moment;
        }) - bars.begin());
    }

    // A fixed zone makes dates parse and format to the same calendar days wherever the test runs.
    ScopedEnv tz { "TZ", "America/New_York" };
    TempDir dir;
    RunningServer server { dir / "server" };
    // Settings are stored in a registry file inside the temporary folder.
    RegistryStore registry { dir / "user.reg" };
    SettingsStore settings { registry, dir.Path() };
    RecordingUiHost ui;
    RecordingObserver observer;
};

TEST_F(PriceDownload, AKnownSymbolLoadsAndPlacesTheSession)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    // The entry is "ticker|name"; the name goes into the session title in parentheses.
    Load(*loader, "IBM|International Business Machines", "2010-03-01", 365);

    EXPECT_TRUE(loader->IsLoaded());
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_EQ(observer.ended, std::vector<bool> { true });
    EXPECT_TRUE(observer.failures.empty());
    EXPECT_TRUE(ui.Boxes().empty());
    const PriceSeries& series = settings.series;
    EXPECT_EQ(series.loadState.load(), PriceSeries::LoadState::Idle);
    ASSERT_GT(series.bars.size(), 7'000u);
    EXPECT_TRUE(std::is_sorted(series.bars.begin(), series.bars.end(),
        [](const PriceBar& a, const PriceBar& b) { return a.time < b.time; }));
    EXPECT_EQ(FormatDate(series.bars.front().time, 2), "1995-01-03");
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.first)].time, 2), "2010-03-01");
    EXPECT_EQ(series.current, series.first);
    // The session ends at the first bar on or after start plus 365 days: 2010-03-01 plus 365 days
    // is 2011-03-01.
    EXPECT_EQ(series.last, FirstAtOrAfter(ParseDate("2010-03-01") + 365 * 86'400));
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.last)].time, 2), "2011-03-01");
    EXPECT_EQ(series.symbol, "IBM");
    EXPECT_FALSE(series.hasTime);
    EXPECT_EQ(series.phase, 1);
    EXPECT_EQ(series.barInterval, 86'400);
    EXPECT_TRUE(series.weekBars.empty()); // weeks begin with a Sunday bar; stocks have none
    EXPECT_TRUE(series.bars2.empty());
    EXPECT_EQ(loader->Session().title, "IBM (International Business Machines)");
    EXPECT_EQ(loader->Session().endText, "");

    // With no quote key the loader logs that it skips that service, then loads from the service
    // host; the message sequence must match exactly.
    EXPECT_EQ(LogLines(),
        (std::vector<std::string> { "Debug File Start", "About to load data for IBM",
            "No quote service key configured: skipping it for IBM", "Things aren't working!! for IBM",
            "Parsing data: Counting lines..",
            "Parsing data: Counted lines " + std::to_string(series.bars.size()), "Parsing data: Done",
            "Done Parsing data for IBM", "DONE LOADDATA" }));
}

TEST_F(PriceDownload, WithoutADurationTheSessionRunsToTheLastBar)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    // Zero days means no end: last is the final bar and Session().end stays 0.
    Load(*loader, "MSFT", "2012-01-03", 0);
    ASSERT_TRUE(loader->IsLoaded());
    EXPECT_EQ(settings.series.last, static_cast<int32_t>(settings.series.bars.size()) - 1);
    EXPECT_EQ(loader->Session().title, "MSFT");
    EXPECT_EQ(loader->Session().end, 0);
}

TEST_F(PriceDownload, OpenAtEndPutsTheSessionOnTheLastBar)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    // With startAtEnd, first, current and last all land on the final bar whatever dates are asked.
    settings.series.startAtEnd = true;
    Load(*loader, "MSFT", "2012-01-03", 365);
    ASSERT_TRUE(loader->IsLoaded());
    const int32_t lastBar = static_cast<int32_t>(settings.series.bars.size()) - 1;
    EXPECT_EQ(settings.series.first, lastBar);
    EXPECT_EQ(settings.series.current, lastBar);
    EXPECT_EQ(settings.series.last, lastBar);
}

TEST_F(PriceDownload, AnUnknownSymbolPostsNotFound)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    Load(*loader, "NOSUCHSTOCK", "2010-03-01", 365);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_EQ(observer.failures,
        (std::vector<std::pair<Failure, std::string>> { { Failure::NotFound, "NOSUCHSTOCK" } }));
    EXPECT_EQ(observer.ended, std::vector<bool> { false });
    EXPECT_EQ(settings.series.loadState.load(), PriceSeries::LoadState::Idle);
    EXPECT_EQ(PriceLoadFailureText(Failure::NotFound, "NOSUCHSTOCK"),
        "We cannot find the specified stock (NOSUCHSTOCK).\r\nPlease try a different one.");
    const auto lines = LogLines();
    EXPECT_EQ(lines.back(), "DONE LOADDATA");
    // Nothing was parsed for the unknown symbol, though the load still logs its end.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Done Parsing data for NOSUCHSTOCK"), 0);
}

TEST_F(PriceDownload, AnUnreachableHostPostsNoData)
{
    // A loopback port with nothing listening gives NoData rather than NotFound.
    auto loader = MakeLoader(ServedBy(test::ClosedLoopbackHostAndPort()));
    Load(*loader, "IBM", "2010-03-01", 365);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_EQ(
        observer.failures, (std::vector<std::pair<Failure, std::string>> { { Failure::NoData, "IBM" } }));
    EXPECT_EQ(observer.ended, std::vector<bool> { false });
    EXPECT_EQ(PriceLoadFailureText(Failure::NoData, "IBM"),
        "Unable to contact the stock information server.\r\nPlease make sure you are connected to the "
        "internet "
        "and try again.");
}

TEST_F(PriceDownload, AQuoteServiceThatGivesNothingFallsBackToTheServiceHost)
{
    Config config = ServedBy(server.HostAndPort());
    // The service host speaks no TLS, so the quote service's https request gets no reply.
    config.quoteHost = server.HostAndPort();
    // With a key set, the loader tries the quote service first and falls back only after it yields
    // nothing.
    config.quoteKey = "ABCDEFGH12345678";
    auto loader = MakeLoader(config);
    Load(*loader, "IBM", "2010-03-01", 30);
    EXPECT_TRUE(loader->IsLoaded());
    const auto lines = LogLines();
    const std::string url = "https://" + server.HostAndPort()
        + "/query?function=TIME_SERIES_DAILY_ADJUSTED&symbol=IBM&apikey=ABCDEFGH12345678&datatype=csv"
          "&outputsize=full";
    ASSERT_GE(lines.size(), 7u);
    // The quote attempt is logged with its full request URL, followed by the retry before the
    // fallback to the service host.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
        (std::vector<std::string> { "About to load data for IBM", "Loaded data for IBM", url,
            "Retrying to load for IBM", "Done Retrying to load for IBM   0",
            "Things aren't working!! for IBM" }));
}

struct StoredReply {
    const char* name;
    const char* text;
    bool loaded;
    Failure failure;
};

class StoredReplies : public PriceDownload, public testing::WithParamInterface<StoredReply> { };

// The service host answers with a stored file as it is, so each text reaches the judging whole.
TEST_P(StoredReplies, AreJudgedAsTheyRead)
{
    // The stored text is served as it is, so it reaches the loader's judging unchanged.
    dir.Write("server/data/histories/ODD.csv", GetParam().text);
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    Load(*loader, "ODD", "2024-01-02", 0);
    EXPECT_EQ(loader->IsLoaded(), GetParam().loaded);
    if (GetParam().loaded) {
        EXPECT_TRUE(observer.failures.empty());
    } else {
        EXPECT_EQ(observer.failures,
            (std::vector<std::pair<Failure, std::string>> { { GetParam().failure, "ODD" } }));
    }
    // The notice is the one message the user sees; the parser adds no "Error" box of its own.
    for (const std::string& box : Boxes())
        EXPECT_FALSE(box.starts_with("Error")) << box;
}

// A 404 text anywhere counts as not found even after valid rows; a missing-URL page counts as no
// data; a JSON reply or a single line without a price row counts as not found; only the real table
// loads, and its failure value goes unchecked.
INSTANTIATE_TEST_SUITE_P(PriceDownload, StoredReplies,
    testing::Values(
        StoredReply { "NotFoundInsideALongerText",
            "timestamp,open,high,low,close\n2024-01-03,1,1,1,1\nproxy says: 404 Not Found, sorry\n", false,
            Failure::NotFound },
        StoredReply {
            "NoSuchUrlText", "The requested URL does not exist on this server.", false, Failure::NoData },
        StoredReply {
            "NoPriceRowAtAll", "{\"Error Message\": \"Invalid API call.\"}\n", false, Failure::NotFound },
        StoredReply { "OneLineWithoutALineFeed", "{\"Information\": \"Thank you for using the service.\"}",
            false, Failure::NotFound },
        StoredReply { "APriceTable",
            "timestamp,open,high,low,close\n2024-01-03,2,2,2,2\n2024-01-02,1,1,1,1\n", true,
            Failure::NoData }),
    [](const testing::TestParamInfo<StoredReply>& info) { return std::string(info.param.name); });

TEST_F(PriceDownload, HistoriesWithSundaysAreMergedIntoWeeks)
{
    // Every day from Sunday 2024-01-07 to Saturday 2024-01-27, newest first: the weeks of the
    // 7th and the 14th are complete, the one begun on the 21st is not.
    std::string text = "timestamp,open,high,low,close,volume\n";
    // Newest first, from the 27th down to the 7th; each day opens and closes at its day number,
    // with high day + 1 and low day - 1.
    for (int day = 27; day >= 7; --day)
        text += Format("2024-01-%02d,%d,%d,%d,%d,%d\n", day, day, day + 1, day - 1, day, day * 100);
    dir.Write("server/data/histories/WEEKS.csv", text);
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    Load(*loader, "WEEKS", "2024-01-20", 0);
    ASSERT_TRUE(loader->IsLoaded());
    const auto& weeks = settings.series.weekBars;
    // Only the two complete weeks become week bars; the week begun on the 21st is dropped.
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(FormatDate(weeks[0].time, 2), "2024-01-07");
    // Week of the 7th: opens at 7, low 6 on the 7th, high 14 on the 13th, closes 13 on Saturday;
    // the next week closes at 20.
    EXPECT_EQ(weeks[0].open, 7);
    EXPECT_EQ(weeks[0].low, 6);
    EXPECT_EQ(weeks[0].high, 14);
    EXPECT_EQ(weeks[0].close, 13);
    EXPECT_EQ(weeks[1].close, 20);
}

TEST_F(PriceDownload, AStartBeforeTheNinthBarMovesWithAWarning)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    Load(*loader, "IBM", "1994-12-01", 30);
    ASSERT_TRUE(loader->IsLoaded());
    const PriceSeries& series = settings.series;
    // Index 8 is the ninth bar; a start before it is moved up to it.
    EXPECT_EQ(series.first, 8);
    EXPECT_EQ(series.current, 8);
    // The ninth trading day of 1995; the 30 days run from there.
    EXPECT_EQ(FormatDate(series.bars[8].time, 2), "1995-01-13");
    // The end is 30 days after the moved start: 1995-01-13 plus 30 days is 1995-02-12, a Sunday,
    // so the last bar is Monday 1995-02-13.
    EXPECT_EQ(loader->Session().endText, "1995-02-12");
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.last)].time, 2), "1995-02-13");
    EXPECT_EQ(Boxes(),
        std::vector<std::string> {
            "Warning: There is no trade data for the stock you selected until 1995-01-13\r\n"
            "Your start date has been moved up to this date." });
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Warning: Started before data"), 1);

    // Loading again starts from the chosen dates, not from the end already moved.
    loader->ReloadPrices("IBM", 3, 4);
    ASSERT_TRUE(loader->WaitUntilIdle(30s));
    ui.RunPosted();
    // The end text is unchanged, so the reload worked from the chosen start and did not move it
    // again; the reload also drops the name from the title.
    EXPECT_EQ(loader->Session().endText, "1995-02-12");
    EXPECT_EQ(loader->Session().chartValue1, 3);
    EXPECT_EQ(loader->Session().title, "IBM");
    EXPECT_EQ(settings.series.last, series.last);
    // Each completed load reports its own end.
    EXPECT_EQ(observer.ended, (std::vector<bool> { true, true }));
}

TEST_F(PriceDownload, AMysteryStartMovesWithoutAWord)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    // In mystery mode the start still moves and the log notes it, but no box is shown and the
    // title hides the ticker.
    Load(*loader, "IBM|International Business Machines", "1994-12-01", 0, Mystery::Yes);
    ASSERT_TRUE(loader->IsLoaded());
    EXPECT_EQ(settings.series.first, 8);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(loader->Session().title, "Mystery Stock");
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Warning: Started before data"), 1);
}

TEST_F(PriceDownload, ASecondTickerFillsTheSecondBarList)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    // A second ticker makes the loader also fill bars2.
    settings.series.symbol2 = "MSFT";
    Load(*loader, "IBM", "2010-03-01", 30);
    ASSERT_TRUE(loader->IsLoaded());
    // bars2 holds one bar for each bar of the first ticker.
    EXPECT_EQ(settings.series.bars2.size(), settings.series.bars.size());
    EXPECT_NE(settings.series.bars2.back().close, settings.series.bars.back().close);
}

TEST_F(PriceDownload, AFailedSecondTickerLeavesTheSessionUnplaced)
{
    auto loader = MakeLoader(ServedBy(server.HostAndPort()));
    settings.series.symbol2 = "NOSUCHSTOCK";
    Load(*loader, "IBM", "2010-03-01", 30);
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_GT(settings.series.bars.size(), 7'000u);
    // first stays 0: the session is never placed, and the failure names the second ticker.
    EXPECT_EQ(settings.series.first, 0);
    EXPECT_EQ(observer.failures,
        (std::vector<std::pair<Failure, std::string>> { { Failure::NotFound, "NOSUCHSTOCK" } }));
}

TEST_F(PriceDownload, DestroyingTheLoaderEndsALoadThatHangs)
{
    // A peer that takes the request and never answers.
    test::ScriptedServer peer([](test::ScriptedServer::Connection& connection) { connection.Hold(30s); });
    {
        auto loader = MakeLoader(ServedBy(peer.HostAndPort()));
        loader->SetTransferLimits({ 2s, 60s });
        loader->StartPriceLoad("IBM", ParseDate("2010-03-01"), 30, Mystery::No);
        // Still loading after 300 ms, so the loader is destroyed mid-load at the end of this
        // block.
        EXPECT_FALSE(loader->WaitUntilIdle(300ms));
    }
    ui.RunPosted();
    EXPECT_TRUE(observer.failures.empty());
    // Destroying the loader mid-load reports nothing: neither a failure nor an end reaches the
    // observer.
    EXPECT_TRUE(observer.ended.empty());
}

} // namespace
} // namespace tickvane
