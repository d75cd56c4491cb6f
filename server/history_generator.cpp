/*
 * Invents reproducible daily histories and checks symbol text. GenerateHistoryCsv walks every
 * trading day from 1995-01-03 to lastDay on one SplitMix stream seeded by HashSymbol and collects
 * Bar records. It then fills adjusted closes in a backward pass and prints the rows newest first.
 * LooksLikeTicker expects the upper-case text that NormaliseSymbol returns.
 */
#include "server/history_generator.h"

#include "core/util/format.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace tickvane::server {

namespace {

// One generated trading day. split is the factor applied on that day (1 for none), and
// adjustedClose is filled only by the backward pass.
struct Bar {
    Day date;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double adjustedClose = 0;
    int64_t volume = 0;
    double dividend = 0;
    double split = 1;
};

} // namespace

std::optional<std::string> NormaliseSymbol(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > 12)
        return std::nullopt;
    std::string upper;
    for (const char c : symbol) {
        // Only ASCII a–z are raised. Any byte outside the allowed set, non-ASCII bytes included,
        // rejects the whole symbol.
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-'
            || u == '^' || u == '=';
        if (!allowed)
            return std::nullopt;
        upper += u;
    }
    return upper;
}

bool LooksLikeTicker(std::string_view symbol)
{
    if (symbol.starts_with('^'))
        symbol.remove_prefix(1);
    size_t letters = 0;
    while (letters < symbol.size() && symbol[letters] >= 'A' && symbol[letters] <= 'Z')
        ++letters;
    if (letters < 1 || letters > 5)
        return false;
    std::string_view rest = symbol.substr(letters);
    if (rest.empty())
        return true;
    // A suffix is "." or "-" followed by one or two letters: "BRK.B" passes, while "ABC1" and
    // "ABC.DEFG" fail.
    if (rest.size() < 2 || rest.size() > 3 || (rest[0] != '.' && rest[0] != '-'))
        return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

Day LocalYesterday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Stepping back in day numbers crosses month and year starts, so 1 March gives the last day of
    // February.
    return CivilFromDays(DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - 1);
}

