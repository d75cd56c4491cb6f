/*
 * Tests DownloadJob end to end against a ScriptedServer that plays one scripted reply per
 * connection, with files placed in a TempDir. Most tests go through Download, which starts a job
 * and blocks until it is done. They then check the job's status, error text and byte counts, and
 * the content and time of the target file. A parameterised suite runs several broken replies
 * through the same checks, which also look for a leftover file named after the target with ".part"
 * appended. The last tests cover dropping the job mid-transfer and keeping the body in memory when
 * no local path is given.
 */
#include "core/net/download_job.h"
#include "core/net/http_date.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tickvane {
namespace {

using test::ScriptedServer;
using test::TempDir;
using namespace std::chrono_literals;

// Seeded into the cache file before a download; failure and cancel tests compare the file with it
// afterwards, to show the job left the old copy untouched.
constexpr const char* GoodCopy = "the good cached copy\n";

// A job into `target`, with limits roomy enough for any transfer that is meant to go through.
std::shared_ptr<DownloadJob> Download(
    const std::string& url, const std::filesystem::path& target, CheckChanged check = CheckChanged::No)
{
    DownloadJob::Request request;
    request.url = url;
    request.localPath = target;
    request.check = check;
    // The pair is the connect limit and then the stall limit.
    request.limits = { 10s, 20s };
    auto job = DownloadJob::Start(std::move(request));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a timeout is recorded as a failure and the unfinished job is still returned, so the
    // caller's checks still run.
    EXPECT_TRUE(job->WaitUntilDone(test::Patience));
    return job;
}

// Checks for the target name with ".part" appended; for example, data/x.txt is checked as
// data/x.txt.part.
bool PartialLeft(const std::filesystem::path& target)
{
    std::filesystem::path partial = target;
    partial += ".part";
    return std::filesystem::exists(partial);
}

// Gives the modification time in seconds, or 0 when stat fails, so a missing file matches no real
// timestamp.
time_t ModificationTime(const std::filesystem::path& file)
{
    struct stat info { };
    return stat(file.c_str(), &info) == 0 ? info.st_mtime : 0;
}

TEST(DownloadJob, ACompleteReplyReplacesTheFileAndCountsItsBytes)
{
    TempDir dir;
    const auto target = dir.Write("data/futures/@ES-daily.txt", GoodCopy);
    const std::string body(5000, 'p');
    // The Last-Modified header should become the file's modification time; the check compares
    // against ParseHttpDate of the same text rather than a fixed number.
    ScriptedServer server([&](auto& c) {
        c.Send(ScriptedServer::Reply(200, body, "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n"));
    });
    const auto job = Download(server.Url("data/futures/@ES-daily.txt"), target);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_EQ(job->Status(), 200);
    EXPECT_EQ(job->ErrorText(), "");
    // Total is signed and Progress unsigned: Total reports the declared length, or -1 when there
    // is none (see below), and Progress reports the bytes counted.
    EXPECT_EQ(job->Total(), 5000);
    EXPECT_EQ(job->Progress(), 5000u);
    EXPECT_EQ(TempDir::Read(target), body);
    EXPECT_EQ(ModificationTime(target), ParseHttpDate("Tue, 01 Dec 2026 10:00:00 GMT"));
    EXPECT_FALSE(PartialLeft(target));
}

TEST(DownloadJob, ANewFileGetsItsFoldersMade)
{
    TempDir dir;
    // Nothing exists under dir yet, so the job must create cache/data/futures before it writes the
    // file.
    const auto target = dir / "cache/data/futures/@ES-1-2.raw";
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "bars")); });
    const auto job = Download(server.Url("x"), target);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_EQ(TempDir::Read(target), "bars");
}

// One broken reply per case: name becomes the test's suffix, script drives the server side of the
// connection, and message is the ErrorText the job must report.
struct FailureCase {
    const char* name;
    ScriptedServer::Script script;
    const char* message;
};

class DownloadFailure : public ::testing::TestWithParam<FailureCase> { };

// Whatever goes wrong, the cached copy stays as it was and nothing is left beside it.
TEST_P(DownloadFailure, KeepsTheCachedCopyAndSaysWhy)
{
    TempDir dir;
    const auto target = dir.Write("data/futures/@ES-daily.txt", GoodCopy);
    ScriptedServer server(GetParam().script);
    const auto job = Download(server.Url("data/futures/@ES-daily.txt"), target);
    EXPECT_FALSE(job->Succeeded());
    EXPECT_EQ(job->ErrorText(), GetParam().message);
    EXPECT_EQ(TempDir::Read(target), GoodCopy);
    EXPECT_FALSE(PartialLeft(target));
}

