/*
 * Tests the free HTTP functions FetchUrl, DownloadToFile, DownloadIfChanged and QueryHead against
 * a ScriptedServer that replays scripted bytes, including broken, oversized, stalled and
 * redirected replies. A shared LibraryCase table runs each misbehaving reply through both FetchUrl
 * and DownloadToFile. Separate tests cover the connect and stall limits, cancelling through a
 * TransferControl flag, the body-size limits, progress counting, file times taken from
 * Last-Modified, and the request lines and headers the client sends. Transfers meant to succeed
 * run under RoomyControl; only the stall tests shorten the limits.
 */
#include "core/net/http_client.h"
#include "core/net/http_date.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace tickvane {
namespace {

using test::ScriptedServer;
using test::TempDir;
using namespace std::chrono_literals;

// Limits for transfers that are meant to go through: far longer than any of them takes, so that
// a loaded machine running the sanitizer build still connects and transfers in time. Only a
// broken transfer comes near them.
TransferControl RoomyControl()
{
    TransferControl control;
    control.limits = { 10s, 20s };
    return control;
}

// For peers that stall on purpose: the stall limit ends the transfer long before the peer's
// hold would, so a transfer that ignored the limit would end differently, not just later.
TransferControl StallControl()
{
    TransferControl control;
    control.limits = { 10s, 1500ms };
    return control;
}

// Gives 0 when stat fails, for example on a deleted file.
time_t ModificationTime(const std::filesystem::path& file)
{
    struct stat info { };
    return stat(file.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// Returns the value of the first occurrence of name followed by ": " in the raw request, up to the
// next CRLF, or "" when it is absent; for "User-Agent: x\r\n" it gives "x". The match is
// case-sensitive.
std::string HeaderLine(const std::string& request, std::string_view name)
{
    const size_t at = request.find(std::string(name) + ": ");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 2;
    // If no CRLF follows, find gives npos, and substr then takes the rest of the request.
    return request.substr(start, request.find("\r\n", start) - start);
}

constexpr const char* LastModified = "Sun, 06 Nov 2005 08:49:37 GMT";
// The epoch seconds the tests expect for LastModified; stamping a file with it makes the file
// match the server's reply.
constexpr DateValue LastModifiedValue = 1131266977;

// One misbehaving reply and what every library operation makes of it.
struct LibraryCase {
    const char* name;
    std::function<void(ScriptedServer::Connection&)> script;
    std::optional<std::string> fetched; // FetchUrl's body; nullopt = none
    // The length FetchUrl reports through its out-parameter, -1 when the reply declares none; it
    // is checked only when a body came back.
    int32_t fetchedLength;
    int downloadStatus; // DownloadToFile; the file exists only for 200
    bool stalls = false; // the peer stops sending and holds the connection
};

TransferControl ControlFor(const LibraryCase& c)
{
    // Stalling cases need the short stall limit to finish in seconds; every other case gets the
    // roomy limits.
    return c.stalls ? StallControl() : RoomyControl();
}

class LibraryReplies : public testing::TestWithParam<LibraryCase> { };

TEST_P(LibraryReplies, FetchGivesItsBody)
{
    ScriptedServer server(GetParam().script);
    // Seeded with -7, a value no case expects, so an untouched out-parameter fails the check.
    int32_t length = -7;
    const auto body = FetchUrl(server.Url("item"), &length, ControlFor(GetParam()));
    EXPECT_EQ(body, GetParam().fetched);
    if (body) {
        EXPECT_EQ(length, GetParam().fetchedLength);
    }
}

TEST_P(LibraryReplies, DownloadLeavesAFileOnlyWhenComplete)
{
    ScriptedServer server(GetParam().script);
    TempDir dir;
    const auto file = dir / "item.txt";
    dir.Write("item.txt", "an earlier copy"); // a failed download must not leave it either
    EXPECT_EQ(
        DownloadToFile(file, server.Url("item"), nullptr, ControlFor(GetParam())), GetParam().downloadStatus);
    // The file must exist exactly when the status is 200; any other outcome removes even the
    // earlier copy written above.
    EXPECT_EQ(std::filesystem::exists(file), GetParam().downloadStatus == 200);
    if (GetParam().downloadStatus == 200 && GetParam().fetched) {
        EXPECT_EQ(TempDir::Read(file), *GetParam().fetched);
    }
}

// Builds a chunked 200 reply that carries the whole body as one chunk: the size line in hex, the
// body, then the zero-length last chunk; "chunky" gets the size line "6".
std::string Chunked(std::string_view body)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + std::string(size)
        + "\r\n" + std::string(body) + "\r\n0\r\n\r\n";
}

// Together the cases show that FetchUrl returns any complete body whatever its status, 404 page
// included, while DownloadToFile returns the status only for a complete body and 0 for a transport
// failure; a zero-length body counts as a failure in both.
INSTANTIATE_TEST_SUITE_P(Replies, LibraryReplies,
    testing::Values(LibraryCase { "Sized", [](auto& c) { c.Send(ScriptedServer::Reply(200, "hello")); },
                        "hello", 5, 200 },
        LibraryCase { "NoContentLength",
            [](auto& c) { c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil close"); }, "until close",
            -1, 200 },
        LibraryCase { "Chunked", [](auto& c) { c.Send(Chunked("chunky")); }, "chunky", -1, 200 },
        LibraryCase { "ContentLengthZero", [](auto& c) { c.Send(ScriptedServer::Reply(200, "")); },
            std::nullopt, 0, 0 },
        LibraryCase { "NotFoundIsABodyButNoFile",
            [](auto& c) { c.Send(ScriptedServer::Reply(404, "<title>404 Not Found</title>")); },
            "<title>404 Not Found</title>", 28, 404 },
        LibraryCase { "LengthLongerThanTheBody",
            [](auto& c) {
                // Declares 50 bytes but sends only 9 before closing, so both operations fail.
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\nonly this");
            },
            std::nullopt, 0, 0 },
        LibraryCase { "LengthShorterThanTheBody",
            [](auto& c) {
                // Declares 4 bytes; the client stops at the declared length and ignores the rest.
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nfour and more");
            },
            "four", 4, 200 },
        LibraryCase { "ResetMidBody",
            [](auto& c) {
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome of it");
                // The pause comes before the reset, so the partial body is sent before the
                // connection aborts.
                c.Hold(100ms);
                c.Reset();
            },
            std::nullopt, 0, 0 },
        LibraryCase { "StallMidBody",
            [](auto& c) {
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome of it");
                // The hold far exceeds StallControl's 1.5 s limit, so the last 990 bytes come only
                // after the client must have given up.
                c.Hold(60s);
                c.Send(std::string(990, 'x'));
            },
            std::nullopt, 0, 0, true },
        LibraryCase { "StallBeforeTheHeaders",
            [](auto& c) {
                // Nothing is sent before the hold, so the stall limit has to apply while waiting
                // for the headers too.
                c.Hold(60s);
                c.Send(ScriptedServer::Reply(200, "late"));
            },
            std::nullopt, 0, 0, true },
        LibraryCase { "ClosedWithoutAReply", [](auto&) {}, std::nullopt, 0, 0 }),
    [](const auto& info) { return info.param.name; });

TEST(FetchUrl, GivesUpConnectingAtTheLimit)
{
    test::FullListener peer;
    TransferControl control;
    // A 300 ms connect limit; FetchUrl and QueryHead must each give up by themselves, and
    // QueryHead takes only the limits, not the whole control.
    control.limits = { 300ms, 10s };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchUrl(peer.Url("x"), nullptr, control));
    // QueryHead reports failure as status 0.
    EXPECT_EQ(QueryHead(peer.Url("x"), nullptr, control.limits), 0);
    // Without the limit each attempt would hang for the system's own connect timeout, minutes
    // long; this bound leaves a loaded machine a hundred times the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST(FetchUrl, FollowsARedirect)
{
    ScriptedServer target([](auto& c) { c.Send(ScriptedServer::Reply(200, "arrived")); });
    ScriptedServer origin([&](auto& c) {
        c.Send(ScriptedServer::Reply(302, "moved", "Location: " + target.Url("there") + "\r\n"));
    });
    // Both FetchUrl and DownloadToFile follow the 302 to the second server named in Location and
    // deliver its reply.
    EXPECT_EQ(FetchUrl(origin.Url("here"), nullptr, RoomyControl()), "arrived");
    TempDir dir;
    EXPECT_EQ(DownloadToFile(dir / "f", origin.Url("here"), nullptr, RoomyControl()), 200);
    EXPECT_EQ(TempDir::Read(dir / "f"), "arrived");
}

TEST(FetchUrl, SendsItsAgentAndAddsTheScheme)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "x")); });
    const std::string url = server.Url("p?q=1").substr(7); // without "http://"
    // The client must put the scheme back and still send the path with its query unchanged.
    EXPECT_EQ(FetchUrl(url, nullptr, RoomyControl()), "x");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].starts_with("GET /p?q=1 HTTP/1.1\r\n"));
    EXPECT_EQ(HeaderLine(server.Requests()[0], "User-Agent"), "Mozilla/4.0 (compatible)");
}