std::string GenerateHistoryCsv(std::string_view symbol, Day lastDay)
{
    // Every draw below must keep its place and count: reordering, adding or removing one changes
    // every symbol's whole series.
    SplitMix random(HashSymbol(symbol));
    const int64_t first = DaysFromCivil(1995, 1, 3);
    const int64_t last = DaysFromCivil(lastDay.year, lastDay.month, lastDay.day);

    // The character of this instrument.
    double price = 5.0 * std::exp(random.Uniform() * std::log(30.0)); // 5 … 150
    const double baseVolume = 2e5 * std::exp(random.Uniform() * std::log(100.0)); // 200 k … 20 M
    const bool paysDividend = random.Uniform() < 0.45;
    const double dividendYield = 0.01 + random.Uniform() * 0.03;

    // Regimes: a yearly drift and a yearly volatility, each held for a random stretch.
    double drift = 0;
    double volatility = 0.3;
    int trendDaysLeft = 0;
    int volatilityDaysLeft = 0;
    double shock = 1.0; // clustering: big moves raise the next days' volatility
    int tradingDay = 0;

    std::vector<Bar> bars;
    // Roughly five weekdays in seven days. The clamp means a lastDay before 1995 yields only the
    // heading.
    bars.reserve(static_cast<size_t>(std::max<int64_t>(0, (last - first) * 5 / 7 + 8)));
    for (int64_t days = first; days <= last; ++days) {
        if (!IsTradingDay(days))
            continue;
        // The post-decrement counts the stretch down, and a new regime is drawn when it reaches
        // zero, including on the first trading day.
        if (trendDaysLeft-- <= 0) {
            drift = -0.35 + random.Uniform() * 0.8; // −35 % … +45 % a year
            trendDaysLeft = 40 + static_cast<int>(random.Uniform() * 260);
        }
        if (volatilityDaysLeft-- <= 0) {
            const double u = random.Uniform();
            // 55 % calm (0.15–0.30), 35 % middling (0.30–0.50), 10 % wild (0.50–0.90).
            volatility = u < 0.55 ? 0.15 + random.Uniform() * 0.15
                                  : (u < 0.9 ? 0.3 + random.Uniform() * 0.2 : 0.5 + random.Uniform() * 0.4);
            volatilityDaysLeft = 20 + static_cast<int>(random.Uniform() * 180);
        }
        const double dailyVolatility = volatility / std::sqrt(252.0) * shock;

        Bar bar;
        bar.date = CivilFromDays(days);
        // A split when the price has run high: the day's prices are on the new footing.
        if (price > 250 && random.Uniform() < 0.04) {
            bar.split = price > 600 ? 3.0 : 2.0;
            price /= bar.split;
        }
        // About one day in 33 gaps by 2.5 daily deviations; the rest open within a quarter of one.
        const double gap = random.Uniform() < 0.03 ? random.Normal() * dailyVolatility * 2.5
                                                   : random.Normal() * dailyVolatility * 0.25;
        const double move = (drift - volatility * volatility / 2) / 252.0 + random.Normal() * dailyVolatility;
        bar.open = std::max(0.5, price * std::exp(gap));
        bar.close = std::max(0.5, bar.open * std::exp(move));
        // Stretching past the larger and smaller of open and close keeps low ≤ open, close ≤ high.
        bar.high
            = std::max(bar.open, bar.close) * std::exp(std::abs(random.Normal()) * dailyVolatility * 0.5);
        bar.low
            = std::min(bar.open, bar.close) * std::exp(-std::abs(random.Normal()) * dailyVolatility * 0.5);
        // Surprise is the day's log move measured in daily deviations. A 2-deviation day scales
        // the volume term by 1.3.
        const double surprise = std::abs(gap + move) / std::max(dailyVolatility, 1e-9);
        bar.volume
            = static_cast<int64_t>(baseVolume * std::exp(0.35 * random.Normal()) * (0.7 + 0.3 * surprise));
        if (paysDividend && tradingDay % 63 == 40)
            bar.dividend = std::round(bar.close * dividendYield / 4 * 10'000) / 10'000;
        // A 1-deviation day keeps shock at 1, and a 4-deviation day lifts it from 1 to 1.18.
        shock = std::clamp(0.85 * shock + 0.15 * (0.6 + 0.4 * surprise), 0.6, 2.5);
        price = bar.close;
        ++tradingDay;
        bars.push_back(bar);
    }

    // Adjusted closes, from the newest bar back: a split divides everything before it, a
    // dividend scales it by (1 − dividend ÷ the previous close).
    double factor = 1.0;
    // factor adjusts every bar older than i, so a 2-for-1 split halves all earlier adjusted
    // closes. The oldest bar's own split and dividend have nothing before them to adjust.
    for (size_t i = bars.size(); i-- > 0;) {
        bars[i].adjustedClose = bars[i].close * factor;
        if (i > 0) {
            factor /= bars[i].split;
            if (bars[i].dividend > 0)
                factor *= 1.0 - bars[i].dividend / bars[i - 1].close;
        }
    }

    std::string csv = std::string(HistoryHeading) + "\n";
    csv.reserve(bars.size() * 80 + csv.size());
    for (size_t i = bars.size(); i-- > 0;) {
        const Bar& bar = bars[i];
        csv += Format("%04d-%02d-%02d,%.4f,%.4f,%.4f,%.4f,%.4f,%lld,%.4f,%.1f\n", bar.date.year,
            bar.date.month, bar.date.day, bar.open, bar.high, bar.low, bar.close, bar.adjustedClose,
            static_cast<long long>(bar.volume), bar.dividend, bar.split);
    }
    return csv;
}

} // namespace tickvane::server
