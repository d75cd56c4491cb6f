/*
 * Runs a live server whose modules folder is a temporary folder filled by the fixture, then
 * fetches its lists, lessons, hints and price files through the client's HTTP helpers and through
 * raw requests. Members are built in declaration order (dir, then written, then server), so the
 * shipped files exist before the server starts. The tests cover several behaviours: .lst names
 * served from the stored .txt files, either case of the leading folder, HEAD times, the data
 * folder's override, and refusal of paths that leave the folder. They also check that a list
 * refresh keeps the old list when a page arrives instead of one. The last two tests use the
 * modules shipped with the program.
 */
#include "core/data/list_refresh.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_sources.h"
#include "core/net/http_client.h"
#include "core/net/http_date.h"
#include "core/net/raw_http.h"
#include "core/util/config.h"
#include "running_server.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::RunningServer;
using test::TempDir;

// A server whose shipped modules are a small folder of the test's own.
class ServerModules : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the server up; pointing secureHost at it makes the client's address
        // helpers build URLs on this server.
        ASSERT_TRUE(server.opened);
        config.secureHost = server.HostAndPort();
    }
    std::string Get(const std::string& path)
    {
        int32_t length = 0;
        // A failed fetch reads as "(none)", which no expected body equals, so a failure shows up
        // in the assertion rather than as an exception; the length output is not checked.
        return FetchUrl(server.Url(path), &length, control).value_or("(none)");
    }
    // Returns the whole reply, status line included, so tests can check refusals; an empty string
    // means nothing came back.
    std::string Raw(const std::string& path) { return RawGet(server.Url(path), 80, { 10s, 30s }).value_or(""); }

    // Returns true only so it can initialize the member written; the list has one module line of
    // eight tab-separated fields and the index one entry, intro.
    static bool WriteShipped(const TempDir& dir)
    {
        dir.Write("shipped/Modules.txt", "Trends\tReading trends\t3\t4\t5\tHow prices move\t7\t8\n");
        dir.Write("shipped/Trends/_Index.txt", "intro\tIntro\t1\n");
        dir.Write("shipped/Trends/intro.txt", "<body><p>Hello</p></body>");
        dir.Write("shipped/Trends/hints/up.txt", "2015-03-02\tLook at the lows.\n");
        dir.Write("shipped/Trends/data/up.txt", "Date\tOpen\tHigh\tLow\tClose\n2015-03-02\t1\t2\t0.5\t1.5\n");
        return true;
    }

    TempDir dir;
    // Placed between dir and server so the files are on disk before the server is built.
    bool written = WriteShipped(dir);
    // The server's own data folder is dir/server; the options callback points its modules folder
    // at the shipped files.
    RunningServer server { dir / "server",
        [this](server::ServerOptions& options) { options.modulesFolder = dir / "shipped"; } };
    TransferControl control { nullptr, nullptr, { 10s, 30s } };
    Config config;
};

TEST_F(ServerModules, ServesTheListsUnderTheirListNames)
{
    // A .lst request is answered with the stored .txt file of the same name, byte for byte.
    EXPECT_EQ(Get("Modules/Modules.lst"), TempDir::Read(dir / "shipped/Modules.txt"));
    EXPECT_EQ(Get("Modules/Trends/_Index.lst"), "intro\tIntro\t1\n");
    EXPECT_EQ(Get("Modules/Trends/intro.txt"), "<body><p>Hello</p></body>");
}

TEST_F(ServerModules, ServesHintAndDataFilesUnderEitherCase)
{
    EXPECT_EQ(*LessonHintAddress(config, ModuleSource::Host, "Trends", "up"), server.Url("Modules/Trends/hints/up.txt"));
    EXPECT_EQ(Get("Modules/Trends/hints/up.txt"), "2015-03-02\tLook at the lows.\n");
    // The lowercase "modules" prefix reaches the same folder.
    EXPECT_EQ(Get("modules/Trends/data/up.txt"), TempDir::Read(dir / "shipped/Trends/data/up.txt"));
    EXPECT_TRUE(Raw("Modules/Trends/missing.txt").starts_with("HTTP/1.1 404 "));
    // A folder, not a file, also gets 404.
    EXPECT_TRUE(Raw("Modules/Trends").starts_with("HTTP/1.1 404 "));
}

TEST_F(ServerModules, AnswersFreshnessChecksWithTheFileTime)
{
    DateValue modified = 0;
    // QueryHead returns the status and writes the file's modification time into modified; a
    // missing file gives 404.
    EXPECT_EQ(QueryHead(server.Url("Modules/Trends/intro.txt"), &modified, control.limits), 200);
    EXPECT_GT(modified, 0);
    EXPECT_EQ(QueryHead(server.Url("Modules/Trends/none.txt"), &modified, control.limits), 404);
}

TEST_F(ServerModules, TheDataFoldersOwnCopyComesFirst)
{
    // A file under the server's data/Modules overrides the shipped one, while the untouched index
    // still comes from the shipped folder.
    dir.Write("server/data/Modules/Trends/intro.txt", "<body><p>Edited</p></body>");
    EXPECT_EQ(Get("Modules/Trends/intro.txt"), "<body><p>Edited</p></body>");
    EXPECT_EQ(Get("Modules/Trends/_Index.lst"), "intro\tIntro\t1\n");
}

