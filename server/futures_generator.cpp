/*
 * Produces invented futures prices from a random stream seeded with a hash of the contract code.
 * GenerateFuturesDays walks a log price over every trading day, starting from a day fixed by the
 * contract. The walk is pulled toward a level that moves between the Characters table's early and
 * late values, and it has changing trend, calm and shock factors. GenerateFuturesMinutes reseeds
 * for each generated day and draws minute bars inside its open, high, low and close.
 * GenerateFuturesDailyText and EncodeRawBars format the results as text or raw records.
 */
#include "server/futures_generator.h"

#include "core/data/raw_file.h"
#include "core/util/dates.h"
#include "core/util/format.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tickvane::server {

namespace {

// Where a contract traded at the start of 2005 and around mid-2026, and how much it moves in a
// year. Prices in the contract's own quoting unit (cents per bushel for grains, dollars per
// gallon for the refined products, US dollars per unit for currency futures).
struct Character {
    std::string_view code;
    double early;
    double late;
    double volatility;
};

// Looked up by exact code in CharacterOf; early and late must be positive, because AnchorLog takes
// their logarithms.
constexpr Character Characters[] = {
    { "@ES", 1'200, 6'000, 0.18 },
    { "@MES", 1'200, 6'000, 0.18 },
    { "@NQ", 1'550, 21'000, 0.22 },
    { "@YM", 10'500, 44'000, 0.17 },
    { "@RTY", 620, 2'250, 0.22 },
    { "@CL", 45, 68, 0.35 },
    { "@NG", 6.5, 3.6, 0.55 },
    { "@RB", 1.40, 2.00, 0.35 },
    { "@HO", 1.40, 2.30, 0.33 },
    { "@GC", 430, 2'650, 0.17 },
    { "@SI", 7.0, 31, 0.28 },
    { "@HG", 1.45, 4.4, 0.24 },
    { "@PL", 860, 960, 0.24 },
    { "@ZB", 113, 117, 0.10 },
    { "@ZN", 110, 110, 0.06 },
    { "@ZF", 107, 107, 0.04 },
    { "@ZC", 200, 440, 0.25 },
    { "@ZS", 540, 1'000, 0.22 },
    { "@ZW", 310, 550, 0.30 },
    { "@ZM", 160, 300, 0.25 },
    { "@ZL", 20, 42, 0.27 },
    { "@ZO", 160, 350, 0.30 },
    { "@LE", 88, 185, 0.15 },
    { "@HE", 65, 85, 0.25 },
    { "@6E", 1.30, 1.08, 0.09 },
    { "@6J", 0.0096, 0.0067, 0.10 },
    { "@6B", 1.88, 1.27, 0.09 },
    { "@6A", 0.77, 0.66, 0.11 },
    { "@6C", 0.83, 0.73, 0.07 },
    { "@EURUSD", 1.30, 1.08, 0.09 },
    { "@GBPUSD", 1.88, 1.27, 0.09 },
    { "@USDJPY", 104, 150, 0.10 },
    { "@AUDUSD", 0.77, 0.66, 0.11 },
    { "@NZDUSD", 0.70, 0.60, 0.11 },
    { "@USDCAD", 1.21, 1.37, 0.07 },
    { "@USDCHF", 1.19, 0.88, 0.09 },
    { "@EURJPY", 135, 162, 0.10 },
};

// A contract the table does not know trades where its overnight margin is about an eighth of
// the contract's value.
Character CharacterOf(const FuturesContract& contract)
{
    for (const Character& known : Characters) {
        if (known.code == contract.code)
            return known;
    }
    // Point value is money per whole price unit. A tick of 0.25 worth 12.5 gives 50, so a margin
    // of 10,000 puts the level at 10,000 × 8 / 50 = 1,600. Without a tick or margin the level
    // falls back to 100.
    const double pointValue = contract.tickSize > 0 ? contract.tickValue / contract.tickSize : 0;
    const double level
        = pointValue > 0 && contract.overnightMargin > 0 ? contract.overnightMargin * 8 / pointValue : 100;
    return { contract.code, level, level, 0.25 };
}

const int64_t EarlyDay = DaysFromCivil(2005, 1, 3);
const int64_t LateDay = DaysFromCivil(2026, 6, 1);
const int64_t WalkStart = DaysFromCivil(2000, 1, 3);

int64_t DaysOf(int32_t date)
{
    return date == 0 ? 0 : DaysFromCivil(DayOfDate(date));
}

// The level the walk is drawn back to on a day: between the two known levels log-linearly,
// and held beyond them.
double AnchorLog(const Character& character, int64_t days)
{
    // Fraction of the way between the two anchor days, clamped to 0…1. Halfway, @ES gives
    // log(1,200)/2 + log(6,000)/2, the log of about 2,683, which is their geometric mean.
    const double t = std::clamp(
        static_cast<double>(days - EarlyDay) / static_cast<double>(LateDay - EarlyDay), 0.0, 1.0);
    return std::log(character.early) * (1 - t) + std::log(character.late) * t;
}

double Tick(const FuturesContract& contract)
{
    return contract.tickSize > 0 ? contract.tickSize : 0.01;
}

double ToTick(double price, double tick)
{
    // Rounds to the nearest tick but never below one tick, so 0.003 with a tick of 0.01 becomes
    // 0.01.
    return std::max(tick, std::round(price / tick) * tick);
}

int TickDecimals(double tick)
{
    // The fewest decimals that show the tick, within a relative tolerance. 0.25 gives 2, because
    // 0.25 and 2.5 are not whole but 25 is.
    for (int decimals = 0; decimals < 8; ++decimals) {
        const double scaled = tick * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-7 * std::max(1.0, scaled))
            return decimals;
    }
    return 8;
}

} // namespace

Day DayOfDate(int32_t date)
{
    const CalendarRecord record = ToCalendar(date);
    return { record.year, record.month, record.day };
}

std::vector<FuturesDay> GenerateFuturesDays(const FuturesContract& contract, int64_t from, int64_t to)
{
    std::vector<FuturesDay> days;
    const Character character = CharacterOf(contract);
    const double tick = Tick(contract);
    SplitMix random(HashSymbol(contract.code));
    const double baseVolume = 20'000 * std::exp(random.Uniform() * std::log(50.0)); // 20 k … 1 M

    // The start depends on the contract alone, never on the range asked for.
    int64_t start = WalkStart;
    if (contract.dailyFirst != 0)
        start = std::min(start, DaysOf(contract.dailyFirst));
    if (contract.intradayFirst != 0)
        start = std::min(start, DaysOf(contract.intradayFirst));
    double level = AnchorLog(character, start);
    double drift = 0;
    double calm = 1.0;
    int trendDaysLeft = 0;
    int calmDaysLeft = 0;
    double shock = 1.0;
    // Starts at the fixed start even when from is later, so a day's bar does not depend on the
    // range asked for.
    for (int64_t day = start; day <= to; ++day) {
        if (!IsTradingDay(day))
            continue;
        // Post-decrement: a fresh trend is drawn on the first trading day and again each time the
        // counter has run out.
        if (trendDaysLeft-- <= 0) {
            drift = (random.Uniform() - 0.5) * 0.5; // −25 % … +25 % a year
            trendDaysLeft = 30 + static_cast<int>(random.Uniform() * 200);
        }
        if (calmDaysLeft-- <= 0) {
            // Scales the contract's volatility by 0.6 to 1.6 for a spell of about 20 to 170
            // trading days.
            calm = 0.6 + random.Uniform() * 1.0;
            calmDaysLeft = 20 + static_cast<int>(random.Uniform() * 150);
        }
        const double volatility = character.volatility * calm;
        const double daily = volatility / std::sqrt(252.0) * shock;
        // About 3 % of days open with a gap on the scale of two daily deviations; the rest open
        // within a fifth of one.
        const double gap
            = random.Uniform() < 0.03 ? random.Normal() * daily * 2 : random.Normal() * daily * 0.2;
        // Closes 1 % of the log distance to the anchor each day, so the walk wanders but keeps
        // returning toward the table's levels.
        const double pull = 0.01 * (AnchorLog(character, day) - level);
        const double move = pull + (drift - volatility * volatility / 2) / 252.0 + random.Normal() * daily;
        const double open = std::exp(level + gap);
        level += gap + move;
        const double close = std::exp(level);
        const double high = std::max(open, close) * std::exp(std::abs(random.Normal()) * daily * 0.5);
        const double low = std::min(open, close) * std::exp(-std::abs(random.Normal()) * daily * 0.5);
        // The day's whole move measured in daily deviations. Large moves raise the volume and the
        // next day's shock.
        const double surprise = std::abs(gap + move) / std::max(daily, 1e-9);
        const auto volume
            = static_cast<int64_t>(baseVolume * std::exp(0.3 * random.Normal()) * (0.7 + 0.3 * surprise));
        // A smoothed memory of surprises that scales the next day's deviation. A day with surprise
        // 0 takes shock 1.0 to 0.85 + 0.09 = 0.94.
        shock = std::clamp(0.85 * shock + 0.15 * (0.6 + 0.4 * surprise), 0.6, 2.5);
        // Skipped only after all of the day's draws, so the random sequence is the same whatever
        // from is.
        if (day < from)
            continue;

        FuturesDay bar;
        bar.days = day;
        bar.open = ToTick(open, tick);
        bar.close = ToTick(close, tick);
        // Rounding can cross the open or the close, so the high and low are widened to contain
        // both.
        bar.high = std::max({ ToTick(high, tick), bar.open, bar.close });
        bar.low = std::min({ ToTick(low, tick), bar.open, bar.close });
        bar.volume = std::max<int64_t>(volume, 1);
        days.push_back(bar);
    }
    return days;
}

std::string GenerateFuturesDailyText(const FuturesContract& contract)
{
    if (contract.dailyFirst == 0 || contract.dailyLast == 0)
        return {};
    const int decimals = TickDecimals(Tick(contract));
    std::string text = std::string(FuturesDailyHeading) + "\n";
    for (const FuturesDay& bar :
        GenerateFuturesDays(contract, DaysOf(contract.dailyFirst), DaysOf(contract.dailyLast))) {
        const Day date = CivilFromDays(bar.days);
        text += Format("%04d-%02d-%02d,%.*f,%.*f,%.*f,%.*f,%lld\n", date.year, date.month, date.day, decimals,
            bar.open, decimals, bar.high, decimals, bar.low, decimals, bar.close,
            static_cast<long long>(bar.volume));
    }
    return text;
}

std::vector<PriceBar> GenerateFuturesMinutes(const FuturesContract& contract, Day from, Day to)
{
    std::vector<PriceBar> bars;
    if (contract.intradayFirst == 0 || contract.intradayLast == 0)
        return bars;
    const int64_t first = std::max(DaysFromCivil(from), DaysOf(contract.intradayFirst));
    const int64_t last = std::min(DaysFromCivil(to), DaysOf(contract.intradayLast));
    if (first > last)
        return bars;

    const double tick = Tick(contract);
    const int sessionStart = std::clamp(contract.sessionStart, 0, 1'439);
    const int sessionEnd = std::clamp(contract.sessionEnd, 0, 1'439);
    // A start not before the end crosses midnight. 1,080 to 1,020 spans 1,020 + 1,440 − 1,080 =
    // 1,380 minutes, and equal ends span 1,440.
    const bool overnight = sessionStart >= sessionEnd;
    const int minutes = overnight ? sessionEnd + 1'440 - sessionStart : sessionEnd - sessionStart;

    std::vector<double> path(static_cast<size_t>(minutes) + 1);
    for (const FuturesDay& day : GenerateFuturesDays(contract, first, last)) {
        // Reseeded from the code and the day number, so a day's minutes do not depend on which
        // other days are generated.
        SplitMix random(
            HashSymbol(contract.code) ^ (static_cast<uint64_t>(day.days) * 0x9E37'79B9'7F4A'7C15ULL));
        // A random walk pinned at the day's open and close...
        double walk = 0;
        for (int i = 1; i <= minutes; ++i) {
            walk += random.Normal();
            path[static_cast<size_t>(i)] = walk;
        }
        const double scale = (day.high - day.low + tick) / (2 * std::sqrt(static_cast<double>(minutes)));
        // Subtracting walk × share bends the walk to zero at both ends, and the straight line from
        // open to close is then added.
        for (int i = 0; i <= minutes; ++i) {
            const double share = static_cast<double>(i) / minutes;
            path[static_cast<size_t>(i)] = day.open + (day.close - day.open) * share
                + (path[static_cast<size_t>(i)] - walk * share) * scale;
        }
        // Index 0 is not written by the walk loop and still holds the previous day's value, so
        // both ends are pinned exactly.
        path[0] = day.open;
        path[static_cast<size_t>(minutes)] = day.close;
        // ...whose excursions beyond the open and the close are stretched to the day's high and low.
        const double top = std::max(day.open, day.close);
        const double bottom = std::min(day.open, day.close);
        const auto [lowest, highest] = std::minmax_element(path.begin(), path.end());
        const double peak = *highest;
        const double trough = *lowest;
        // Stretches the part above the top so that the peak lands on the high. With top 100, peak
        // 103 and high 106, a price of 101.5 becomes 100 + 1.5 × 6 / 3 = 103. The part below the
        // bottom is stretched to the low the same way.
        for (double& price : path) {
            if (price > top && peak > top)
                price = top + (price - top) * (day.high - top) / (peak - top);
            else if (price < bottom && trough < bottom)
                price = bottom - (bottom - price) * (bottom - day.low) / (bottom - trough);
        }
        // A day whose walk never left the open-to-close range gets its high and its low at
        // minutes of their own.
        if (minutes >= 3) {
            // Picks a minute away from the two ends that hold the open and close. A pick equal to
            // avoid moves to the next minute, wrapping from minutes − 1 back to 1.
            const auto interior = [&](size_t avoid) {
                size_t at = 1 + static_cast<size_t>(random.Uniform() * (minutes - 1));
                if (at == avoid)
                    at = at % static_cast<size_t>(minutes - 1) + 1;
                return at;
            };
            const auto indexOf = [&](auto found) { return static_cast<size_t>(found - path.begin()); };
            size_t highAt = indexOf(std::max_element(path.begin(), path.end()));
            const size_t lowAt = indexOf(std::min_element(path.begin(), path.end()));
            if (path[highAt] < day.high - tick / 2) {
                highAt = interior(lowAt);
                path[highAt] = day.high;
            }
            if (path[lowAt] > day.low + tick / 2)
                path[interior(highAt)] = day.low;
        }

        double weights = 0;
        std::vector<double> weight(static_cast<size_t>(minutes));
        for (int i = 0; i < minutes; ++i) {
            // x runs from −1 at the first minute toward 1 at the last. Weights are therefore near
            // 2.5 at the edges and 1 in the middle, each jittered by a log-normal factor.
            const double x = 2.0 * i / minutes - 1;
            weight[static_cast<size_t>(i)] = (1 + 1.5 * x * x) * std::exp(0.4 * random.Normal());
            weights += weight[static_cast<size_t>(i)];
        }
        // An overnight session opens on the calendar day before its trading day.
        const int64_t dayStart
            = (day.days - (overnight ? 1 : 0)) * 86'400 + static_cast<int64_t>(sessionStart) * 60;
        for (int i = 0; i < minutes; ++i) {
            const double open = ToTick(path[static_cast<size_t>(i)], tick);
            const double close = ToTick(path[static_cast<size_t>(i) + 1], tick);
            // Whole ticks of wick, zero whenever the absolute draw is below 2/3, and kept within
            // the day's high and low.
            const double wick = std::floor(std::abs(random.Normal()) * 1.5) * tick;
            PriceBar bar;
            bar.time = static_cast<int32_t>(dayStart + static_cast<int64_t>(i) * 60);
            bar.open = static_cast<float>(open);
            bar.close = static_cast<float>(close);
            bar.high = static_cast<float>(std::min(day.high, std::max(open, close) + wick));
            bar.low = static_cast<float>(std::max(day.low, std::min(open, close) - wick));
            // Each minute's share of the day's volume, at least 1, so the minutes can add up to
            // slightly more than the day.
            bar.volume = static_cast<int32_t>(std::max<double>(
                1, std::round(static_cast<double>(day.volume) * weight[static_cast<size_t>(i)] / weights)));
            bars.push_back(bar);
        }
    }
    return bars;
}

std::string EncodeRawBars(const std::vector<PriceBar>& bars)
{
    std::string bytes;
    bytes.reserve(bars.size() * RawRecordSize);
    for (const PriceBar& bar : bars) {
        const RawRecord record = EncodeRawRecord(bar, RawTimeShiftAtUtc);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
}

} // namespace tickvane::server
