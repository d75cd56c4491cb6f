/*
 * Checks the HTTP request-head reader and the Range field reader. ReadRequestHead returns status 0
 * while the head is still incomplete, 200 once a full head has been read, and an error status as
 * soon as the bytes break a limit or the syntax. ReadByteRange returns nothing for a field it does
 * not accept, and otherwise a range clipped to the body size, which may be unsatisfiable.
 */
#include "server/http_server.h"

#include <gtest/gtest.h>

namespace tickvane::server {
namespace {

// Tiny limits, so the over-limit cases need only a few bytes.
HttpLimits SmallLimits()
{
    HttpLimits limits;
    limits.maxRequestLine = 40;
    limits.maxHeaderCount = 3;
    limits.maxHeaderBytes = 60;
    return limits;
}

struct HeadCase {
    const char* name;
    std::string bytes;
    int status;
};
class RequestHeads : public testing::TestWithParam<HeadCase> { };

TEST_P(RequestHeads, AreReadOrRefused)
{
    // Status 0 means more bytes are needed before the head can be judged.
    EXPECT_EQ(ReadRequestHead(GetParam().bytes, SmallLimits()).status, GetParam().status);
}

// "GET /" (5 characters) + 26 letters + " HTTP/1.1" (9 characters) makes 40, which equals
// maxRequestLine and is accepted; 40 letters make a 59-character line and give 414. A line already
// too long is refused before its end arrives. "a: " plus 60 characters exceeds the 60 header bytes
// and gives 431.
INSTANTIATE_TEST_SUITE_P(Heads, RequestHeads,
    testing::Values(HeadCase { "Complete", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", 200 },
        HeadCase { "BareLineFeeds", "GET /a HTTP/1.0\nHost: x\n\n", 200 },
        HeadCase { "AfterBlankLines", "\r\n\r\nGET /a HTTP/1.1\r\n\r\n", 200 },
        HeadCase { "HalfALine", "GET /a HT", 0 },
        HeadCase { "NoBlankLineYet", "GET /a HTTP/1.1\r\nHost: x\r\n", 0 },
        HeadCase { "LineTooLongWithoutItsEnd", "GET /" + std::string(40, 'a'), 414 },
        HeadCase { "LineTooLong", "GET /" + std::string(40, 'a') + " HTTP/1.1\r\n\r\n", 414 },
        HeadCase { "LineAtTheLimit", "GET /" + std::string(26, 'a') + " HTTP/1.1\r\n\r\n", 200 },
        HeadCase { "TooManyFields", "GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n\r\n", 431 },
        HeadCase { "FieldsTooLarge", "GET / HTTP/1.1\r\na: " + std::string(60, 'v') + "\r\n\r\n", 431 },
        HeadCase { "FieldsTooLargeWithoutEnd", "GET / HTTP/1.1\r\na: " + std::string(60, 'v'), 431 },
        HeadCase { "NoVersion", "GET /a\r\n\r\n", 400 },
        HeadCase { "OtherProtocol", "GET /a SPDY/3\r\n\r\n", 400 },
        HeadCase { "ControlInTarget", "GET /a\x1b[2J HTTP/1.1\r\n\r\n", 400 },
        HeadCase { "FieldWithoutColon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", 400 },
        HeadCase { "FieldWithoutName", "GET / HTTP/1.1\r\n: x\r\n\r\n", 400 }),
    [](const auto& info) { return info.param.name; });

TEST(RequestHead, KeepsItsPartsAndLength)
{
    // The leading blank line is skipped, the value "  x " is trimmed to "x" and field names are
    // looked up without regard to case. length runs through the blank line that ends the head, so
    // what follows is the body.
    const std::string bytes = "\r\nGET /tc?a=1 HTTP/1.1\r\nHost:  x \r\nConnection: Close\r\n\r\nrest";
    const HeadResult read = ReadRequestHead(bytes, HttpLimits {});
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.head.method, "GET");
    EXPECT_EQ(read.head.target, "/tc?a=1");
    EXPECT_EQ(read.head.version, "HTTP/1.1");
    EXPECT_EQ(read.head.headers.find("host")->second, "x");
    EXPECT_EQ(read.head.headers.find("CONNECTION")->second, "Close");
    EXPECT_EQ(bytes.substr(read.head.length), "rest");
}

struct RangeCase {
    const char* name;
    const char* field;
    size_t size;
    std::optional<ByteRange> range; // first > last: unsatisfiable
};
class ByteRanges : public testing::TestWithParam<RangeCase> { };

TEST_P(ByteRanges, AreReadAgainstTheBodySize)
{
    const std::optional<ByteRange> range = ReadByteRange(GetParam().field, GetParam().size);
    ASSERT_EQ(range.has_value(), GetParam().range.has_value());
    if (range) {
        EXPECT_EQ(range->Satisfiable(), GetParam().range->Satisfiable());
        if (range->Satisfiable()) {
            EXPECT_EQ(range->first, GetParam().range->first);
            EXPECT_EQ(range->last, GetParam().range->last);
        }
    }
}

// first > last marks a range that was understood but cannot be satisfied.
constexpr ByteRange None { 1, 0 };
// On a body of 10 bytes, "-3" means the last three bytes, 7 to 9, and an end past the body is
// clipped to 9. A start at the body's size, or a zero-length suffix, parses but is unsatisfiable.
// A backwards range, several ranges, another unit or a number too large is not accepted at all.
INSTANTIATE_TEST_SUITE_P(Ranges, ByteRanges,
    testing::Values(RangeCase { "Middle", "bytes=2-4", 10, ByteRange { 2, 4 } },
        RangeCase { "OpenEnded", "bytes=8-", 10, ByteRange { 8, 9 } },
        RangeCase { "LastBytes", "bytes=-3", 10, ByteRange { 7, 9 } },
        RangeCase { "MoreLastBytesThanThereAre", "bytes=-30", 10, ByteRange { 0, 9 } },
        RangeCase { "EndPastTheBody", "bytes=5-100", 10, ByteRange { 5, 9 } },
        RangeCase { "StartAtTheEnd", "bytes=10-", 10, None },
        RangeCase { "NoLastBytes", "bytes=-0", 10, None }, RangeCase { "EmptyBody", "bytes=0-", 0, None },
        RangeCase { "Backwards", "bytes=5-2", 10, std::nullopt },
        RangeCase { "Several", "bytes=0-1,4-5", 10, std::nullopt },
        RangeCase { "OtherUnit", "items=0-1", 10, std::nullopt },
        RangeCase { "NotNumbers", "bytes=a-b", 10, std::nullopt },
        RangeCase { "NoDash", "bytes=5", 10, std::nullopt },
        RangeCase { "Overflowing", "bytes=99999999999999999999999-", 10, std::nullopt }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane::server
