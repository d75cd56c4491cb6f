/*
 * Checks that IniFile reads integers and text by section and name from a file written into a
 * temporary folder. When the file, section or name is absent, it must fall back to the caller's
 * default. Each IntCase row looks up one section and key in RealTimeIni with a default, and names
 * the value GetInt must return; the row's name becomes the test name. Further tests cover a file
 * that is not there and arbitrary bytes parsed straight from memory.
 */
#include "core/platform/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::TempDir;

struct IntCase {
    const char* name;
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

class IniFileInts : public ::testing::TestWithParam<IntCase> { };

// Ticks appears twice under DeriZ, and the Plain row expects 12, so the first entry wins. The
// first line also shows that spaces around the equals sign are accepted.
constexpr const char* RealTimeIni = "; real-time parameters\n"
                                    "[DeriZ]\n"
                                    "Ticks = 12\n"
                                    "Negative=-4\n"
                                    "Trailing=7 ticks\n"
                                    "Word=abc\n"
                                    "Empty=\n"
                                    "Ticks=99\n"
                                    "[Rovaruda]\n"
                                    "period=30\n";

TEST_P(IniFileInts, ReadsIntegersBySectionAndName)
{
    TempDir dir;
    const IniFile ini = IniFile::Load(dir.Write("TickvaneRT.ini", RealTimeIni));
    ASSERT_TRUE(ini.Loaded());
    const IntCase& c = GetParam();
    EXPECT_EQ(ini.GetInt(c.section, c.key, c.defaultValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileInts,
    ::testing::Values(IntCase { "Plain", "DeriZ", "Ticks", 5, 12 },
        IntCase { "Negative", "DeriZ", "Negative", 0, -4 },
        IntCase { "LeadingDigitsOnly", "DeriZ", "Trailing", 0, 7 },
        IntCase { "NoDigitsIsZero", "DeriZ", "Word", 5, 0 },
        IntCase { "EmptyIsZero", "DeriZ", "Empty", 5, 0 },
        IntCase { "MissingNameGivesDefault", "DeriZ", "Nothing", 5, 5 },
        IntCase { "MissingSectionGivesDefault", "Nowhere", "Ticks", 8, 8 },
        IntCase { "CaseDoesNotMatter", "ROVARUDA", "Period", 1, 30 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, AMissingFileGivesEveryDefault)
{
    TempDir dir;
    const IniFile ini = IniFile::Load(dir / "TickvaneRT.ini");
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.GetInt("DeriZ", "Ticks", 17), 17);
    EXPECT_EQ(ini.GetText("a", "b", "fallback"), "fallback");
}

TEST(IniFile, BinaryGarbageNeverCrashes)
{
    // The explicit length of 20 keeps the embedded zero byte in the string. The only demand is
    // that a lookup still returns its default.
    const std::string garbage("\x00\xff[\x01=\n=\n[[]]\nkey\n\xfe=\xfe\n", 20);
    const IniFile ini = IniFile::FromText(garbage);
    EXPECT_EQ(ini.GetInt("DeriZ", "Ticks", 3), 3);
}

} // namespace
} // namespace tickvane