TEST(FetchUrl, ReadsSeveralMegabytesAndCountsThem)
{
    // 3000000 bytes: the body length, the reported length and the progress counter must all end at
    // that full count.
    const std::string big(3'000'000, 'q');
    ScriptedServer server([&](auto& c) { c.Send(ScriptedServer::Reply(200, big)); });
    std::atomic<uint32_t> progress { 0 };
    TransferControl control = RoomyControl();
    control.progress = &progress;
    int32_t length = 0;
    const auto body = FetchUrl(server.Url("big"), &length, control);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), big.size());
    EXPECT_EQ(length, 3'000'000);
    EXPECT_EQ(progress.load(), 3'000'000u);
}

TEST(FetchUrl, CutsAnUnsizedBodyAtTheLimit)
{
    // With no Content-Length, reading stops at MaxUnsizedBody; 1500000 bytes are sent, and the
    // lower bound below shows the body was cut near the limit, not stopped early.
    const std::string big(1'500'000, 'u');
    ScriptedServer server([&](auto& c) { c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big); });
    int32_t length = 0;
    const auto body = FetchUrl(server.Url("big"), &length, RoomyControl());
    ASSERT_TRUE(body);
    EXPECT_EQ(length, -1);
    EXPECT_LE(body->size(), static_cast<size_t>(MaxUnsizedBody));
    EXPECT_GT(body->size(), static_cast<size_t>(MaxUnsizedBody) - 100'000);
}

