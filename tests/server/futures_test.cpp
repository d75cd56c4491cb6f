/*
 * Checks the futures generator and the server's futures endpoints. The generator tests parse each
 * daily text, then check that rows run in order, that open, high, low and close agree with each
 * other, and that prices sit on the tick grid. They also check that the bars for a day do not
 * depend on where the requested range begins, and that each session's minute bars add up to that
 * day's daily bar. The endpoint tests run a server in a temporary folder and compare what it
 * serves, byte for byte, with what the generator functions return for the same request. They also
 * pin the status code for each kind of bad intraday request.
 */
#include "core/data/futures_list.h"
#include "core/data/raw_file.h"
#include "core/net/http_client.h"
#include "running_server.h"
#include "server/futures_generator.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using server::Day;
using test::RunningServer;
using test::ScopedEnv;
using test::TempDir;

// Finds a contract by code in the shipped list, loaded as daily. On a miss it records a non-fatal
// failure and returns a default-constructed contract, so the calling test carries on with empty
// fields.
FuturesContract Contract(const std::string& code)
{
    for (const FuturesContract& contract :
        FuturesList::Load(test::ShippedFuturesList(), FuturesKind::Daily).contracts) {
        if (contract.code == code)
            return contract;
    }
    ADD_FAILURE() << "no contract " << code;
    return {};
}

// Divides the price by the tick and accepts it when the result is within a thousandth of a whole
// number, which absorbs floating rounding. For example, 4512.25 with tick 0.25 gives 18049 ticks
// and passes, while 4512.30 gives 18049.2 and fails.
bool OnTick(double price, double tick)
{
    const double ticks = price / tick;
    return std::abs(ticks - std::round(ticks)) < 1e-3;
}

class FuturesGenerator : public testing::Test {
protected:
    // Fixes TZ to UTC while the fixture lives, so the dates and minute times the generator
    // computes do not depend on the host's zone.
    ScopedEnv tz { "TZ", "UTC" };
};

TEST_F(FuturesGenerator, DailyFilesCoverTheListedDatesOnTheTickGrid)
{
    for (const FuturesContract& contract :
        FuturesList::Load(test::ShippedFuturesList(), FuturesKind::Daily).contracts) {
        // A contract with a zero dailyFirst lists no daily dates, so it has no daily file to
        // check.
        if (contract.dailyFirst == 0)
            continue;
        SCOPED_TRACE(contract.code);
        const std::string text = server::GenerateFuturesDailyText(contract);
        std::istringstream in(text);
        std::string line;
        // The first line is the heading; every later line is one day's row.
        std::getline(in, line);
        EXPECT_EQ(line, server::FuturesDailyHeading);
        std::string previous;
        std::string firstDate;
        int rows = 0;
        while (std::getline(in, line)) {
            // Ten characters of YYYY-MM-DD plus the terminator; the %10 width keeps sscanf within
            // the buffer.
            char date[11] = {};
            double open = 0, high = 0, low = 0, close = 0;
            long long volume = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%10[0-9-],%lf,%lf,%lf,%lf,%lld", date, &open, &high, &low,
                          &close, &volume),
                6)
                << line;
            // True only for the first row, whose date the coverage check needs.
            if (rows++ == 0)
                firstDate = date;
            // ISO dates compare as strings in calendar order, and previous starts empty, so this
            // demands strictly rising dates with no duplicate day.
            EXPECT_LT(previous, date);
            previous = date;
            EXPECT_GT(low, 0);
            EXPECT_LE(low, std::min(open, close));
            EXPECT_GE(high, std::max(open, close));
            EXPECT_GT(volume, 0);
            for (const double price : { open, high, low, close })
                ASSERT_TRUE(OnTick(price, contract.tickSize)) << line;
        }
        // The first and last rows must be exactly the contract's listed dailyFirst and dailyLast,
        // so the file spans the listed dates and no more.
        EXPECT_EQ(firstDate, FormatDate(contract.dailyFirst, 2));
        EXPECT_EQ(previous, FormatDate(contract.dailyLast, 2));
        // More than 5,000 rows at roughly 250 trading days a year means about twenty years of
        // history.
        EXPECT_GT(rows, 5'000);
    }
}

