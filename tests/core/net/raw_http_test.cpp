/*
 * Exercises the raw fetch path: Dechunk on its own, then FetchUrlRaw against a ScriptedServer
 * whose lambda scripts what the peer sends on a connection. Each fetch test reads back the
 * returned body and, where given, the length out-parameter. Where the request matters, it compares
 * the exact bytes the server recorded in Requests(). The cases pin how a reply becomes a body
 * (header split, chunk decoding, framing by the close), the body-size, stall and connect limits in
 * TransferLimits, and the inputs that yield no result at all.
 */
#include "core/net/raw_http.h"
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane {
namespace {

using test::ScriptedServer;
using namespace std::chrono_literals;

// Far longer than any transfer here takes, so that a loaded machine still connects and reads in
// time; only a broken transfer comes near them.
constexpr TransferLimits RoomyLimits { 10s, 20s };

// One Dechunk case: name becomes the test's suffix through the lambda that closes the
// instantiation, body is the chunked input and expected the decoded text.
struct ChunkCase {
    const char* name;
    std::string body;
    std::string expected;
};

class DechunkCases : public testing::TestWithParam<ChunkCase> { };

TEST_P(DechunkCases, Dechunks)
{
    EXPECT_EQ(Dechunk(GetParam().body), GetParam().expected);
}

// Sizes are hex read to the line end, so A in the second case takes the ten digits; a bare line
// feed ends a line and blanks after the size are allowed. A size line holding anything else, an
// extension included, ends decoding before that chunk's data, which gives an empty result in those
// two cases. A declared size beyond the bytes left takes only what remains: 10 hex is sixteen
// bytes, yet the result is the three present, and the same holds for a size too large for a 64-bit
// value.
INSTANTIATE_TEST_SUITE_P(Bodies, DechunkCases,
    testing::Values(ChunkCase { "OneChunk", "5\r\nhello\r\n0\r\n\r\n", "hello" },
        ChunkCase { "TwoChunksUpperCaseHex", "3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n", "abc0123456789" },
        ChunkCase { "BareLineFeeds", "2\nab\n0\n", "ab" },
        ChunkCase { "SizeWithTrailingBlank", "2 \r\nab\r\n0\r\n\r\n", "ab" },
        ChunkCase { "ExtensionEndsTheBody", "3;name=x\r\nabc\r\n0\r\n\r\n", "" },
        ChunkCase { "GarbageSizeEndsTheBody", "zz\r\nabc\r\n", "" },
        ChunkCase { "MissingTerminatorStopsAtTheEnd", "3\r\nabc\r\n", "abc" },
        ChunkCase { "ChunkLongerThanTheRest", "10\r\nabc", "abc" },
        ChunkCase { "HugeSizeStopsAtTheEnd", "ffffffffffffffffffff\r\nabc", "abc" },
        ChunkCase { "DataMayHoldLineBreaks", "4\r\na\r\nb\r\n0\r\n\r\n", "a\r\nb" },
        ChunkCase { "Empty", "", "" }),
    [](const auto& info) { return info.param.name; });

TEST(FetchUrlRaw, SendsTheRequestLinesExactly)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "ok")); });
    // Starts at -5 so that a written length of 2 can be told apart from an untouched value.
    int32_t length = -5;
    // The path is given without its leading slash and the request line shows it with one; the
    // URL's own port wins over the argument 80.
    const auto body = FetchUrlRaw(server.Url("tc?action=SM_LogAction&sessionId=3"), &length, 80, RoomyLimits);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, "ok");
    EXPECT_EQ(length, 2);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The request ends with one more CRLF after the blank line that closes the header, and the
    // comparison pins that byte for byte.
    EXPECT_EQ(server.Requests()[0],
        "GET /tc?action=SM_LogAction&sessionId=3 HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\n"
        "Accept: */*\r\n"
        "Accept-Language: en-us\r\n"
        "User-Agent: Mozilla/4.0 compatible; MSIE 5.01; Windows NT 5.0\r\n"
        "Connection: Close\r\n\r\n"
        "\r\n");
}

TEST(FetchUrlRaw, AnEmptyPathAsksForTheRoot)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "root")); });
    // This URL has neither a path nor a trailing slash, yet the request line must still ask for /.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(FetchUrlRaw(url, nullptr, 80, RoomyLimits), "root");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].starts_with("GET / HTTP/1.1\r\n"));
}

TEST(FetchUrlRaw, TakesThePortArgumentWhenTheUrlHasNone)
{
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, "here")); });
    // A URL with no scheme and no port is read host first and takes the server's port from the
    // third argument.
    EXPECT_EQ(FetchUrlRaw("127.0.0.1/x", nullptr, server.Port(), RoomyLimits), "here");
}

struct ReplyCase {
    const char* name;
    std::string reply;
    std::string body;
};

class RawReplies : public testing::TestWithParam<ReplyCase> { };

TEST_P(RawReplies, GiveTheirBody)
{
    const std::string reply = GetParam().reply;
    // The case's reply string is sent as it stands, and length must come back as the expected
    // body's byte count.
    ScriptedServer server([&](auto& c) { c.Send(reply); });
    int32_t length = -5;
    const auto body = FetchUrlRaw(server.Url("data"), &length, 80, RoomyLimits);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, GetParam().body);
    EXPECT_EQ(length, static_cast<int32_t>(GetParam().body.size()));
}