TEST_F(ServerModules, NeverLeavesTheModulesFolder)
{
    // Beside the shipped folder, and beside the data folder's "Modules".
    dir.Write("outside.txt", "secret");
    dir.Write("server/data/outside.txt", "secret");
    // Each path tries dot segments as they are, percent-encoded in either case, with an encoded
    // slash or a backslash, and with an encoded NUL; every one must be refused.
    for (const char* path : { "Modules/../outside.txt", "Modules/%2e%2e/outside.txt", "Modules/%2E%2E/%2e%2e/outside.txt",
             "modules/..%2foutside.txt", "Modules/..\\outside.txt", "Modules/Trends/%00intro.txt" }) {
        test::ExpectRefused(Raw(path), path);
    }
}

TEST_F(ServerModules, RefreshesTheClientsListsAndKeepsThemFromAPortalPage)
{
    TempDir client;
    // The checked job carries an accept test as well as the list file, temporary file and URL.
    const ListRefreshJob list = CheckedModuleListJob(config, client.Path());
    // 200 means the list was downloaded and installed as client/Modules/Modules.txt.
    EXPECT_EQ(RefreshListFile(list.listFile, list.tempFile, list.url, control, list.accept), 200);
    EXPECT_EQ(LoadModuleList(client / "Modules/Modules.txt", TestModules::Hidden).modules.size(), 1u);

    const std::optional<ListRefreshJob> index = LessonIndexJob(config, "Trends", client.Path());
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(RefreshListFile(index->listFile, index->tempFile, index->url, control, index->accept), 200);
    EXPECT_EQ(LoadLessonIndex(client / "Modules/Trends/_Index.txt").lessons.size(), 1u);
    // After a successful refresh no temporary __Index.txt is left beside the list.
    EXPECT_FALSE(std::filesystem::exists(client / "Modules/Trends/__Index.txt"));

    // A page where the list should be (as a captive portal answers): the old list stays.
    dir.Write("server/data/Modules/Trends/_Index.lst", "<html><body>Please log in</body></html>\n");
    // The accept test rejects the HTML body, so RefreshListFile returns 0; the earlier one-lesson
    // index stays and the temporary file is gone.
    EXPECT_EQ(RefreshListFile(index->listFile, index->tempFile, index->url, control, index->accept), 0);
    EXPECT_EQ(LoadLessonIndex(client / "Modules/Trends/_Index.txt").lessons.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(client / "Modules/Trends/__Index.txt"));
}

TEST(ServerShippedModules, ServesTheModulesShippedWithTheProgram)
{
    TempDir dir;
    // Without options the server serves the modules shipped with the program, the same files found
    // under ResourceDataPath().
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    const TransferControl control { nullptr, nullptr, { 10s, 30s } };
    int32_t length = 0;
    const auto list = FetchUrl(server.Url("Modules/Modules.lst"), &length, control);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, TempDir::Read(ResourceDataPath() / "Modules/Modules.txt"));
    EXPECT_GE(ReadModuleList(*list, TestModules::Hidden).modules.size(), 4u);
}

} // namespace
} // namespace tickvane

#include "core/lessons/hint_file.h"
#include "core/lessons/session_link.h"
#include "core/data/load_helper.h"

namespace tickvane {
namespace {

// A practice link of a shipped lesson, from the link to a loaded session: its price file and
// hint file come from the reference server into the cache, and the second time from the cache.
TEST(ServerShippedModules, APracticeLinkLoadsItsSessionFromTheHost)
{
    TempDir dir;
    RunningServer server(dir / "server");
    ASSERT_TRUE(server.opened);
    Config config;
    // Both hosts point at the test server so the data and hint addresses resolve to it.
    config.serviceHost = server.HostAndPort();
    config.secureHost = server.HostAndPort();
    // The cache map decides where a fetched URL is stored under the local folder.
    const CacheMap cache = LessonCacheMap(config);
    const TransferControl control { nullptr, nullptr, { 10s, 30s } };

    const std::optional<LessonSession> session = ParseSessionLink(
        "int://corvel.txt?startDate=2015-06-01&days=120&name=Corvel+Instruments&hintFile=breakouts", 0);
    ASSERT_TRUE(session.has_value());
    const auto data = PlanLessonFetch(
        *LessonDataAddress(config, ModuleSource::Host, "SupportResistance", session->instrument), cache, dir.Path());
    const auto hints = PlanLessonFetch(
        *LessonHintAddress(config, ModuleSource::Host, "SupportResistance", session->hintFile), cache, dir.Path());
    ASSERT_TRUE(data && hints);
    // The cache is empty at first, so both files need a download.
    ASSERT_TRUE(data->needsDownload && hints->needsDownload);
    for (const LessonFetch* fetch : { &*data, &*hints }) {
        std::filesystem::create_directories(fetch->local.parent_path());
        EXPECT_EQ(DownloadToFile(fetch->local, fetch->url, nullptr, control), 200) << fetch->url;
        // Planning the same URL again now finds the cached copy.
        EXPECT_FALSE(PlanLessonFetch(fetch->url, cache, dir.Path())->needsDownload);
    }
    // The cache path mirrors the server's Modules/SupportResistance/data layout.
    EXPECT_EQ(data->local, dir / "cache/Modules/SupportResistance/data/corvel.txt");

    test::LoadedSeries loaded;
    // The end is duration days after the start, at 86,400 seconds a day: days=120 gives start plus
    // 10,368,000 seconds.
    ASSERT_TRUE(loaded.Load(data->local.string(), session->startDate, session->startDate + session->duration * 86'400));
    const PriceSeries& series = loaded.series;
    // The bar the session opens on falls on the link's start date.
    EXPECT_EQ(FormatDate(series.bars[static_cast<size_t>(series.current)].time, 2), "2015-06-01");
    const std::optional<HintFile> hintFile = LoadHintFile(hints->local);
    ASSERT_TRUE(hintFile.has_value());
    EXPECT_FALSE(hintFile->hints.empty());
}

} // namespace
} // namespace tickvane
