/*
 * Checks that ListRefresher downloads the futures and module lists into the client folder, and
 * that the futures downloads load through PriceSeries. Each refresh goes through a temporary file
 * beside the target, which must never be left behind. The old list is replaced only when the reply
 * arrives whole with a 200, and only then is the refreshed callback run. The last two tests fetch
 * intraday and daily futures files from a running server and load them as a series with a chosen
 * first and last date.
 */
#include "core/data/data_sources.h"
#include "core/data/list_refresh.h"
#include "core/data/price_series.h"
#include "core/util/config.h"
#include "running_server.h"
#include "support/recording_ui_host.h"
#include "support/scripted_server.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::RecordingUiHost;
using test::RunningServer;
using test::ScopedEnv;
using test::ScriptedServer;
using test::TempDir;

class ListRefreshes : public testing::Test {
protected:
    // Points the service host and the secure host at the same server.
    Config Hosts(const std::string& host)
    {
        Config config;
        config.serviceHost = host;
        config.secureHost = host;
        return config;
    }
    // Runs the job to its end and delivers what it posted.
    int Refresh(const ListRefreshJob& job)
    {
        ListRefresher refresher(ui);
        refresher.SetTransferLimits({ 10s, 30s });
        refresher.Start(job, [this] { ++refreshedNotices; });
        EXPECT_TRUE(refresher.Wait(20s));
        ui.RunPosted();
        return refresher.LastStatus();
    }

    TempDir dir;
    // No shipped lessons: a module list exists only where a test puts one.
    RunningServer server { dir / "server",
        [this](server::ServerOptions& options) { options.modulesFolder = dir / "no-modules"; } };
    TempDir client;
    RecordingUiHost ui;
    int refreshedNotices = 0;
};

TEST_F(ListRefreshes, TheFuturesListIsReplacedByTheServersCopy)
{
    ASSERT_TRUE(server.opened);
    client.Write("futureslist.txt", "old list\n");
    // The old content is replaced by the server's copy, and the temporary _futureslist.txt is gone
    // afterwards.
    EXPECT_EQ(Refresh(FuturesListJob(Hosts(server.HostAndPort()), client.Path())), 200);
    EXPECT_EQ(TempDir::Read(client / "futureslist.txt"), TempDir::Read(test::ShippedFuturesList()));
    EXPECT_FALSE(std::filesystem::exists(client / "_futureslist.txt"));
}

TEST_F(ListRefreshes, TheModuleListArrivesInItsFolderAndIsAnnounced)
{
    ASSERT_TRUE(server.opened);
    dir.Write("server/data/Modules/Modules.lst", "Basics\tbasics\nCharts\tcharts\n");
    const ListRefreshJob job = ModuleListJob(Hosts(server.HostAndPort()), client.Path());
    // The server keeps Modules.lst, but the client stores it as Modules.txt in its Modules folder,
    // going through _Modules.txt.
    EXPECT_EQ(job.tempFile, client / "Modules" / "_Modules.txt");
    EXPECT_EQ(Refresh(job), 200);
    EXPECT_EQ(TempDir::Read(client / "Modules" / "Modules.txt"), "Basics\tbasics\nCharts\tcharts\n");
    EXPECT_FALSE(std::filesystem::exists(client / "Modules" / "_Modules.txt"));
    EXPECT_EQ(refreshedNotices, 1);
}

TEST_F(ListRefreshes, AFailedRefreshKeepsTheOldList)
{
    ASSERT_TRUE(server.opened);
    client.Write("Modules/Modules.txt", "old modules\n");
    // The server has no module list: 404.
    EXPECT_EQ(Refresh(ModuleListJob(Hosts(server.HostAndPort()), client.Path())), 404);
    EXPECT_EQ(TempDir::Read(client / "Modules" / "Modules.txt"), "old modules\n");
    EXPECT_FALSE(std::filesystem::exists(client / "Modules" / "_Modules.txt"));
    EXPECT_EQ(refreshedNotices, 0);
}

