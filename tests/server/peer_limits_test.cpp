// The service host against peers that misbehave: trickling, flooding, asking for ranges, HEAD
// on actions, links out of the data folder, control characters in the log.

#include "raw_peer.h"
#include "running_server.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::Exchange;
using test::QueryRows;
using test::RawPeer;
using test::RunningServer;
using test::TempDir;

// Bounds for reads that should end quickly; they only fail a broken server.
constexpr auto Patience = 5s;

std::string Get(const std::string& target, const std::string& fields = "")
{
    // Asks the server to close after replying, so the reply ends with the connection; extra header
    // lines go in fields, each ending in CRLF.
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + fields + "Connection: close\r\n\r\n";
}

std::string Status(const std::string& reply)
{
    // Everything before the first CRLF; a reply without one comes back whole, so an empty reply
    // gives an empty status.
    return reply.substr(0, reply.find("\r\n"));
}

std::string Body(const std::string& reply)
{
    // Without a blank line there is no body and the result is empty.
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

bool HasField(const std::string& reply, const std::string& field)
{
    // Looks only at the header block, keeping the CRLF before the blank line so the last field
    // also ends in CRLF; a field must match a whole line, so "Connection: close" does not match a
    // longer value.
    return reply.substr(0, reply.find("\r\n\r\n") + 2).find("\r\n" + field + "\r\n") != std::string::npos;
}

int64_t CountRows(const RunningServer& server, const char* sql)
{
    const auto rows = QueryRows(server.Database(), sql);
    // The first column of the first row as a number, or -1 when the query returns no rows.
    return rows.empty() ? -1 : std::stoll(rows[0]);
}

TEST(PeerLimits, ATricklingRequestRunsOutOfTime)
{
    TempDir dir;
    // 300 ms for the whole request, far below the roughly 5 s the loop below can run.
    RunningServer server(dir.Path(), [](server::ServerOptions& o) { o.limits.requestTimeout = 300ms; });
    ASSERT_TRUE(server.opened);
    RawPeer peer(server.Port());
    ASSERT_TRUE(peer.Send("GET /stats HTTP/1.1\r\n"));
    // A byte every 50 ms keeps the connection busy, but the request as a whole has 300 ms.
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        // Stops as soon as a send fails or the server closes within 50 ms; 100 rounds of 50 ms
        // bound the wait.
        closed = !peer.Send("X") || peer.ClosedWithin(50ms);
    }
    EXPECT_TRUE(closed);
    // The server answers 408 before closing, and the reply is read up to the close.
    EXPECT_EQ(Status(peer.ReadToClose(Patience)), "HTTP/1.1 408 Request Timeout");
}

TEST(PeerLimits, SlowPeersDoNotHoldTheWorkers)
{
    TempDir dir;
    RunningServer server(dir.Path(), [](server::ServerOptions& o) {
        // Two worker threads against twenty unfinished requests, with a 60 s request timeout so
        // none of them times out during the test.
        o.threads = 2;
        o.limits.requestTimeout = 60s;
    });
    ASSERT_TRUE(server.opened);
    std::vector<std::unique_ptr<RawPeer>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawPeer>(server.Port()));
        // Each request lacks its closing blank line, so the server keeps waiting for the rest.
        ASSERT_TRUE(slow.back()->Send("GET /stats HTTP/1.1\r\nHost: x\r\n"));
    }
    const std::string reply = Exchange(server.Port(), Get("/stats"));
    EXPECT_EQ(Status(reply), "HTTP/1.1 200 OK");
    // A fresh connection is still served while twenty others hang on two threads.
    EXPECT_NE(Body(reply).find("sessions 0"), std::string::npos);
    // The slow ones are still waiting for the rest of their requests: nobody timed out.
    EXPECT_FALSE(slow.front()->ClosedWithin(0ms));
    EXPECT_FALSE(slow.back()->ClosedWithin(0ms));
}

TEST(PeerLimits, OneAddressHasACapOnConnections)
{
    TempDir dir;
    // Three connections from one address are allowed; a fourth is refused with 503.
    RunningServer server(dir.Path(), [](server::ServerOptions& o) { o.limits.maxConnectionsPerAddress = 3; });
    ASSERT_TRUE(server.opened);
    std::vector<std::unique_ptr<RawPeer>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawPeer>(server.Port()));
    // The first three are accepted before the fourth, which is turned away at once.
    EXPECT_EQ(Status(Exchange(server.Port(), Get("/stats"))), "HTTP/1.1 503 Service Unavailable");
    // Dropping one held connection frees a slot; the loop retries every 10 ms for about a second,
    // since the server may not yet have seen the close.
    held.pop_back();
    std::string reply;
    for (int i = 0; i < 100 && Status(reply) != "HTTP/1.1 200 OK"; ++i) {
        std::this_thread::sleep_for(10ms);
        reply = Exchange(server.Port(), Get("/stats"));
    }
    EXPECT_EQ(Status(reply), "HTTP/1.1 200 OK");
}