TEST_F(FuturesGenerator, PricesAreWhereTheContractsTrade)
{
    // Wide bands: they catch a wrong unit or a runaway walk, not the day's quote.
    const std::map<std::string, std::pair<double, double>> bands = {
        { "@ES", { 3'000, 12'000 } },
        { "@CL", { 25, 150 } },
        { "@GC", { 1'200, 5'500 } },
        { "@ZB", { 70, 200 } },
        { "@ZC", { 200, 900 } },
        { "@6J", { 0.004, 0.012 } },
        { "@EURUSD", { 0.7, 1.6 } },
        { "@USDJPY", { 80, 250 } },
    };
    for (const auto& [code, band] : bands) {
        const FuturesContract contract = Contract(code);
        // Asks for the eleven calendar days ending on the last listed daily date, which is enough
        // to hold at least one trading day; the band is checked on the newest close.
        const int64_t last = server::DaysFromCivil(server::DayOfDate(contract.dailyLast));
        const auto days = server::GenerateFuturesDays(contract, last - 10, last);
        ASSERT_FALSE(days.empty()) << code;
        EXPECT_GE(days.back().close, band.first) << code;
        EXPECT_LE(days.back().close, band.second) << code;
    }
}

// Generates once from 400 days earlier and once from the day itself. The overlapping days must
// match exactly, so a day's bar cannot depend on the range's start.
TEST_F(FuturesGenerator, AnyRangeGivesTheSameBarsForTheSameDays)
{
    const FuturesContract contract = Contract("@CL");
    const int64_t from = server::DaysFromCivil(2026, 6, 1);
    const auto wide = server::GenerateFuturesDays(contract, from - 400, from + 30);
    const auto narrow = server::GenerateFuturesDays(contract, from, from + 30);
    ASSERT_FALSE(narrow.empty());
    // start[i] walks the wide series in step with the narrow one. Both ranges end on the same day,
    // so the wide series has at least narrow.size() bars from start.
    const auto start
        = std::find_if(wide.begin(), wide.end(), [&](const auto& day) { return day.days == from; });
    ASSERT_NE(start, wide.end());
    for (size_t i = 0; i < narrow.size(); ++i) {
        EXPECT_EQ(narrow[i].days, start[i].days);
        // Exact equality, not a tolerance: the same day must give the same numbers.
        EXPECT_EQ(narrow[i].close, start[i].close);
        EXPECT_EQ(narrow[i].volume, start[i].volume);
    }
}

// A session under test: start and end in minutes after midnight, the expected count of minute bars
// each trading day, and where the first bar falls.
struct SessionCase {
    const char* name;
    const char* code;
    int start;
    int end;
    int minutesPerDay;
    int firstMinute; // minutes after the trading day's midnight; negative: the evening before
};

class FuturesMinutes : public FuturesGenerator, public testing::WithParamInterface<SessionCase> { };

