#include "core/lessons/session_link.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// A fixed clock value passed to the parser; an endDate of "today" must come back as exactly this.
constexpr std::time_t Now = 1'700'000'000;

LessonSession Parse(std::string_view link)
{
    const std::optional<LessonSession> session = ParseSessionLink(link, Now);
    EXPECT_TRUE(session.has_value()) << link;
    // value_or hands back a default session, so the caller's later expectations still run after a
    // refusal has been recorded.
    return session.value_or(LessonSession {});
}

TEST(SessionLink, StartsAtTheTimeOnTheDateAndRunsItsDays)
{
    // Times are HHMM: "0930" adds (9*60+30)*60 = 34200 seconds to the date. Without a ".txt"
    // ending the ticker is also the name, and priceFile stays false.
    const LessonSession s = Parse("int://ES?startDate=2015-03-02&days=20&startTime=0930");
    EXPECT_EQ(s.instrument, "ES");
    EXPECT_EQ(s.name, "ES");
    EXPECT_FALSE(s.priceFile);
    EXPECT_EQ(s.startDate, ParseDate("2015-03-02") + (9 * 60 + 30) * 60);
    EXPECT_EQ(s.duration, 20);
    // Only the day count is set when "days" is given; endDate stays 0.
    EXPECT_EQ(s.endDate, 0);
}

TEST(SessionLink, TimesApplyWhateverTheirPlaceInTheLink)
{
    // A time written before its date still lands on that date, not on date 0.
    const LessonSession s = Parse("int://ES?endTime=1600&startTime=0930&startDate=2015-03-02&endDate=2015-03-04");
    // 570 minutes is 09:30 and 960 minutes is 16:00, each added to its own date regardless of key
    // order.
    EXPECT_EQ(s.startDate, ParseDate("2015-03-02") + 570 * 60);
    EXPECT_EQ(s.endDate, ParseDate("2015-03-04") + 960 * 60);
    // A time without a date adds nothing; a time out of range is none.
    EXPECT_EQ(Parse("int://ES?startTime=0930").startDate, 0);
    // "2460" has hour 24, which is out of range, so only the date counts.
    EXPECT_EQ(Parse("int://ES?startDate=2015-03-02&startTime=2460").startDate, ParseDate("2015-03-02"));
}

TEST(SessionLink, ResetsToTheLessonDefaults)
{
    // A link with no query gets every default; a duration of -1 means none was given.
    const LessonSession s = Parse("int://IBM");
    EXPECT_EQ(s.startDate, 0);
    EXPECT_EQ(s.endDate, 0);
    EXPECT_EQ(s.duration, -1);
    EXPECT_FALSE(s.isForex);
    EXPECT_FALSE(s.isFutures);
    EXPECT_EQ(s.startCash, 0);
    EXPECT_EQ(s.alerts, 0);
    EXPECT_EQ(s.candleSticks, 1);
    EXPECT_EQ(s.indicators.showVolume, 1);
    EXPECT_EQ(s.zoomLevel, 4);
    EXPECT_EQ(s.dayMargin, 400);
    EXPECT_EQ(s.nightMargin, 5000);
    // Every indicator off, the 50-day average of a fresh chart included.
    IndicatorSettings off = LessonSession::NoIndicators();
    EXPECT_EQ(s.indicators, off);
    EXPECT_EQ(off.avg1, 0);
    for (const int32_t on : s.methodSwitches)
        EXPECT_EQ(on, 0);
}

TEST(SessionLink, ReadsEveryIndicatorKey)
{
    // Comma lists: bb is period and deviation; kt is period, ATR and multiplier; macd is slow,
    // fast and signal; slowSto is K and D and clears stoFast, while fastSto sets it to 1.
    const LessonSession s = Parse("int://IBM?avg1=50&avg2=20&avg3=200&exp1=1&exp2=1&rsi=14&dmi=10&candleSticks=0"
                                  "&volume=0&bb=20,2&kt=20,10,2&sw=3&macd=26,12,9&slowSto=15,5&zoomLevel=2");
    const IndicatorSettings& in = s.indicators;
    EXPECT_EQ(in.avg1, 50);
    EXPECT_EQ(in.avg2, 20);
    EXPECT_EQ(in.avg3, 200);
    EXPECT_EQ(in.exp1, 1);
    EXPECT_EQ(in.exp2, 1);
    EXPECT_EQ(in.rsiPeriod, 14);
    EXPECT_EQ(in.dmiPeriod, 10);
    EXPECT_EQ(s.candleSticks, 0);
    EXPECT_EQ(in.showVolume, 0);
    EXPECT_EQ(in.bolPeriod, 20);
    EXPECT_EQ(in.bolDeviation, 2.0);
    EXPECT_EQ(in.keltPeriod, 20);
    EXPECT_EQ(in.keltATR, 10);
    EXPECT_EQ(in.keltMult, 2);
    EXPECT_EQ(in.swingNumBars, 3);
    EXPECT_EQ(in.macdSlow, 26);
    EXPECT_EQ(in.macdFast, 12);
    EXPECT_EQ(in.macdSignal, 9);
    EXPECT_EQ(in.stoKPeriod, 15);
    EXPECT_EQ(in.stoDPeriod, 5);
    EXPECT_EQ(in.stoFast, 0);
    EXPECT_EQ(s.zoomLevel, 2);
    EXPECT_EQ(Parse("int://IBM?fastSto=5,3").indicators.stoFast, 1);
}

