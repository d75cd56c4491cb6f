/*
 * Checks RunFetch against ScriptedServer, a local server whose handler answers each connection,
 * and writes every target into a fresh TempDir. It covers a page download and a failed file
 * download. It also covers a freshness check of a cached copy: a HEAD request first, then a GET
 * only when the server's Last-Modified time is newer than the copy's. PendingFetches is tested on
 * its own, giving each address one request id until that request is removed.
 */
#include "core/lessons/page_fetch.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tickvane {
namespace {

using test::ScriptedServer;
using test::TempDir;
using namespace std::chrono_literals;

// LaterModified is one day after LastModified, so a copy stamped with the first is stale against
// the second.
constexpr const char* LastModified = "Sun, 06 Nov 2005 08:49:37 GMT";
constexpr const char* LaterModified = "Mon, 07 Nov 2005 08:49:37 GMT";

// Far longer than any of these transfers takes; only a broken one comes near.
const TransferLimits Roomy { 10s, 20s };

time_t ModificationTime(const std::filesystem::path& file)
{
    struct stat info { };
    // A failed stat gives 0, so the first test's EXPECT_NE also fails when the file is missing.
    return stat(file.c_str(), &info) == 0 ? info.st_mtime : 0;
}

std::string Dated(const char* stamp)
{
    return std::string("Last-Modified: ") + stamp + "\r\n";
}

bool IsHead(const std::string& request)
{
    return request.starts_with("HEAD ");
}

// Counts the entries of a folder, to show that no scratch file stays beside the target.
// directory_iterator throws if the folder does not exist.
size_t FilesIn(const std::filesystem::path& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(RunFetch, APageFetchFillsTheCacheWithTheServersTime)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "<body/>", Dated(LastModified))); });
    TempDir dir;
    const auto file = dir / "Modules/Trends/p1.txt";
    const FetchOutcome outcome = RunFetch({ FetchMode::Page, server.Url("Modules/Trends/p1.txt"), file }, nullptr, Roomy);
    EXPECT_EQ(outcome.ended, FetchEnded::Page);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(TempDir::Read(file), "<body/>");
    EXPECT_NE(ModificationTime(file), 0);
    // No scratch file is left beside it.
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);
}

TEST(RunFetch, AFailedFetchLeavesNoFile)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(404, "gone")); });
    TempDir dir;
    const auto file = dir / "pics/a.png";
    // After the 404 the folder is counted and found empty, so it must exist but hold neither the
    // file nor any partial copy.
    const FetchOutcome outcome = RunFetch({ FetchMode::File, server.Url("a.png"), file }, nullptr, Roomy);
    EXPECT_EQ(outcome.ended, FetchEnded::File);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(FilesIn(file.parent_path()), 0u);
}

// A cached copy and what a freshness check makes of the server's answers.
struct CheckCase {
    const char* name;
    int headStatus;
    const char* headStamp; // nullptr: no Last-Modified
    int getStatus; // the download that follows a stale check
    FetchEnded ended;
    int status;
    const char* cached; // the cache file afterwards
    size_t requests;
};

class FreshnessCheck : public testing::TestWithParam<CheckCase> { };

TEST_P(FreshnessCheck, DownloadsOnlyAStaleCopyAndNeverLosesIt)
{
    const CheckCase& c = GetParam();
    // The first exchange learns the time the server gives the page, so the copy can carry it.
    ScriptedServer server([&](ScriptedServer::Connection& connection) {
        if (IsHead(connection.Request())) {
            const std::string headers = c.headStamp ? Dated(c.headStamp) : "";
            connection.Send("HTTP/1.1 " + std::to_string(c.headStatus) + " X\r\nContent-Length: 3\r\n" + headers
                + "Connection: close\r\n\r\n");
            return;
        }
        // Every other request is the download, which answers "new" with the row's status and the
        // later time.
        connection.Send(ScriptedServer::Reply(c.getStatus, "new", Dated(LaterModified)));
    });
    TempDir dir;
    const auto file = dir.Write("cache/p.txt", "old");
    {
        // A first download serves "old" stamped with LastModified, so the copy carries that time.
        // The block ends this server before the check runs.
        ScriptedServer stamp([](auto& s) { s.Send(ScriptedServer::Reply(200, "old", Dated(LastModified))); });
        ASSERT_EQ(RunFetch({ FetchMode::Page, stamp.Url("p.txt"), file }, nullptr, Roomy).status, 200);
    }
    const FetchOutcome outcome
        = RunFetch({ FetchMode::Check, server.Url("p.txt"), file, FetchMode::Page }, nullptr, Roomy);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(TempDir::Read(file), c.cached);
    // One request means the HEAD alone; two means the HEAD and the download.
    EXPECT_EQ(server.Requests().size(), c.requests);
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(PageFetch, FreshnessCheck,
    testing::Values(CheckCase { "SameTimeIsCurrent", 200, LastModified, 200, FetchEnded::Current, 200, "old", 1 },
        CheckCase { "NoTimeIsCurrent", 200, nullptr, 200, FetchEnded::Current, 200, "old", 1 },
        CheckCase { "NewerTimeDownloads", 200, LaterModified, 200, FetchEnded::Page, 200, "new", 2 },
        CheckCase { "FailedRefreshKeepsTheCopy", 200, LaterModified, 500, FetchEnded::Page, 500, "old", 2 },
        CheckCase { "MissingPageReportsItsStatus", 404, LaterModified, 200, FetchEnded::Current, 404, "old", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunFetch, ACheckWithoutAServerFailsQuietly)
{
    TempDir dir;
    const auto file = dir.Write("cache/p.txt", "old");
    // Nothing answers this address, so the check reports status 0, ends as Current and leaves the
    // copy as it was.
    const std::string url = "http://" + test::ClosedLoopbackHostAndPort() + "/p.txt";
    const FetchOutcome outcome = RunFetch({ FetchMode::Check, url, file }, nullptr, Roomy);
    EXPECT_EQ(outcome.ended, FetchEnded::Current);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(TempDir::Read(file), "old");
}

TEST(PendingFetches, OneRequestPerAddressUntilItsResultArrives)
{
    // Only the first Add of an address starts a request, and a repeat gets the same id. Remove
    // returns the address once and then nullopt, and it frees the address so a later Add starts
    // afresh. Count ends at 2: b.txt and the new a.txt.
    PendingFetches pending;
    const auto first = pending.Add("http://127.0.0.1/a.txt");
    EXPECT_TRUE(first.started);
    const auto again = pending.Add("http://127.0.0.1/a.txt");
    EXPECT_FALSE(again.started);
    EXPECT_EQ(again.request, first.request);
    const auto other = pending.Add("http://127.0.0.1/b.txt");
    EXPECT_TRUE(other.started);
    EXPECT_NE(other.request, first.request);
    EXPECT_EQ(pending.RequestFor("http://127.0.0.1/b.txt"), other.request);

    EXPECT_EQ(pending.Remove(first.request), "http://127.0.0.1/a.txt");
    EXPECT_EQ(pending.Remove(first.request), std::nullopt);
    EXPECT_EQ(pending.RequestFor("http://127.0.0.1/a.txt"), std::nullopt);
    const auto later = pending.Add("http://127.0.0.1/a.txt");
    EXPECT_TRUE(later.started);
    EXPECT_NE(later.request, first.request);
    EXPECT_EQ(pending.Count(), 2u);
}

} // namespace
} // namespace tickvane