TEST_F(ListRefreshes, AReplyThatBreaksOffLeavesNoHalfList)
{
    ScriptedServer peer([](ScriptedServer::Connection& connection) {
        // The reply promises 5,000 bytes but sends only a few before the connection ends, so the
        // refresh fails with status 0 and keeps the old list.
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nSymbol\tName\n@ES\tE-mini");
    });
    client.Write("futureslist.txt", "old list\n");
    EXPECT_EQ(Refresh(FuturesListJob(Hosts(peer.HostAndPort()), client.Path())), 0);
    EXPECT_EQ(TempDir::Read(client / "futureslist.txt"), "old list\n");
    EXPECT_FALSE(std::filesystem::exists(client / "_futureslist.txt"));
}

TEST(FuturesDownloads, TheIntradayRawFileLoadsThroughTheFileLoader)
{
    ScopedEnv tz("TZ", "UTC");
    TempDir dir;
    RunningServer server(dir / "server");
    ASSERT_TRUE(server.opened);
    Config config;
    config.serviceHost = server.HostAndPort();
    const DateValue first = ParseDate("2026-07-06");
    // The last date is 10 July at 16:00, counted as 16 hours past that day's midnight.
    const DateValue last = ParseDate("2026-07-10") + 16 * 3600;
    const FuturesDownload download = FuturesIntradayDownload(config, "@ES", first, last);
    const auto file = dir / download.path;
    std::filesystem::create_directories(file.parent_path());
    const TransferControl control { nullptr, nullptr, { 10s, 30s } };
    ASSERT_EQ(DownloadToFile(file, download.url, nullptr, control), 200);

    RecordingUiHost ui;
    PriceSeries series(&ui);
    series.LoadFile(file.string(), first, last);
    ASSERT_TRUE(series.WaitForLoad(20s));
    ui.RunPosted();
    ASSERT_TRUE(series.LoadSucceeded());
    EXPECT_TRUE(series.hasTime);
    // 2026-06-11 to 2026-07-10: 22 trading days of 9:30 to 16:15 (the 4th of July is a Saturday).
    EXPECT_EQ(series.bars.size(), 22u * 405);
    // The file begins before the requested first date. current is the first bar at or after it,
    // 9:30 on 6 July, and last is the 16:00 bar. The file still runs on to the session's final
    // minute, 16:14.
    EXPECT_EQ(FormatDateTime(series.bars.front().time, 2, Clock::TwentyFourHour), "2026-06-11 9:30:00");
    EXPECT_EQ(FormatDateTime(series.bars[static_cast<size_t>(series.current)].time, 2, Clock::TwentyFourHour),
        "2026-07-06 9:30:00");
    EXPECT_EQ(FormatDateTime(series.bars[static_cast<size_t>(series.last)].time, 2, Clock::TwentyFourHour),
        "2026-07-10 16:00:00");
    EXPECT_EQ(FormatDateTime(series.bars.back().time, 2, Clock::TwentyFourHour), "2026-07-10 16:14:00");
}

TEST(FuturesDownloads, TheDailyFileLoadsThroughTheFileLoader)
{
    TempDir dir;
    RunningServer server(dir / "server");
    ASSERT_TRUE(server.opened);
    Config config;
    config.serviceHost = server.HostAndPort();
    // The daily file has no time of day but has volumes. current and last fall on the first and
    // last requested dates.
    const FuturesDownload download = FuturesDailyDownload(config, "@GC");
    const auto file = dir / download.path;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(DownloadToFile(file, download.url, nullptr, { nullptr, nullptr, { 10s, 30s } }), 200);

    RecordingUiHost ui;
    PriceSeries series(&ui);
    series.LoadFile(file.string(), ParseDate("2020-01-02"), ParseDate("2020-12-31"));
    ASSERT_TRUE(series.WaitForLoad(20s));
    ui.RunPosted();
    ASSERT_TRUE(series.LoadSucceeded());
    EXPECT_FALSE(series.hasTime);
    EXPECT_TRUE(series.hasVolume);
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.current)].time, 2), "2020-01-02");
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.last)].time, 2), "2020-12-31");
}

} // namespace
} // namespace tickvane
