/*
 * Runs the command-line tool's date actions in a fixed time zone and compares stdout, stderr and
 * exit status case by case: status 0 with one line and empty stderr, or status 2 with nothing on
 * stdout and an error prefixed by the tool's name.
 */
#include "support/run_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using test::RunProcess;

struct CliCase {
    const char* name;
    const char* zone;
    std::vector<std::string> args;
    int status;
    const char* out;
};

// Lets GoogleTest show a failing case by its name rather than its bytes.
void PrintTo(const CliCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliDateTest : public testing::TestWithParam<CliCase> { };

// 2147483648 is one past the largest 32-bit signed value, so the EpochBeyond32Bits case expects a
// usage error.
TEST_P(CliDateTest, PrintsOneLineOrAUsageError)
{
    const CliCase& c = GetParam();
    std::vector<std::string> argv { TICKVANE_CLI, "date" };
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // TZ is set per case so local-time output does not depend on the machine running the test.
    const auto result = RunProcess(argv, { { "TZ", c.zone } }, std::chrono::seconds(60));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    if (c.status == 0)
        EXPECT_EQ(result.err, "");
    else
        EXPECT_EQ(result.err.rfind("tickvane-cli: ", 0), 0u) << result.err;
}

// Worked from 1196877900, 13:05 on 5 December in New York (five hours behind GMT then): 1196910000
// is 32100 s later, 22:00 there but 03:00 on the 6th in GMT, hence the two Dec 6 cases; 1196830800
// is 47100 s earlier, New York midnight; 1196832600 is half an hour past that, 12:30 am;
// 1196812800 is five hours before it, midnight in UTC.
constexpr const char* NewYork = "America/New_York";

// 1196877900 is 2007-12-05 13:05 in New York, 18:05 GMT.
INSTANTIATE_TEST_SUITE_P(Date, CliDateTest,
    testing::Values(CliCase { "FormatStyle2", NewYork, { "format", "1196877900", "2" }, 0, "2007-12-05\n" },
        CliCase { "FormatStyle5IsGmt", NewYork, { "format", "1196910000", "5" }, 0, "Thu, 6 Dec 2007\n" },
        CliCase { "FormatStyle2InUtc", "UTC", { "format", "1196910000", "2" }, 0, "2007-12-06\n" },
        CliCase { "FormatNoDate", NewYork, { "format", "0", "2" }, 0, "\n" },
        CliCase {
            "FormatOldDateIsYearMonthDay", NewYork, { "format", "1141707600", "0" }, 0, "2006-03-07\n" },
        CliCase { "FormatOldDateStyle11", NewYork, { "format", "1141707600", "11", "--ref-offset", "0" }, 0,
            "3/07/2006\n" },
        CliCase { "TimeTwentyFourHour", NewYork, { "time", "1196877930" }, 0, " 13:05:30\n" },
        CliCase { "TimeTwelveHour", NewYork, { "time", "1196877900", "--12h" }, 0, "  1:05 pm\n" },
        CliCase { "TimeMidnightTwelveHour", NewYork, { "time", "1196832600", "--12h" }, 0, " 12:30 am\n" },
        CliCase { "ParseMonthName", NewYork, { "parse", "05-Dec-07" }, 0, "1196830800\n" },
        CliCase { "ParseEightDigitsInUtc", "UTC", { "parse", "20071205" }, 0, "1196812800\n" },
        CliCase { "ParseFailurePrintsZero", NewYork, { "parse", "2007-02-31" }, 0, "0\n" },
        CliCase {
            "ParseDateTime", NewYork, { "parse-datetime", "2007-12-05 1:05:30 PM" }, 0, "1196877930\n" },
        CliCase { "NoAction", NewYork, {}, 2, "" },
        CliCase { "UnknownAction", NewYork, { "shift", "1" }, 2, "" },
        CliCase { "FormatWithoutStyle", NewYork, { "format", "1196877900" }, 2, "" },
        CliCase { "EpochNotANumber", NewYork, { "format", "12x", "2" }, 2, "" },
        CliCase { "EpochBeyond32Bits", NewYork, { "time", "2147483648" }, 2, "" },
        CliCase { "RefOffsetWithoutValue", NewYork, { "format", "1196877900", "0", "--ref-offset" }, 2, "" },
        CliCase { "ParseTwoTexts", NewYork, { "parse", "2007-12-05", "extra" }, 2, "" }),
    [](const testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

// The relative styles depend on the clock, so this one compares against the clock's own day.
TEST(CliDate, RelativeStyleSaysTodayForTodaysMidnight)
{
    const auto parsed = RunProcess({ TICKVANE_CLI, "date", "parse", "today" }, { { "TZ", NewYork } });
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    ASSERT_FALSE(parsed.out.empty());
    // Drops the trailing newline to pass the midnight back as an argument.
    const std::string midnight = parsed.out.substr(0, parsed.out.size() - 1);
    // 0 is what a failed parse prints, so formatting it would test nothing.
    ASSERT_NE(midnight, "0");
    const auto formatted
        = RunProcess({ TICKVANE_CLI, "date", "format", midnight, "0" }, { { "TZ", NewYork } });
    ASSERT_EQ(formatted.status, 0) << formatted.err;
    // Only a run that straddles midnight would see the next day.
    EXPECT_TRUE(formatted.out == "Today\n" || formatted.out == "Yesterday\n") << formatted.out;
}

} // namespace
} // namespace tickvane