// Only a 404 gets its own NotFound message; a 500, a short body, a reset and even a 200 with an
// empty body all give the generic Failed text.
INSTANTIATE_TEST_SUITE_P(Download, DownloadFailure,
    ::testing::Values(
        FailureCase { "NotFound",
            [](auto& c) { c.Send(ScriptedServer::Reply(404, "<title>404 Not Found</title>")); },
            download_messages::NotFound },
        FailureCase { "ServerError", [](auto& c) { c.Send(ScriptedServer::Reply(500, "oops")); },
            download_messages::Failed },
        FailureCase { "Truncated",
            [](auto& c) { c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nhalf of it"); },
            download_messages::Failed },
        FailureCase { "Reset",
            [](auto& c) {
                // Sends 4 of the 100 declared bytes without Connection: close, so the body can
                // only end through the Reset that follows, which aborts the connection.
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
                c.Reset();
            },
            download_messages::Failed },
        FailureCase { "EmptyReply", [](auto& c) { c.Send(ScriptedServer::Reply(200, "")); },
            download_messages::Failed }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadJob, AReplyWithoutLengthCompletesWithAnUnknownTotal)
{
    TempDir dir;
    const auto target = dir / "list.txt";
    ScriptedServer server([](auto& c) { c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the close"); });
    const auto job = Download(server.Url("list.txt"), target);
    EXPECT_TRUE(job->Succeeded());
    // -1 marks an unknown total: with no Content-Length, the body is whatever arrives before the
    // server closes.
    EXPECT_EQ(job->Total(), -1);
    EXPECT_EQ(TempDir::Read(target), "until the close");
}

TEST(DownloadJob, AnUnchangedFileIsKeptWithoutTransferringWhenAskedToCheck)
{
    TempDir dir;
    const auto target = dir.Write("data/futures/@ES-daily.txt", GoodCopy);
    const char* stamp = "Tue, 01 Dec 2026 10:00:00 GMT";
    // utimensat takes the access time and then the modification time; the access time is set to
    // now and the modification time to the server's Last-Modified, so the cached copy looks
    // current.
    const timespec times[2] = { { 0, UTIME_NOW }, { ParseHttpDate(stamp), 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    ScriptedServer server([&](auto& c) {
        c.Send(ScriptedServer::Reply(200, "a newer body", std::string("Last-Modified: ") + stamp + "\r\n"));
    });
    auto job = Download(server.Url("data/futures/@ES-daily.txt"), target, CheckChanged::Yes);
    EXPECT_TRUE(job->Succeeded());
    // Matching times mean the newer body is never written, and the file keeps GoodCopy.
    EXPECT_EQ(TempDir::Read(target), GoodCopy);

    // A different time on the server is a changed file.
    ScriptedServer changed([](auto& c) {
        c.Send(ScriptedServer::Reply(200, "a newer body", "Last-Modified: Wed, 02 Dec 2026 10:00:00 GMT\r\n"));
    });
    // Assigning the new job releases the finished first one.
    job = Download(changed.Url("data/futures/@ES-daily.txt"), target, CheckChanged::Yes);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_EQ(TempDir::Read(target), "a newer body");
}

TEST(DownloadJob, CancelStopsAStalledTransferWithoutAMessageOrAPartialFile)
{
    TempDir dir;
    const auto target = dir.Write("data/futures/@ES-daily.txt", GoodCopy);
    ScriptedServer server([](auto& c) {
        // Declares 100000 bytes, sends only 1000 and then holds the connection for a minute, so
        // the transfer stalls with Progress at 1000.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
        c.Hold(60s);
    });
    DownloadJob::Request request;
    request.url = server.Url("data/futures/@ES-daily.txt");
    request.localPath = target;
    // The stall limit is far beyond the test's patience: only the cancel can end this transfer.
    request.limits = { 10s, 120s };
    const auto job = DownloadJob::Start(std::move(request));
    // Waiting for the first 1000 bytes places the cancel mid-body rather than before the
    // connection is made.
    ASSERT_TRUE(test::WaitUntil([&] { return job->Progress() >= 1000; }));
    EXPECT_EQ(job->Total(), 100000);
    EXPECT_FALSE(job->Done());
    job->Cancel();
    ASSERT_TRUE(job->WaitUntilDone(test::Patience));
    EXPECT_FALSE(job->Succeeded());
    // A cancel carries no message, unlike every failure case above, so an empty ErrorText with
    // Succeeded false tells the two apart.
    EXPECT_EQ(job->ErrorText(), "");
    EXPECT_EQ(TempDir::Read(target), GoodCopy);
    EXPECT_FALSE(PartialLeft(target));
}

TEST(DownloadJob, LettingTheJobGoWhileItRunsIsSafe)
{
    ScriptedServer server([](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc");
        c.Hold(60s);
    });
    TempDir dir;
    DownloadJob::Request request;
    request.url = server.Url("x");
    request.localPath = dir / "x.txt";
    request.limits = { 10s, 120s };
    auto job = DownloadJob::Start(std::move(request));
    ASSERT_TRUE(test::WaitUntil([&] { return job->Progress() >= 3; }));
    // The last owner going cancels the transfer and waits for it.
    job.reset();
    // Neither the target nor its .part file exists after reset returns, so the transfer was
    // stopped and its partial file removed before the release finished.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt.part"));
}

TEST(DownloadJob, WithoutAPathTheBodyIsKeptInMemory)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "hint text")); });
    DownloadJob::Request request;
    request.url = server.Url("hints/a.txt");
    request.limits = { 10s, 20s };
    const auto job = DownloadJob::Start(std::move(request));
    ASSERT_TRUE(job->WaitUntilDone(test::Patience));
    EXPECT_TRUE(job->Succeeded());
    // With no localPath, the body stays in the job and TakeBody hands it over.
    EXPECT_EQ(job->TakeBody(), "hint text");

    // An empty 200 reply fails in memory mode too, with the same Failed text as for a file.
    ScriptedServer missing([](auto& c) { c.Send(ScriptedServer::Reply(200, "")); });
    DownloadJob::Request empty;
    empty.url = missing.Url("hints/b.txt");
    empty.limits = { 10s, 20s };
    const auto failed = DownloadJob::Start(std::move(empty));
    ASSERT_TRUE(failed->WaitUntilDone(test::Patience));
    EXPECT_FALSE(failed->Succeeded());
    EXPECT_EQ(failed->ErrorText(), download_messages::Failed);
}

} // namespace
} // namespace tickvane
