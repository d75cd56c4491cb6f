/*
 * Generates the benchmarks' inputs: a data folder, a one-minute bar file and a daily price text.
 * TradingDays steps through weekdays and gives each one's date text and midnight. WriteMinuteFile
 * dates each block of 390 rows with it and records the times of two rows while it writes.
 * MakeDailyText first builds the days oldest first, then emits them newest first, so the dividend
 * factor can build up as it walks back.
 */
#include "price_file_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

namespace tickvane::bench {
namespace {

// Weekdays from a first date on, as year-month-day texts, each with its local midnight.
class TradingDays {
public:
    // Text and Midnight are only filled by Start or Next, so Start must be called before either is
    // read.
    explicit TradingDays(const char* first)
        : day(ParseDate(first))
    {
    }
    const std::string& Text() const { return text; }
    DateValue Midnight() const { return midnight; }
    void Next()
    {
        // Advances at least one day and skips Saturday (6) and Sunday (0), so a Friday goes on to
        // the Monday; reparsing the date text brings the value back to a midnight.
        do {
            // Two hours past midnight keeps a daylight-saving change from landing on the same day.
            day = ParseDate(FormatDate(day + 86400 + 7200, 2));
        } while (ToCalendar(day).dayOfWeek == 0 || ToCalendar(day).dayOfWeek == 6);
        Fill();
    }
    void Start()
    {
        while (ToCalendar(day).dayOfWeek == 0 || ToCalendar(day).dayOfWeek == 6)
            day = ParseDate(FormatDate(day + 86400 + 7200, 2));
        Fill();
    }

private:
    void Fill()
    {
        text = FormatDate(day, 2);
        midnight = day;
    }
    DateValue day;
    DateValue midnight = 0;
    std::string text;
};

} // namespace

std::filesystem::path BenchDataFolder()
{
    if (const char* folder = std::getenv("TICKVANE_BENCH_DATA"))
        return folder;
    return std::filesystem::temp_directory_path() / "tickvane-bench";
}

MinuteFile WriteMinuteFile(const std::filesystem::path& path, int64_t rows, uint32_t seed)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0.0, 4.0);
    std::uniform_int_distribution<int> wick(0, 6);
    std::lognormal_distribution<double> volume(7.0, 0.8);

    MinuteFile result;
    result.rows = rows;
    // With 1,000,000 rows this is row 666,666: day 1,709 (666,666 - 1,709 * 390 = 156), minute
    // 156, so 12:06.
    const int64_t twoThirds = rows * 2 / 3;
    std::fputs("Date,Time,Open,High,Low,Close,Volume\n", file);
    TradingDays days("2005-01-03");
    days.Start();
    int minuteOfDay = 0;
    int64_t cents = 4000;
    std::vector<char> buffer;
    buffer.reserve(1 << 20);
    char line[96];
    for (int64_t i = 0; i < rows; ++i) {
        // The 390 minutes from 09:30 end at 15:59; the next row opens the next weekday.
        if (minuteOfDay == 390) {
            minuteOfDay = 0;
            days.Next();
        }
        const int minutes = 9 * 60 + 30 + minuteOfDay++;
        const int64_t open = cents;
        // The cast drops the fraction of each step, and the price never falls below 100 cents.
        cents = std::max<int64_t>(100, cents + static_cast<int64_t>(step(random)));
        const int64_t high = std::max(open, cents) + wick(random);
        // The low never goes below 1 cent, so every price printed is positive and % 100 gives two
        // digits from 00 to 99.
        const int64_t low = std::max<int64_t>(1, std::min(open, cents) - wick(random));
        const int length = std::snprintf(line, sizeof(line),
            "%s,%02d:%02d,%lld.%02lld,%lld.%02lld,%lld.%02lld,%lld.%02lld,%d\n", days.Text().c_str(),
            minutes / 60, minutes % 60, static_cast<long long>(open / 100),
            static_cast<long long>(open % 100), static_cast<long long>(high / 100),
            static_cast<long long>(high % 100), static_cast<long long>(low / 100),
            static_cast<long long>(low % 100), static_cast<long long>(cents / 100),
            static_cast<long long>(cents % 100), static_cast<int>(volume(random)) + 1);
        buffer.insert(buffer.end(), line, line + length);
        // Before an insert the buffer holds at most 1 MiB - 128 bytes, and a line is under 96, so
        // it never grows past its reserve.
        if (buffer.size() > (1 << 20) - 128) {
            std::fwrite(buffer.data(), 1, buffer.size(), file);
            buffer.clear();
        }
        // With no rows the result's times stay 0. When the two rows coincide (1 to 3 rows), only
        // the two-thirds fields are set.
        if (i == twoThirds || i == rows - 1) {
            const DateValue time = days.Midnight() + minutes * 60;
            char text[32];
            std::snprintf(
                text, sizeof(text), "%s %02d:%02d", days.Text().c_str(), minutes / 60, minutes % 60);
            (i == twoThirds ? result.twoThirdsTime : result.lastTime) = time;
            (i == twoThirds ? result.twoThirdsText : result.lastText) = text;
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), file);
    // fclose is checked as well, since buffered data is written out when the file is closed.
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path.string());
    return result;
}

std::string MakeDailyText(int rows, uint32_t seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> change(0.0003, 0.015);
    std::uniform_real_distribution<double> range(0.002, 0.02);
    std::lognormal_distribution<double> volume(15.5, 0.5);

    struct Day {
        std::string date;
        double open, high, low, close;
        long long volume;
        double dividend;
    };
    std::vector<Day> ascending;
    ascending.reserve(static_cast<size_t>(rows));
    TradingDays days("2000-01-03");
    days.Start();
    double close = 25.0;
    // Next also runs after the last row, which only moves the day past the end.
    for (int i = 0; i < rows; ++i, days.Next()) {
        const double open = close * (1 + change(random) / 3);
        close = std::max(1.0, close * (1 + change(random)));
        const double high = std::max(open, close) * (1 + range(random));
        const double low = std::min(open, close) * (1 - range(random));
        // Every 63rd day (i = 62, 125, …) pays 0.25% of its close; 6,000 rows give 95 dividends.
        const double dividend = i % 63 == 62 ? 0.0025 * close : 0.0;
        ascending.push_back(
            { days.Text(), open, high, low, close, static_cast<long long>(volume(random)), dividend });
    }
    std::string text
        = "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient\r\n";
    text.reserve(static_cast<size_t>(rows) * 80);
    // Walking back from the newest day, every dividend scales the older closes down.
    double factor = 1.0;
    char line[160];
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        std::snprintf(line, sizeof(line), "%s,%.4f,%.4f,%.4f,%.4f,%.4f,%lld,%.4f,1.0\r\n", it->date.c_str(),
            it->open, it->high, it->low, it->close, it->close * factor, it->volume, it->dividend);
        text += line;
        if (it->dividend > 0)
            factor *= 1 - it->dividend / it->close;
    }
    return text;
}

} // namespace tickvane::bench