// The body limit holds whatever the reply declares: a huge Content-Length is not reserved up
// front (it used to abort the program), and a body that grows past the limit fails cleanly.
struct OversizedCase {
    const char* name;
    std::string reply;
    // Whether FetchUrl must return a body under the 500000-byte maxBody set in the test.
    bool fetched;
};
class OversizedReplies : public testing::TestWithParam<OversizedCase> { };

TEST_P(OversizedReplies, FailWithoutTrustingTheDeclaredLength)
{
    const std::string reply = GetParam().reply;
    ScriptedServer server([&](auto& c) { c.Send(reply); });
    TransferControl control = RoomyControl();
    // 500000 lies between the 400000 and 600000 byte cases, so only the smaller sized body fits.
    control.limits.maxBody = 500'000;
    const auto body = FetchUrl(server.Url("big"), nullptr, control);
    EXPECT_EQ(body.has_value(), GetParam().fetched);
}

INSTANTIATE_TEST_SUITE_P(Bodies, OversizedReplies,
    testing::Values(
        OversizedCase { "HugeDeclaredLength",
            "HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\nConnection: close\r\n\r\nhello", false },
        OversizedCase { "SizedAboveTheLimit", ScriptedServer::Reply(200, std::string(600'000, 's')), false },
        OversizedCase { "SizedBelowTheLimit", ScriptedServer::Reply(200, std::string(400'000, 's')), true },
        OversizedCase { "UnsizedAboveTheLimit",
            "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(700'000, 'u'), false }),
    [](const auto& info) { return info.param.name; });

TEST(FetchUrl, TakesLongUrlsOverTheRawTransport)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "raw")); });
    // A 2100-character query makes FetchUrl take its raw transport, which shows in the different
    // User-Agent it sends.
    const std::string url = server.Url("q=" + std::string(2'100, 'a'));
    EXPECT_EQ(FetchUrl(url, nullptr, RoomyControl()), "raw");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(
        HeaderLine(server.Requests()[0], "User-Agent"), "Mozilla/4.0 compatible; MSIE 5.01; Windows NT 5.0");
    TempDir dir;
    // DownloadToFile refuses such a URL: it returns 0, writes no file and sends no request, since
    // the count stays at one.
    EXPECT_EQ(DownloadToFile(dir / "f", url, nullptr, RoomyControl()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(FetchUrl, ACancelledTransferGivesNothing)
{
    ScriptedServer server([](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n" + std::string(100'000, 'c'));
        // The rest follows only much later, so a transfer that ignored the cancel would end
        // with the whole body instead of nothing.
        c.Hold(60s);
        c.Send(std::string(1'900'000, 'c'));
    });
    std::atomic<uint32_t> cancel { 0 };
    std::atomic<uint32_t> progress { 0 };
    TransferControl control = RoomyControl();
    // A 120 s stall limit means only the cancel can end the transfer during the 60 s hold.
    control.limits.stall = 120s;
    control.cancel = &cancel;
    control.progress = &progress;
    std::thread canceller([&] {
        // Cancels once the first bytes were counted (or, bounded, without them).
        for (int i = 0; i < 6'000 && progress.load() == 0; ++i)
            std::this_thread::sleep_for(5ms);
        // A nonzero flag asks the transfer to stop; FetchUrl must then return no body, although
        // 100000 bytes had arrived.
        cancel = 1;
    });
    EXPECT_FALSE(FetchUrl(server.Url("slow"), nullptr, control));
    // Joined after FetchUrl returns, so the thread never outlives the cancel and progress counters
    // it reads and writes.
    canceller.join();
}

TEST(DownloadToFile, SetsTheFileTimeToLastModified)
{
    ScriptedServer server([](auto& c) {
        c.Send(ScriptedServer::Reply(200, "dated", std::string("Last-Modified: ") + LastModified + "\r\n"));
    });
    TempDir dir;
    const auto file = dir / "dated.txt";
    int32_t size = 0;
    // Called without a TransferControl, so the function's default control applies.
    EXPECT_EQ(DownloadToFile(file, server.Url("d"), &size), 200);
    // The size out-parameter gets the body length, 5 for "dated".
    EXPECT_EQ(size, 5);
    EXPECT_EQ(TempDir::Read(file), "dated");
    EXPECT_EQ(ModificationTime(file), LastModifiedValue);
    ASSERT_EQ(server.Requests().size(), 1u);
    // DownloadToFile's request differs from FetchUrl's: it has its own User-Agent and asks for
    // Cache-Control no-cache.
    EXPECT_EQ(HeaderLine(server.Requests()[0], "User-Agent"), "WebFunctionsClient");
    EXPECT_EQ(HeaderLine(server.Requests()[0], "Cache-Control"), "no-cache");
}

TEST(DownloadToFile, ACancelledDownloadLeavesNoFile)
{
    ScriptedServer server([](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n" + std::string(100'000, 'c'));
        c.Hold(5s);
    });
    // The flag is already set when the call starts, so the download is cancelled from its first
    // check.
    std::atomic<uint32_t> cancel { 1 };
    TransferControl control = RoomyControl();
    // A 4 s stall limit keeps the transfer within the server's 5 s hold.
    control.limits.stall = 4s;
    control.cancel = &cancel;
    TempDir dir;
    EXPECT_EQ(DownloadToFile(dir / "c", server.Url("c"), nullptr, control), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "c"));
}

TEST(DownloadToFile, AFailedDownloadRemovesAnEarlierCopy)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(500, "oops")); });
    TempDir dir;
    const auto file = dir.Write("list.txt", "earlier");
    EXPECT_EQ(DownloadToFile(file, server.Url("list"), nullptr, RoomyControl()), 500);
    // A 500 reply removes the earlier copy rather than keeping it.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DownloadToFile, ReturnsZeroWhenTheFileCannotBeWritten)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "x")); });
    TempDir dir;
    // The folder does not exist and is not created: the call returns 0 before connecting, as the
    // empty request list shows.
    EXPECT_EQ(DownloadToFile(dir / "missing-folder" / "f", server.Url("x"), nullptr, RoomyControl()), 0);
    EXPECT_TRUE(server.Requests().empty());
}

// Every test starts with a server that sends the fixture's reply string; a test may replace reply
// before its first call to change what the server sends.
class DownloadIfChangedTest : public testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / "cached.txt";
    std::string reply
        = ScriptedServer::Reply(200, "fresh", std::string("Last-Modified: ") + LastModified + "\r\n");
    // Declared last: its thread reads `reply`, which must exist before the server starts and
    // until it has stopped.
    ScriptedServer server { [this](auto& c) { c.Send(reply); } };

    // Sets both the access time and the modification time of file to moment, in seconds.
    void SetTime(DateValue moment)
    {
        const timespec times[2] = { { moment, 0 }, { moment, 0 } };
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
};

TEST_F(DownloadIfChangedTest, LeavesACurrentCopyAlone)
{
    dir.Write("cached.txt", "kept");
    SetTime(LastModifiedValue);
    // Same time as the server's Last-Modified and a non-empty file: the status is 200 and the
    // content stays.
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), nullptr, RoomyControl()), 200);
    EXPECT_EQ(TempDir::Read(file), "kept");
}

TEST_F(DownloadIfChangedTest, DownloadsOverAnEmptyCopyWithTheSameTime)
{
    dir.Write("cached.txt", "");
    SetTime(LastModifiedValue);
    // An empty file is fetched again even when its time matches.
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), nullptr, RoomyControl()), 200);
    EXPECT_EQ(TempDir::Read(file), "fresh");
}