TEST_P(FuturesMinutes, MakeUpEachDaysDailyBarWithinTheSession)
{
    const SessionCase& c = GetParam();
    // The case's session replaces the contract's own, so any listed contract can be driven through
    // a chosen session.
    FuturesContract contract = Contract(c.code);
    contract.sessionStart = c.start;
    contract.sessionEnd = c.end;
    // Monday 2026-07-06 to Friday 2026-07-10, and the weekend after.
    const auto minutes = server::GenerateFuturesMinutes(contract, { 2026, 7, 6 }, { 2026, 7, 12 });
    const auto days = server::GenerateFuturesDays(
        contract, server::DaysFromCivil(2026, 7, 6), server::DaysFromCivil(2026, 7, 12));
    // Only the five weekdays of that week give a daily bar; the weekend gives none.
    ASSERT_EQ(days.size(), 5u);
    // The minute bars come as one contiguous block of minutesPerDay per trading day, in day order.
    ASSERT_EQ(minutes.size(), 5u * static_cast<size_t>(c.minutesPerDay));
    for (size_t d = 0; d < days.size(); ++d) {
        SCOPED_TRACE(d);
        const auto begin
            = minutes.begin() + static_cast<std::ptrdiff_t>(d * static_cast<size_t>(c.minutesPerDay));
        const auto end = begin + c.minutesPerDay;
        // Times are in seconds. For AcrossMidnight, firstMinute is 1080 - 1440 = -360, so the
        // first bar is 21,600 seconds before the trading day's midnight, at 18:00 the evening
        // before.
        EXPECT_EQ(begin->time, days[d].days * 86'400 + c.firstMinute * 60);
        // With one bar per minute and no gaps, the last bar is exactly (minutesPerDay - 1) minutes
        // after the first.
        EXPECT_EQ((end - 1)->time, begin->time + (c.minutesPerDay - 1) * 60);
        // Minute bars hold float prices, so the daily doubles are narrowed to float before
        // comparing.
        EXPECT_FLOAT_EQ(begin->open, static_cast<float>(days[d].open));
        EXPECT_FLOAT_EQ((end - 1)->close, static_cast<float>(days[d].close));
        // The running extremes over the block must equal the daily bar's high and low.
        float high = begin->high;
        float low = begin->low;
        for (auto bar = begin; bar != end; ++bar) {
            high = std::max(high, bar->high);
            low = std::min(low, bar->low);
            EXPECT_LE(bar->low, std::min(bar->open, bar->close));
            EXPECT_GE(bar->high, std::max(bar->open, bar->close));
            EXPECT_TRUE(OnTick(bar->close, contract.tickSize));
            EXPECT_GT(bar->volume, 0);
        }
        EXPECT_FLOAT_EQ(high, static_cast<float>(days[d].high));
        EXPECT_FLOAT_EQ(low, static_cast<float>(days[d].low));
    }
}

// The end minute is exclusive. 570 to 975 is 9:30 to 16:15, giving 405 bars. 18:00 to 17:00 the
// next day is 23 hours, giving 1,380 bars. 0 to 1,439 gives 1,439 bars.
INSTANTIATE_TEST_SUITE_P(FuturesGenerator, FuturesMinutes,
    testing::Values(SessionCase { "DaySession", "@ES", 570, 975, 405, 570 },
        SessionCase { "AcrossMidnight", "@CL", 18 * 60, 17 * 60, 1'380, 18 * 60 - 1'440 },
        SessionCase { "ForexDay", "@EURUSD", 0, 1'439, 1'439, 0 }),
    [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

TEST_F(FuturesGenerator, NoMinutesOutsideTheIntradayDates)
{
    const FuturesContract contract = Contract("@ES"); // intraday 2026-06-01 … 2026-11-27
    EXPECT_TRUE(server::GenerateFuturesMinutes(contract, { 2026, 5, 1 }, { 2026, 5, 29 }).empty());
    EXPECT_TRUE(server::GenerateFuturesMinutes(contract, { 2026, 11, 30 }, { 2026, 12, 4 }).empty());
    // Of 25 May to 2 June, only Monday 1 and Tuesday 2 June fall in the intraday dates, so 2 × 405
    // bars.
    EXPECT_EQ(server::GenerateFuturesMinutes(contract, { 2026, 5, 25 }, { 2026, 6, 2 }).size(), 2u * 405);
}

// Runs a server on a temporary folder for each test and fetches from it over HTTP.
class FuturesEndpoints : public testing::Test {
protected:
    // A server that failed to open stops every test here, before any request is made.
    void SetUp() override { ASSERT_TRUE(server.opened); }
    std::string Get(const std::string& path, int* status = nullptr)
    {
        // Each call downloads into the same file, and returns its text only on a 200; any other
        // status gives an empty string.
        const auto file = dir / "download";
        const int code = DownloadToFile(file, server.Url(path), nullptr, control);
        if (status)
            *status = code;
        return code == 200 ? TempDir::Read(file) : std::string();
    }
    // Builds the GlintGetIntraday query; the name is inserted as given, with no escaping.
    std::string Intraday(const std::string& name, const std::string& from, const std::string& to, int* status)
    {
        return Get(
            "tc?action=GlintGetIntraday&name=" + name + "&startDate=" + from + "&endDate=" + to, status);
    }

    ScopedEnv tz { "TZ", "UTC" };
    TempDir dir;
    RunningServer server { dir.Path() };
    TransferControl control { nullptr, nullptr, { 10s, 30s } };
};

TEST_F(FuturesEndpoints, ServeTheShippedListFromTheSeededDataFolder)
{
    int status = 0;
    // The list served at data/futureslist.txt must be the shipped list, byte for byte.
    EXPECT_EQ(Get("data/futureslist.txt", &status), TempDir::Read(test::ShippedFuturesList()));
    EXPECT_EQ(status, 200);
}

TEST(FuturesSeeding, AListTheDataFolderHasIsKept)
{
    TempDir dir;
    // A file under data/data/ in the server folder is what the URL data/... serves. A list that is
    // already there is served as it is, not replaced by the shipped one.
    dir.Write("data/data/futureslist.txt", "Heading\n@XX\tOwn\tCME\t1\t1\n");
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    EXPECT_EQ(FetchUrl(server.Url("data/futureslist.txt")), "Heading\n@XX\tOwn\tCME\t1\t1\n");
}

TEST_F(FuturesEndpoints, GenerateDailyHistoriesForListedContracts)
{
    int status = 0;
    EXPECT_EQ(Get("data/futures/@ES-daily.txt", &status), server::GenerateFuturesDailyText(Contract("@ES")));
    EXPECT_EQ(status, 200);
    Get("data/futures/@XX-daily.txt", &status);
    EXPECT_EQ(status, 404);
    Get("data/futures/@ZO-daily.txt", &status); // listed without daily dates
    EXPECT_EQ(status, 404);
    Get("data/futures/@MES-daily.txt", &status); // hidden
    EXPECT_EQ(status, 404);
    // Unlike Get, FetchUrl keeps the body of a 404, which must be the not-found page.
    const std::string body
        = FetchUrl(server.Url("data/futures/@XX-daily.txt"), nullptr, control).value_or("");
    EXPECT_NE(body.find("404 Not Found"), std::string::npos);
}

TEST_F(FuturesEndpoints, AFileInTheDataFolderWinsOverTheGeneratedOne)
{
    dir.Write("data/data/futures/@ES-daily.txt", "Date,Close\n2020-01-02,3000\n");
    EXPECT_EQ(Get("data/futures/@ES-daily.txt"), "Date,Close\n2020-01-02,3000\n");
}

TEST_F(FuturesEndpoints, AnswerIntradayBarsAsRawRecords)
{
    int status = 0;
    // %40 is the percent-encoded '@'. 6 June is a Saturday, so the reply starts on the next
    // trading day.
    const std::string raw = Intraday("%40ES", "2026-06-06", "2026-07-10", &status);
    ASSERT_EQ(status, 200);
    const auto bars = server::GenerateFuturesMinutes(Contract("@ES"), { 2026, 6, 6 }, { 2026, 7, 10 });
    // The reply is a run of fixed-size raw records, one per minute bar, and must equal the
    // generator's encoding of the same bars.
    EXPECT_EQ(raw.size(), bars.size() * RawRecordSize);
    EXPECT_EQ(raw, server::EncodeRawBars(bars));
}

struct IntradayRequest {
    const char* name;
    const char* contract;
    const char* from;
    const char* to;
    int status;
};

class IntradayRequests : public FuturesEndpoints, public testing::WithParamInterface<IntradayRequest> { };

TEST_P(IntradayRequests, AreAnsweredByTheirStatus)
{
    int status = 0;
    Intraday(GetParam().contract, GetParam().from, GetParam().to, &status);
    EXPECT_EQ(status, GetParam().status);
}

// 6 June to 31 July is 56 days counted inclusively and is accepted; ending on 1 August makes 57,
// which is refused with 400. Malformed or impossible dates give 400, while a well-formed request
// with no bars to return gives 404.
INSTANTIATE_TEST_SUITE_P(FuturesEndpoints, IntradayRequests,
    testing::Values(IntradayRequest { "OneDay", "@CL", "2026-07-06", "2026-07-06", 200 },
        IntradayRequest { "LongestRequest", "@ES", "2026-06-06", "2026-07-31", 200 },
        IntradayRequest { "OneDayTooLong", "@ES", "2026-06-06", "2026-08-01", 400 },
        IntradayRequest { "EndBeforeStart", "@ES", "2026-07-10", "2026-07-09", 400 },
        IntradayRequest { "NoSuchDay", "@ES", "2026-02-30", "2026-03-02", 400 },
        IntradayRequest { "NotADate", "@ES", "20260706", "2026-07-09", 400 },
        IntradayRequest { "UnknownContract", "@XX", "2026-07-06", "2026-07-09", 404 },
        IntradayRequest { "NoIntradayData", "@ZO", "2026-07-06", "2026-07-09", 404 },
        IntradayRequest { "OnlyAWeekend", "@ES", "2026-07-11", "2026-07-12", 404 },
        IntradayRequest { "BeforeTheIntradayDates", "@ES", "2026-01-05", "2026-01-09", 404 }),
    [](const testing::TestParamInfo<IntradayRequest>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
