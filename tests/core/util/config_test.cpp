/*
 * Checks Config::Load: the defaults when the file is missing, values read from its bracketed
 * sections, and environment variables taking precedence over the file. It also checks that the
 * shipped configuration file reads as the defaults. ClearedEnvironment keeps the four variables
 * cleared, so settings on the machine cannot change the results.
 */
#include "core/util/config.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::ScopedEnv;
using test::TempDir;

struct ClearedEnvironment {
    // A ScopedEnv given nullptr leaves the variable cleared for as long as this object lives.
    ScopedEnv host { "TICKVANE_SERVICE_HOST", nullptr };
    ScopedEnv secure { "TICKVANE_SECURE_HOST", nullptr };
    ScopedEnv quote { "TICKVANE_QUOTE_HOST", nullptr };
    ScopedEnv key { "TICKVANE_QUOTE_KEY", nullptr };
};

TEST(Config, WithoutAFileTheLocalReferenceServerIsTheServiceHost)
{
    ClearedEnvironment clean;
    TempDir dir;
    const Config config = Config::Load(dir / "tickvane.conf");
    EXPECT_EQ(config.serviceHost, "127.0.0.1:8470");
    // Without a file, the secure host takes the same default as the service host.
    EXPECT_EQ(config.secureHost, "127.0.0.1:8470");
    EXPECT_TRUE(config.quoteKey.empty());
}

TEST(Config, TheFileSetsValuesAndTheEnvironmentOverridesThem)
{
    ClearedEnvironment clean;
    TempDir dir;
    const auto file = dir.Write("tickvane.conf",
        "[services]\nhost = "
        "127.0.0.1:9000\nsecureHost=127.0.0.1:9001\n[quotes]\nhost=127.0.0.1:9002\nkey=abc\n"
        "[support]\nemail=help@example.invalid\n");
    Config config = Config::Load(file);
    EXPECT_EQ(config.serviceHost, "127.0.0.1:9000");
    EXPECT_EQ(config.secureHost, "127.0.0.1:9001");
    EXPECT_EQ(config.quoteHost, "127.0.0.1:9002");
    EXPECT_EQ(config.quoteKey, "abc");
    EXPECT_EQ(config.supportEmail, "help@example.invalid");

    ScopedEnv host("TICKVANE_SERVICE_HOST", "[::1]:8470");
    // A variable that is set but empty still overrides the file: the key "abc" becomes "". The
    // secure host has no variable set, so it keeps the file's value.
    ScopedEnv key("TICKVANE_QUOTE_KEY", "");
    config = Config::Load(file);
    EXPECT_EQ(config.serviceHost, "[::1]:8470");
    EXPECT_EQ(config.quoteKey, "");
    EXPECT_EQ(config.secureHost, "127.0.0.1:9001");
}

TEST(Config, TheShippedFileReadsAsTheDefaults)
{
    ClearedEnvironment clean;
    // TICKVANE_SOURCE_DIR locates the source tree, so the test reads the configuration file that
    // ships with it.
    const Config shipped
        = Config::Load(std::filesystem::path(TICKVANE_SOURCE_DIR) / "resources/data/tickvane.conf");
    const Config defaults;
    EXPECT_EQ(shipped.serviceHost, defaults.serviceHost);
    EXPECT_EQ(shipped.secureHost, defaults.secureHost);
    EXPECT_EQ(shipped.quoteHost, "");
    EXPECT_EQ(shipped.manualPage, defaults.manualPage);
}

} // namespace
} // namespace tickvane