TEST(PeerLimits, StopClosesIdleAndSlowConnectionsAtOnce)
{
    TempDir dir;
    RunningServer server(dir.Path(), [](server::ServerOptions& o) {
        o.limits.requestTimeout = 60s;
        o.limits.idleTimeout = 60s;
    });
    ASSERT_TRUE(server.opened);
    RawPeer idle(server.Port());
    RawPeer slow(server.Port());
    // slow has sent half a request, kept has finished one and stays open because it did not ask to
    // close, and idle has sent nothing.
    ASSERT_TRUE(slow.Send("GET /stats HTTP/1.1\r\n"));
    RawPeer kept(server.Port());
    ASSERT_TRUE(kept.Send("GET /stats HTTP/1.1\r\nHost: x\r\n\r\n"));
    // Waits for the reply headers so kept is between requests when Stop runs.
    ASSERT_NE(kept.ReadUntil("\r\n\r\n", 1, Patience).find("200 OK"), std::string::npos);
    const auto started = std::chrono::steady_clock::now();
    server.Stop();
    // Far less than the 60 s any of them could otherwise hold the server.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(idle.ClosedWithin(Patience));
    EXPECT_TRUE(slow.ClosedWithin(Patience));
    EXPECT_TRUE(kept.ClosedWithin(Patience));
}

