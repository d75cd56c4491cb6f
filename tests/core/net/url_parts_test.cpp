#include "core/net/url_parts.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

    TEST(NormaliseUrl, AddsTheSchemeOnlyWhenMissing)
    {
        EXPECT_EQ(NormaliseUrl("example.test/a"), "http://example.test/a");
        EXPECT_EQ(NormaliseUrl("HTTP://example.test/a"), "HTTP://example.test/a");
        EXPECT_EQ(NormaliseUrl("https://example.test/"), "https://example.test/");
    }

    struct SplitCase {
        const char* name;
        const char* url;
        bool ok;
        const char* host;
        const char* path;
        uint16_t port;
    };

    class RawSplit : public testing::TestWithParam<SplitCase> { };

    TEST_P(RawSplit, Splits)
    {
        const auto& c = GetParam();
        const auto parts = SplitRawUrl(c.url, 80);
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!c.ok)
            return;
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->path, c.path);
        EXPECT_EQ(parts->port, c.port);
    }

    INSTANTIATE_TEST_SUITE_P(Urls, RawSplit,
        testing::Values(
            SplitCase { "PathWithoutItsSlash", "http://host.test/tc?a=1", true, "host.test", "tc?a=1", 80 },
            SplitCase { "Port", "http://127.0.0.1:8470/x/y", true, "127.0.0.1", "x/y", 8470 },
            SplitCase { "NoPath", "http://host.test", true, "host.test", "", 80 },
            SplitCase { "NoSchemeIsHostFirst", "host.test/a", true, "host.test", "a", 80 },
            SplitCase { "UpperCaseSchemeIsTakenAsHost", "HTTP://host.test/a", false, "", "", 0 },
            SplitCase { "ShortHost", "http://ab/x", false, "", "", 0 },
            SplitCase { "BadPort", "http://host.test:99999/", false, "", "", 0 },
            SplitCase { "PortNotANumber", "http://host.test:8x/", false, "", "", 0 }),
        [](const auto& info) { return info.param.name; });

    TEST(LibrarySplit, KeepsThePathSlashAndKnowsHttps)
    {
        auto parts = SplitLibraryUrl("https://host.test/a/b?c");
        ASSERT_TRUE(parts);
        EXPECT_TRUE(parts->secure);
        EXPECT_EQ(parts->host, "host.test");
        EXPECT_EQ(parts->path, "/a/b?c");
        EXPECT_EQ(parts->port, 443);
        // When the URL has no path, the path stays empty rather than becoming /, and the explicit
        // port 81 replaces the scheme's default.
        parts = SplitLibraryUrl("http://host.test:81");
        ASSERT_TRUE(parts);
        EXPECT_FALSE(parts->secure);
        EXPECT_EQ(parts->path, "");
        EXPECT_EQ(parts->port, 81);
    }

} // namespace
} // namespace tickvane