TEST_F(DownloadIfChangedTest, DownloadsWhenTheTimeDiffersOrTheFileIsMissing)
{
    dir.Write("cached.txt", "older");
    // One minute older than the server's time, so the file is fetched and stamped with
    // LastModifiedValue.
    SetTime(LastModifiedValue - 60);
    int32_t size = 0;
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), &size, RoomyControl()), 200);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(TempDir::Read(file), "fresh");
    EXPECT_EQ(ModificationTime(file), LastModifiedValue);

    std::filesystem::remove(file);
    // With the file gone there is no time to compare, so it is downloaded again.
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), nullptr, RoomyControl()), 200);
    EXPECT_EQ(TempDir::Read(file), "fresh");
}

TEST_F(DownloadIfChangedTest, ABrokenReplyDeletesTheCopy)
{
    dir.Write("cached.txt", "older");
    // Declares 90 bytes but sends only 9 before closing.
    reply = "HTTP/1.1 200 OK\r\nContent-Length: 90\r\nConnection: close\r\n\r\ncut short";
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), nullptr, RoomyControl()), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DownloadIfChangedTest, NoReplyLeavesTheCopy)
{
    dir.Write("cached.txt", "older");
    reply = "";
    // An empty reply string means the server sends no bytes; this gives 0 but keeps the copy,
    // unlike the broken body above, which deletes it.
    EXPECT_EQ(DownloadIfChanged(file, server.Url("c"), nullptr, RoomyControl()), 0);
    EXPECT_EQ(TempDir::Read(file), "older");
}