TEST(PeerLimits, ManyClientsAtOnceAreAllAnswered)
{
    TempDir dir;
    // Three worker threads for six clients of fifteen requests each.
    RunningServer server(dir.Path(), [](server::ServerOptions& o) { o.threads = 3; });
    ASSERT_TRUE(server.opened);
    constexpr int Clients = 6;
    constexpr int Requests = 15;
    // Atomic because every client thread adds to it.
    std::atomic<int> answered { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        // c is captured by value so each thread keeps its own index; the rest is shared by
        // reference.
        clients.emplace_back([&, c] {
            // Half open a connection per request, half keep one alive for all of theirs.
            RawPeer kept(server.Port());
            for (int i = 0; i < Requests; ++i) {
                // action2 differs for each client and request, as in c3-14, so each request logs
                // its own row.
                const std::string action = "/tc?action=SM_LogAction&sessionId=1&action2=c" + std::to_string(c)
                    + "-" + std::to_string(i);
                // Even clients open a new connection for each request and count a 200 reply.
                if (c % 2 == 0)
                    answered += Status(Exchange(server.Port(), Get(action))) == "HTTP/1.1 200 OK";
                else
                    kept.Send("GET " + action + " HTTP/1.1\r\nHost: x\r\n\r\n");
            }
            if (c % 2 == 1) {
                // Reads until fifteen replies have arrived, each ending in </Response>, then
                // counts the 200 status lines among them.
                const std::string replies = kept.ReadUntil("</Response>", Requests, Patience);
                for (size_t at = replies.find("HTTP/1.1 200 OK"); at != std::string::npos;
                     at = replies.find("HTTP/1.1 200 OK", at + 1))
                    ++answered;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered.load(), Clients * Requests);
    // Every answered action also stored one row: 6 × 15 = 90.
    EXPECT_EQ(CountRows(server, "SELECT count(*) FROM actions"), Clients * Requests);
}

struct SizeCase {
    const char* name;
    std::string request;
    const char* status;
};
// Each case is a whole request text and the status line it must get.
class RequestSizes : public testing::TestWithParam<SizeCase> { };

TEST_P(RequestSizes, AreRefusedPastTheLimits)
{
    TempDir dir;
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    const std::string reply = Exchange(server.Port(), GetParam().request);
    EXPECT_EQ(Status(reply), GetParam().status);
    // Every refusal also ends the connection.
    EXPECT_TRUE(HasField(reply, "Connection: close")) << reply;
    // The server goes on serving.
    EXPECT_EQ(Status(Exchange(server.Port(), Get("/stats"))), "HTTP/1.1 200 OK");
}

// Each field is "X-i: " followed by valueLength copies of v and CRLF; the cases below use 101
// one-byte fields for the field count and ten 4,000-byte fields for the total size.
std::string ManyFields(int count, size_t valueLength)
{
    std::string fields;
    for (int i = 0; i < count; ++i)
        fields += "X-" + std::to_string(i) + ": " + std::string(valueLength, 'v') + "\r\n";
    return fields;
}

// The endless line has no CRLF at all, chunked bodies are refused as unsupported, and POST is a
// refused method.
INSTANTIATE_TEST_SUITE_P(Sizes, RequestSizes,
    testing::Values(
        SizeCase { "RequestLine", Get("/tc?a=" + std::string(70'000, 'a')), "HTTP/1.1 414 URI Too Long" },
        // Never ends its line: refused once the limit is passed, not when the line ends.
        SizeCase { "EndlessRequestLine", "GET /" + std::string(100'000, 'a'), "HTTP/1.1 414 URI Too Long" },
        SizeCase {
            "FieldCount", Get("/stats", ManyFields(101, 1)), "HTTP/1.1 431 Request Header Fields Too Large" },
        SizeCase { "FieldBytes", Get("/stats", ManyFields(10, 4'000)),
            "HTTP/1.1 431 Request Header Fields Too Large" },
        SizeCase { "Body", Get("/stats", "Content-Length: 300000000\r\n"), "HTTP/1.1 413 Payload Too Large" },
        SizeCase {
            "ChunkedBody", Get("/stats", "Transfer-Encoding: chunked\r\n"), "HTTP/1.1 501 Not Implemented" },
        SizeCase { "OtherMethod", "POST /tc HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
            "HTTP/1.1 405 Method Not Allowed" }),
    [](const auto& info) { return info.param.name; });

TEST(PeerLimits, TakesTheLongestUsageLogAction)
{
    TempDir dir;
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    const std::string started
        = Exchange(server.Port(), Get("/tc?action=SM_StartSession&login=a&product=p&version=1&valid=1"));
    // The session id is the body text after "<Response>" (10 characters) up to the next "</".
    const std::string session = Body(started).substr(10, Body(started).find("</") - 10);
    ASSERT_TRUE(Body(started).starts_with("<Response>")) << started;
    // The client's action text is at most 10,024 characters; every one of these is encoded in three.
    std::string encoded;
    // Each %26 decodes to one character, so the URL carries 30,072 characters and the stored text
    // must keep all 10,024 of them.
    for (int i = 0; i < 10'024; ++i)
        encoded += "%26";
    const std::string reply = Exchange(
        server.Port(), Get("/tc?action=SM_LogAction&sessionId=" + session + "&action2=" + encoded));
    EXPECT_EQ(Status(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(QueryRows(server.Database(), "SELECT length(text) FROM actions"),
        std::vector<std::string> { "10024" });
}

class PeerFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Creates the histories folder for GetData and a ten-byte file, digits.txt, for the range
        // cases.
        ASSERT_TRUE(server.opened);
        std::filesystem::create_directories(server.Data() / "histories");
        std::ofstream(server.Data() / "digits.txt", std::ios::binary) << "0123456789";
    }
    TempDir dir;
    RunningServer server { dir.Path() };
};

struct RangeRequest {
    const char* name;
    const char* field;
    const char* status;
    const char* contentRange; // "" when there is none
    const char* body; // nullptr: not checked
};
class Ranges : public PeerFiles, public testing::WithParamInterface<RangeRequest> { };

TEST_P(Ranges, AnswerThePartWith206OrTheWholeWith200)
{
    const RangeRequest& c = GetParam();
    const std::string reply
        = Exchange(server.Port(), Get("/digits.txt", std::string("Range: ") + c.field + "\r\n"));
    EXPECT_EQ(Status(reply), c.status);
    // An empty contentRange means the reply must have no Content-Range field at all.
    if (*c.contentRange) {
        EXPECT_TRUE(HasField(reply, std::string("Content-Range: ") + c.contentRange)) << reply;
    } else {
        EXPECT_EQ(reply.find("Content-Range"), std::string::npos) << reply;
    }
    if (c.body) {
        EXPECT_EQ(Body(reply), c.body);
    }
    // Content-Length always matches the bytes actually sent, whether part or whole.
    EXPECT_TRUE(HasField(reply, "Content-Length: " + std::to_string(Body(reply).size()))) << reply;
}

INSTANTIATE_TEST_SUITE_P(Files, Ranges,
    testing::Values(
        RangeRequest { "Middle", "bytes=2-4", "HTTP/1.1 206 Partial Content", "bytes 2-4/10", "234" },
        RangeRequest { "Tail", "bytes=-3", "HTTP/1.1 206 Partial Content", "bytes 7-9/10", "789" },
        RangeRequest { "FromAnOffset", "bytes=8-", "HTTP/1.1 206 Partial Content", "bytes 8-9/10", "89" },
        RangeRequest {
            "PastTheEnd", "bytes=10-", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10", nullptr },
        RangeRequest { "Several", "bytes=0-1,3-4", "HTTP/1.1 200 OK", "", "0123456789" },
        RangeRequest { "Backwards", "bytes=5-2", "HTTP/1.1 200 OK", "", "0123456789" }),
    [](const auto& info) { return info.param.name; });

TEST_F(PeerFiles, ARangeOfAGeneratedReplyIsItsPart)
{
    const std::string whole = Body(Exchange(server.Port(), Get("/GetData?s=IBM")));
    ASSERT_GT(whole.size(), 100u);
    const std::string reply = Exchange(server.Port(), Get("/GetData?s=IBM", "Range: bytes=10-19\r\n"));
    EXPECT_EQ(Status(reply), "HTTP/1.1 206 Partial Content");
    // The part is cut from the same generated body: bytes 10-19 are the ten bytes from offset 10.
    EXPECT_EQ(Body(reply), whole.substr(10, 10));
}

TEST_F(PeerFiles, GetDataFollowsNoLinkOutOfTheDataFolder)
{
    const auto outside = dir.Path() / "secret.csv";
    std::ofstream(outside) << "Date,Open,High,Low,Close\nroot:x:0:0:secret\n";
    // The link sits inside the data folder but points at a file outside it.
    std::filesystem::create_symlink(outside, server.Data() / "histories" / "PWD.csv");
    const std::string reply = Exchange(server.Port(), Get("/GetData?s=PWD"));
    EXPECT_EQ(reply.find("secret"), std::string::npos) << reply;
    // A history that is really inside is served.
    std::ofstream(server.Data() / "histories" / "OWN.csv") << "Date,Open,High,Low,Close\nown rows\n";
    EXPECT_NE(Body(Exchange(server.Port(), Get("/GetData?s=OWN"))).find("own rows"), std::string::npos);
}

TEST_F(PeerFiles, HeadRunsNoAction)
{
    const std::string reply = Exchange(server.Port(),
        "HEAD /tc?action=SM_StartSession&login=a&product=p&version=1&valid=1 HTTP/1.1\r\nConnection: "
        "close\r\n\r\n");
    EXPECT_EQ(Status(reply), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(Body(reply), "");
    // No session row exists, so the action was never run.
    EXPECT_EQ(CountRows(server, "SELECT count(*) FROM sessions"), 0);
    // HEAD on a file still tells its length, without the body.
    const std::string file
        = Exchange(server.Port(), "HEAD /digits.txt HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Status(file), "HTTP/1.1 200 OK");
    // HEAD on a file still gives the file's full length, without a body.
    EXPECT_TRUE(HasField(file, "Content-Length: 10")) << file;
    EXPECT_EQ(Body(file), "");
}

TEST_F(PeerFiles, SaysConnectionCloseOnlyWhenItCloses)
{
    RawPeer peer(server.Port());
    // Two requests on one connection, the second asking to close; the raw client's extra
    // line break after it is harmless.
    ASSERT_TRUE(peer.Send("GET /digits.txt HTTP/1.1\r\nHost: x\r\n\r\n"
                          "GET /digits.txt HTTP/1.1\r\nHost: x\r\nConnection: Close\r\n\r\n\r\n"));
    const std::string replies = peer.ReadToClose(Patience);
    // Searching from offset 1 skips the first reply's own status line.
    const size_t second = replies.find("HTTP/1.1", 1);
    ASSERT_NE(second, std::string::npos) << replies;
    EXPECT_FALSE(HasField(replies.substr(0, second), "Connection: close"));
    EXPECT_TRUE(HasField(replies.substr(second), "Connection: close"));
    // HTTP/1.0 closes unless asked otherwise.
    EXPECT_TRUE(HasField(Exchange(server.Port(), "GET /digits.txt HTTP/1.0\r\n\r\n"), "Connection: close"));
}

TEST_F(PeerFiles, EscapesControlCharactersInTheLog)
{
    // Sends a raw escape byte in the path; the server answers it with 400.
    Exchange(server.Port(), "GET /a\x1b[2Jb HTTP/1.1\r\nConnection: close\r\n\r\n");
    Exchange(server.Port(), Get("/x%0Ay"));
    // Stop comes first so the server has finished writing the log before it is read.
    server.Stop();
    std::ifstream in(server.LogFile(), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    // The escape byte is written as the four characters \x1b, followed by the 400 status.
    EXPECT_NE(log.find("/a\\x1b[2Jb 400"), std::string::npos) << log;
    // A percent-encoded line feed is logged as it was received, not decoded.
    EXPECT_NE(log.find("/x%0Ay 404"), std::string::npos) << log;
}

} // namespace
} // namespace tickvane
