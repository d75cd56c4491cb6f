/*
 * Checks ParseHttpDate against fixed texts and the seconds each must give, and that FormatHttpDate
 * writes text that parses back to the same value. The cases show that 0 is the failure result.
 * Malformed or out-of-range fields, times before 1970 or past the 32-bit range, and the dashed
 * long-weekday form all give 0. Month case, extra blanks and a missing zone are accepted.
 */
#include "core/net/http_date.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

    struct DateCase {
        const char* name;
        const char* text;
        DateValue expected;
    };

    class HttpDate : public testing::TestWithParam<DateCase> { };

    TEST_P(HttpDate, Parses)
    {
        EXPECT_EQ(ParseHttpDate(GetParam().text), GetParam().expected);
    }

    // A two-digit year counts as this century, so "05" reads as 2005; without seconds the time is
    // rejected rather than padded.
    INSTANTIATE_TEST_SUITE_P(Texts, HttpDate,
        testing::Values(DateCase { "Standard", "Sun, 06 Nov 1994 08:49:37 GMT", 784111777 },
            DateCase { "TwoDigitYearIsThisCentury", "Sat, 05 Nov 05 08:49:37 GMT", 1131180577 },
            DateCase { "MonthInOtherCase", "Sun, 06 NOV 1994 08:49:37 GMT", 784111777 },
            DateCase { "ZoneMissing", "Sun, 06 Nov 1994 08:49:37", 784111777 },
            DateCase { "ExtraBlanks", "Sun,  06 Nov  1994 08:49:37 GMT", 784111777 },
            DateCase { "TooShort", "Sun,", 0 }, DateCase { "Empty", "", 0 },
            DateCase { "UnknownMonth", "Sun, 06 Nox 1994 08:49:37 GMT", 0 },
            DateCase { "TimeWithoutSeconds", "Sun, 06 Nov 1994 08:49 GMT", 0 },
            DateCase { "FieldMissing", "Sun, 06 Nov 08:49:37 GMT", 0 },
            DateCase { "NotANumber", "Sun, xx Nov 1994 08:49:37 GMT", 0 },
            DateCase { "HourOutOfRange", "Sun, 06 Nov 1994 25:49:37 GMT", 0 },
            DateCase { "BeforeTheEpoch", "Wed, 31 Dec 1969 23:59:59 GMT", 0 },
            DateCase { "PastThe32BitRange", "Sun, 06 Nov 2050 08:49:37 GMT", 0 },
            DateCase { "Rfc850Form", "Sunday, 06-Nov-94 08:49:37 GMT", 0 }),
        [](const auto& info) { return info.param.name; });

    TEST(HttpDate, IsGmtWhateverTheLocalZone)
    {
        const char* old = std::getenv("TZ");
        const std::string saved = old ? old : "";
        // A zone offset from GMT: parsing through local time would give a different number than
        // the expected one.
        setenv("TZ", "America/New_York", 1);
        tzset();
        const DateValue parsed = ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT");
        // TZ is restored right after parsing, before the check, so later tests run in the original
        // zone.
        if (old)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        EXPECT_EQ(parsed, 784111777);
    }

    TEST(HttpDate, FormatsWhatItParses)
    {
        EXPECT_EQ(FormatHttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
        // 1700000000 goes through formatting and parsing and comes back unchanged.
        EXPECT_EQ(ParseHttpDate(FormatHttpDate(1'700'000'000)), 1'700'000'000);
    }

} // namespace
} // namespace tickvane