// A reply with no blank line ending a header is all body, and status codes are not checked, so
// error and redirect pages come back as ordinary bodies.
INSTANTIATE_TEST_SUITE_P(Replies, RawReplies,
    testing::Values(
        ReplyCase { "Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
            "hello" },
        ReplyCase { "ChunkedWithExtensionIsEmpty",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n0\r\n\r\n", "" },
        // The marker is looked for in the header only.
        ReplyCase { "ChunkedWordInTheBodyOnly", "HTTP/1.1 200 OK\r\n\r\nTransfer-Encoding: chunked\r\n",
            "Transfer-Encoding: chunked\r\n" },
        ReplyCase { "NoHeaderEndIsAllBody", "just some bytes\r\nand more", "just some bytes\r\nand more" },
        ReplyCase { "NoContentLength", "HTTP/1.1 200 OK\r\n\r\nto the close", "to the close" },
        ReplyCase { "ContentLengthZero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "" },
        ReplyCase { "NotFoundPageIsABody", ScriptedServer::Reply(404, "<h1>404 Not Found</h1>"),
            "<h1>404 Not Found</h1>" },
        ReplyCase { "RedirectIsNotFollowed",
            ScriptedServer::Reply(302, "moved", "Location: http://127.0.0.1:1/elsewhere\r\n"), "moved" },
        // Framing is the connection's close, so a length that lies changes nothing.
        ReplyCase { "LyingContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", "short" }),
    [](const auto& info) { return info.param.name; });

TEST(FetchUrlRaw, ReadsABodyOfSeveralMegabytes)
{
    // Every 997th byte carries a letter derived from its index, so a lost, doubled or reordered
    // block changes the content and not just the length.
    std::string big(5'000'000, 'x');
    for (size_t i = 0; i < big.size(); i += 997)
        big[i] = static_cast<char>('a' + i % 26);
    ScriptedServer server([&](auto& c) { c.Send(ScriptedServer::Reply(200, big)); });
    int32_t length = 0;
    const auto body = FetchUrlRaw(server.Url("big"), &length, 80, RoomyLimits);
    ASSERT_TRUE(body);
    EXPECT_EQ(length, 5'000'000);
    // Compared with == inside EXPECT_TRUE, so that a failure does not print two five-megabyte
    // strings.
    EXPECT_TRUE(*body == big);
}

TEST(FetchUrlRaw, GivesUpOnAReplyLargerThanTheLimit)
{
    const std::string big(700'000, 'x');
    ScriptedServer server([&](auto& c) { c.Send(ScriptedServer::Reply(200, big)); });
    TransferLimits limits = RoomyLimits;
    // 700,000 body bytes exceed 500,000 whether or not the header counts toward the limit; at
    // 800,000 the same reply fits and comes back whole.
    limits.maxBody = 500'000;
    EXPECT_FALSE(FetchUrlRaw(server.Url("big"), nullptr, 80, limits));
    limits.maxBody = 800'000;
    EXPECT_EQ(FetchUrlRaw(server.Url("big"), nullptr, 80, limits), big);
}

TEST(FetchUrlRaw, AResetEndsTheReplyWithWhatCame)
{
    ScriptedServer server([](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\n\r\nfirst part");
        c.Hold(100ms);
        c.Reset();
    });
    const auto body = FetchUrlRaw(server.Url("x"), nullptr, 80, RoomyLimits);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, "first part");
}

TEST(FetchUrlRaw, GivesUpOnAReplyThatStalls)
{
    ScriptedServer server([](auto& c) {
        c.Send("HTTP/1.1 200 OK\r\n\r\npartial");
        // Only much later the rest and an orderly close, which a transfer that ignored its stall
        // limit would take as the whole reply.
        c.Hold(60s);
        c.Send(" and the rest");
    });
    // Connect limit 10 s, stall limit 300 ms: the 60 s hold is far past the stall limit, so the
    // fetch must return nothing rather than the partial body.
    EXPECT_FALSE(FetchUrlRaw(server.Url("x"), nullptr, 80, { 10s, 300ms }));
}

TEST(FetchUrlRaw, RefusesWhatItCannotFetch)
{
    // A bound port that does not listen refuses connections.
    const int blocker = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one, which getsockname then
    // reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    // Each of the four must give no body: a refused connection, an https scheme, a two-letter host
    // (the same host SplitRawUrl refuses in its own tests) and a bare host sent to port 65535.
    EXPECT_FALSE(FetchUrlRaw(refused, nullptr, 80, RoomyLimits));
    EXPECT_FALSE(FetchUrlRaw("https://127.0.0.1/", nullptr, 80, RoomyLimits));
    EXPECT_FALSE(FetchUrlRaw("http://ab/", nullptr, 80, RoomyLimits));
    EXPECT_FALSE(FetchUrlRaw("127.0.0.1/", nullptr, 65'535, RoomyLimits));
    close(blocker);
}

TEST(FetchUrlRaw, GivesUpConnectingAtTheLimit)
{
    test::FullListener peer;
    const auto started = std::chrono::steady_clock::now();
    // Connect limit 300 ms with a 10 s stall limit, so only the connect step can end this attempt
    // early.
    EXPECT_FALSE(FetchUrlRaw(peer.Url("x"), nullptr, 80, { 300ms, 10s }));
    // Without the limit the attempt would hang for the system's own connect timeout, minutes
    // long; this bound leaves a loaded machine a hundred times the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

} // namespace
} // namespace tickvane
