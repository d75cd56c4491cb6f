/*
 * Derives the DeriZ zones, entry marks and exit marks of the instrument bars from the tick index
 * bars paired with them. DeriZAverages::Update keeps the tick index's typical price with its E20
 * and S200 and recomputes only from `settled` on. FindDeriZZones reads those averages, so it must
 * run after Update. It opens a zone while the trend and the bar's last ten lows or highs agree,
 * and marks an entry where the tick index passes ±100 while the bar holds the zone's level.
 * AddDeriZExits compares each tick bar with its day's range. FindDeriZ runs all three in that
 * order.
 */
#include "core/method/deriz.h"

#include "core/chart/averages.h"

#include <algorithm>

namespace tickvane {

namespace {

constexpr int TrendPeriod = 20; // the tick index's exponential average
constexpr int BasePeriod = 200; // and its simple average
constexpr int ExtremeBars = 10; // the instrument's new lows and highs
constexpr int FirstMinute = 9 * 60 + 30; // zones only from 9:30
constexpr int LastMinute = 16 * 60 + 5; // to 16:05, both included
constexpr double EntryLevel = 100; // tick index beyond ±100
constexpr double ZoneMargin = 0.5;

enum class Want { None, Long, Short };

} // namespace

void DeriZAverages::Update(const std::vector<PriceBar>& ticks, int32_t count, int32_t settled)
{
    // Starting at the held size at most means a `settled` past the held values can never skip
    // entries that were never computed: with 500 held and settled 600, from is 500.
    const auto from = static_cast<size_t>(std::clamp(settled, 0, static_cast<int32_t>(typical.size())));
    typical.resize(static_cast<size_t>(count));
    for (size_t t = from; t < typical.size(); ++t)
        typical[t]
            = static_cast<float>((static_cast<double>(ticks[t].high) + ticks[t].low + ticks[t].close) / 3);
    // The chart's own averages of the typical price: E20 (an exponential average of a list) and
    // S200 (a simple average, first found at tick bar 200). Their entries from the first tick bar
    // computed again on are computed again too.
    const auto kept = static_cast<int32_t>(from);
    // Cutting the held count to `kept` makes the reused list recompute every E20 entry built on a
    // typical price that may have changed.
    trend.count = std::min(trend.count, kept);
    ExponentialAverageOfList(typical, TrendPeriod, trend, Reuse::HeldEntries);
    // S200 entries are held only up to kept − 200, never below 0 and never above what was held:
    // kept 500 leaves at most 300.
    base.count = std::clamp(kept - BasePeriod, 0, base.count);
    SimpleAverageOfCloses(typical, BasePeriod, base, nullptr, Reuse::HeldEntries);
}

void FindDeriZZones(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const DeriZAverages& averages,
    int32_t firstVisibleBar, std::vector<MethodZone>& zones, std::vector<DeriZMark>& entries)
{
    zones.clear();
    entries.clear();
    // With no bars, last is −1 and the scan does not run.
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    const IndicatorList& trend = averages.trend;
    const IndicatorList& base = averages.base;
    // Starting 200 bars early lets a zone that is already open at the first visible bar be found
    // with its true first bar and level.
    const int32_t scanStart = std::max<int32_t>(0, firstVisibleBar - BasePeriod);
    bool open = false;
    int32_t side = 0;
    double level = 0;
    for (int32_t k = scanStart; k <= last; ++k) {
        const PriceBar& bar = bars[static_cast<size_t>(k)];
        bool newLow = true;
        bool newHigh = true;
        // The window holds at most the nine bars before k and none before scanStart. At scanStart
        // it is empty, so both flags stay true and no zone can open there.
        for (int32_t j = std::max(scanStart, k - (ExtremeBars - 1)); j < k; ++j) {
            newLow = newLow && bar.low < bars[static_cast<size_t>(j)].low;
            newHigh = newHigh && bar.high > bars[static_cast<size_t>(j)].high;
        }

        const int minute = calendar[k].MinuteOfDay();
        const int32_t t = pairing.TickOf(k);
        Want want = Want::None;
        // A zone needs 9:30 to 16:05 and a tick bar with an S200 and an E20 entry; an unpaired bar
        // (t < 0) wants none.
        if (minute >= FirstMinute && minute <= LastMinute && t >= BasePeriod && t < trend.count) {
            // A tie counts as up.
            const bool up = trend[t - 1].value >= SimpleAverageAt(base, BasePeriod, t);
            if (up && !newLow)
                want = Want::Long;
            else if (!up && !newHigh)
                want = Want::Short;
        }
        // None also maps to 0, but the close check below tests None first.
        const int32_t wantSide = want == Want::Long ? 1 : 0;
        // A flip closes the zone on the previous bar, and the next step opens the opposite one at
        // k, so the two zones touch.
        if (open && (want == Want::None || side != wantSide)) {
            zones.back().lastIndex = k - 1;
            open = false;
        }
        if (want != Want::None && !open) {
            open = true;
            side = wantSide;
            // The level is fixed for the zone's life: a long zone opened on a bar with low 4500
            // keeps 4499.5.
            level = side == 1 ? bar.low - ZoneMargin : bar.high + ZoneMargin;
            zones.push_back({ k, -1, side });
        }

        // Zones are still tracked on unpaired bars, but no entry can be read there.
        if (t < 0)
            continue;
        const PriceBar& tick = ticks[static_cast<size_t>(t)];
        // For example, tick low −120 with bar low 4500 against level 4499.5 marks a long entry; a
        // bar low of 4499 does not.
        if (open && side == 1 && tick.low < -EntryLevel && bar.low >= level)
            entries.push_back({ k, 1, 1 });
        if (open && side == 0 && tick.high > EntryLevel && bar.high <= level)
            entries.push_back({ k, 0, 1 });
    }
    if (open)
        zones.back().lastIndex = last;
}

void AddDeriZExits(const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t k,
    std::vector<DeriZMark>& exits)
{
    const int32_t t = pairing.TickOf(k);
    if (t < 0 || !pairing.hasDay[static_cast<size_t>(t)])
        return;
    const PriceBar& tick = ticks[static_cast<size_t>(t)];
    const double high = pairing.dayHigh[static_cast<size_t>(t)];
    const double low = pairing.dayLow[static_cast<size_t>(t)];
    const double range = high - low;
    // Example: day high 300, low −200, range 500; a tick high above 225 marks a long exit, and a
    // tick low below −125 marks a short one.
    if (tick.high > high - 0.15 * range)
        exits.push_back({ k, 1, 0 });
    if (tick.low < low + 0.15 * range)
        exits.push_back({ k, 0, 0 });
}

void FindDeriZ(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t firstVisibleBar,
    std::vector<MethodZone>& zones, std::vector<DeriZMark>& marks)
{
    DeriZAverages averages;
    // A fresh set with settled 0 computes every average.
    averages.Update(ticks, pairing.count, 0);
    FindDeriZZones(bars, calendar, current, ticks, pairing, averages, firstVisibleBar, zones, marks);
    // Exits are read from every tick bar, not only from the scanned ones.
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    // This loop runs after the zones and covers every bar from 0, so all exits follow all entries
    // in the marks.
    for (int32_t k = 0; k <= last; ++k)
        AddDeriZExits(ticks, pairing, k, marks);
}

} // namespace tickvane