TEST(SessionLink, ListsOfTheWrongLengthAreIgnored)
{
    // Each list here has the wrong number of items, so every indicator stays as in NoIndicators.
    const LessonSession s = Parse("int://IBM?bb=20&kt=20,10&macd=26,12,9,4&slowSto=1,2,3");
    const IndicatorSettings off = LessonSession::NoIndicators();
    EXPECT_EQ(s.indicators, off);
}

TEST(SessionLink, ReadsTheAccountAndFuturesKeys)
{
    // The "@" before the ticker marks futures. sessionStart and sessionEnd are HHMM, split into
    // hour and minute.
    const LessonSession s = Parse("int://@ES?minTickValue=12.5&minTickIncr=0.25&dayMargin=500.5&nightMargin=4000"
                                  "&leverage=50&startCash=25000&alerts=1&sessionStart=0830&sessionEnd=1515");
    EXPECT_TRUE(s.isFutures);
    EXPECT_EQ(s.tickValue, 12.5);
    EXPECT_EQ(s.tickSize, 0.25);
    EXPECT_EQ(s.dayMargin, 500.5);
    EXPECT_EQ(s.nightMargin, 4000);
    EXPECT_EQ(s.leverage, 50);
    EXPECT_EQ(s.startCash, 25000);
    EXPECT_EQ(s.alerts, 1);
    EXPECT_EQ(s.sessionStartHour, 8);
    EXPECT_EQ(s.sessionStartMinute, 30);
    EXPECT_EQ(s.sessionEndHour, 15);
    EXPECT_EQ(s.sessionEndMinute, 15);
    // The other spellings of the tick keys.
    const LessonSession t = Parse("int://@ES?tickValue=5&minTickSize=0.1");
    EXPECT_EQ(t.tickValue, 5);
    EXPECT_EQ(t.tickSize, 0.1);
    EXPECT_TRUE(t.isFutures);
    EXPECT_TRUE(Parse("int://@ES?tickValue=5").isFutures);
}

TEST(SessionLink, ForexOnlyWithOne)
{
    // Only the exact text "1" turns forex on.
    EXPECT_TRUE(Parse("int://EURUSD?isForex=1").isForex);
    EXPECT_FALSE(Parse("int://EURUSD?isForex=yes").isForex);
    EXPECT_FALSE(Parse("int://EURUSD?isForex=0").isForex);
}

TEST(SessionLink, DecodesValuesAndTakesNamesExactly)
{
    // Empty pairs from "?&&" are skipped, "+" and %XX are decoded in values, and key names are
    // matched with case. An instrument ending in ".txt" is a price file.
    const LessonSession s
        = Parse("int://uptrend.txt?&&name=Acme+Rockets%20%26%20Co&sector=Space%2FAir&hintFile=trend-hints&Days=5");
    EXPECT_TRUE(s.priceFile);
    EXPECT_EQ(s.instrument, "uptrend.txt");
    EXPECT_EQ(s.name, "Acme Rockets & Co");
    EXPECT_EQ(s.sector, "Space/Air");
    EXPECT_EQ(s.hintFile, "trend-hints");
    EXPECT_EQ(s.duration, -1); // "Days" is not "days"
}

TEST(SessionLink, EndDateTodayIsNow)
{
    EXPECT_EQ(Parse("int://IBM?startDate=2015-01-02&endDate=today").endDate, Now);
}

TEST(SessionLink, SwitchesTheMethodsFeatures)
{
    // Each sorvik key sets its own switch, and any non-zero value reads as 1 (WP20=7). An unknown
    // key such as sorvikNone changes nothing, so Chicago stays 0.
    const LessonSession s = Parse("int://@ES?sorvikR3=1&sorvikWP20=7&sorvikWall=0&sorvikPowerPlay=1&sorvikNone=1");
    EXPECT_EQ(s.methodSwitches[SorvikSettings::R3], 1);
    EXPECT_EQ(s.methodSwitches[SorvikSettings::WP20], 1);
    EXPECT_EQ(s.methodSwitches[SorvikSettings::Wall], 0);
    EXPECT_EQ(s.methodSwitches[SorvikSettings::PowerPlay], 1);
    EXPECT_EQ(s.methodSwitches[SorvikSettings::Chicago], 0);
}