TEST(QueryHead, GivesStatusAndLastModified)
{
    ScriptedServer server([](auto& c) {
        // Headers only: a Content-Length of 1234 with no body, as a HEAD reply has.
        c.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nLast-Modified: ") + LastModified
            + "\r\nConnection: close\r\n\r\n");
    });
    // Seeded with -1 so the check shows that QueryHead wrote the parsed Last-Modified.
    DateValue modified = -1;
    EXPECT_EQ(QueryHead(server.Url("pic.png"), &modified, RoomyControl().limits), 200);
    EXPECT_EQ(modified, LastModifiedValue);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].starts_with("HEAD /pic.png HTTP/1.1\r\n"));
    EXPECT_EQ(HeaderLine(server.Requests()[0], "User-Agent"), "WebFunctionsClient");
}

TEST(QueryHead, FailsWithZero)
{
    ScriptedServer server([](auto&) {});
    DateValue modified = -1;
    EXPECT_EQ(QueryHead(server.Url("x"), &modified, RoomyControl().limits), 0);
    // On failure QueryHead sets the out-value to 0.
    EXPECT_EQ(modified, 0);
    // A 2100-character path also fails with 0, here through QueryHead's default arguments.
    EXPECT_EQ(
        QueryHead("http://127.0.0.1:" + std::to_string(server.Port()) + "/" + std::string(2'100, 'a')), 0);
}

} // namespace
} // namespace tickvane