TEST(SessionLink, MalformedNumbersReadAsZeroAndNeverOverflow)
{
    // Numbers take their leading digits ("20abc" gives 20). Text with no digits, an empty value or
    // a missing value gives 0. Values are clamped to plus or minus 1,000,000,000. An impossible
    // date such as February 30 gives 0.
    EXPECT_EQ(Parse("int://IBM?days=abc").duration, 0);
    EXPECT_EQ(Parse("int://IBM?days=20abc").duration, 20);
    EXPECT_EQ(Parse("int://IBM?days=-3").duration, -3);
    EXPECT_EQ(Parse("int://IBM?days=99999999999999999999").duration, 1'000'000'000);
    EXPECT_EQ(Parse("int://IBM?days=-99999999999999999999").duration, -1'000'000'000);
    EXPECT_EQ(Parse("int://IBM?startCash=").startCash, 0);
    EXPECT_EQ(Parse("int://IBM?startCash").startCash, 0);
    EXPECT_EQ(Parse("int://IBM?startDate=2015-02-30").startDate, 0);
}

struct RefusedCase {
    const char* name;
    const char* link;
};

// Refused: another scheme, an empty ticker, a price file named with a folder or "..", and a ticker
// holding a backslash, a blank or a control character.
const RefusedCase RefusedCases[] = {
    { "NotASessionLink", "http://127.0.0.1/IBM?days=5" },
    { "NoInstrument", "int://?days=5" },
    { "Empty", "int://" },
    { "ClimbingFile", "int://../../secret.txt?days=5" },
    { "FileInAnotherFolder", "int://sub/prices.txt" },
    { "BackslashTicker", "int://a\\b" },
    { "BlankInTicker", "int://I BM" },
    { "ControlInTicker", "int://IBM\x01" },
};

class RefusedLinks : public testing::TestWithParam<RefusedCase> { };

TEST_P(RefusedLinks, StartNothing)
{
    EXPECT_FALSE(ParseSessionLink(GetParam().link, Now).has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedLinks, testing::ValuesIn(RefusedCases),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    const char* link;
    const char* problem; // nullptr: none
};

// A row with a sentence expects exactly that sentence among those returned, while a null row
// expects none. The sound rows show that a start with either days or an end date is enough.
const ProblemCase ProblemCases[] = {
    { "Sound", "int://IBM?startDate=2015-01-02&days=60&avg1=20&macd=26,12,9", nullptr },
    { "SoundWithEndDate", "int://IBM?startDate=2015-01-02&endDate=2015-06-01", nullptr },
    { "NoStart", "int://IBM?days=60", "The session has no start date." },
    { "EndBeforeStart", "int://IBM?startDate=2015-06-01&endDate=2015-01-02", "The session ends before it starts." },
    { "NoEnd", "int://IBM?startDate=2015-01-02", "The session has neither an end date nor a duration." },
    { "NegativePeriod", "int://IBM?startDate=2015-01-02&days=9&rsi=-1", "The rsi parameter -1 is out of range." },
    { "FastNotFaster", "int://IBM?startDate=2015-01-02&days=9&macd=12,26,9",
        "The MACD's fast period is not shorter than its slow period." },
    { "FlatBands", "int://IBM?startDate=2015-01-02&days=9&bb=20,0", "The Bollinger bands have no width." },
    { "ClimbingHints", "int://IBM?startDate=2015-01-02&days=9&hintFile=..%2Fx",
        "The hint file's name is not a file name." },
    { "Zoom", "int://IBM?startDate=2015-01-02&days=9&zoomLevel=9", "The zoom level 9 is out of range." },
    { "FuturesWithoutTicks", "int://@ES?startDate=2015-01-02&days=9&tickValue=5",
        "A futures session needs a tick size and a tick value." },
};

class SessionProblemCases : public testing::TestWithParam<ProblemCase> { };

TEST_P(SessionProblemCases, AreNamed)
{
    const std::vector<std::string> problems = SessionProblems(Parse(GetParam().link));
    if (GetParam().problem == nullptr) {
        // Google Test streams the message only when the expectation fails, and then the list is
        // non-empty, so front() is only read when it exists.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    EXPECT_NE(std::find(problems.begin(), problems.end(), GetParam().problem), problems.end())
        << (problems.empty() ? "no problem found" : problems.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionProblemCases, testing::ValuesIn(ProblemCases),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
