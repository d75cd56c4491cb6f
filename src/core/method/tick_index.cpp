#include "core/method/tick_index.h"

#include <algorithm>

namespace tickvane {

int32_t TickBarsUpTo(const std::vector<PriceBar>& ticks, DateValue moment)
{
    // The first tick bar later than the moment ends the list; later ones are never looked at (a
    // binary search would probe them).
    size_t n = 0;
    while (n < ticks.size() && ticks[n].time <= moment)
        ++n;
    return static_cast<int32_t>(n);
}

void PairTickIndex(const std::vector<PriceBar>& bars, int32_t current, const std::vector<PriceBar>& ticks,
    const BarCalendar& tickCalendar, TickIndexPairing& out)
{
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    out.tickOf.assign(static_cast<size_t>(last + 1), -1);
    out.count = last < 0 ? 0 : TickBarsUpTo(ticks, bars[static_cast<size_t>(last)].time);
    const size_t count = static_cast<size_t>(out.count);
    out.barOf.assign(count, -1);
    size_t t = 0;
    for (int32_t k = 0; k <= last; ++k) {
        const DateValue time = bars[static_cast<size_t>(k)].time;
        while (t < count && ticks[t].time < time)
            ++t;
        if (t < count && ticks[t].time == time) {
            out.tickOf[static_cast<size_t>(k)] = static_cast<int32_t>(t);
            if (out.barOf[t] < 0)
                out.barOf[t] = k;
        }
    }

    out.dayHigh.assign(count, 0);
    out.dayLow.assign(count, 0);
    out.hasDay.assign(count, 0);
    bool haveLast = false;
    float lastHigh = 0;
    float lastLow = 0;
    float high = 0;
    float low = 0;
    for (size_t i = 0; i < count; ++i) {
        const PriceBar& tick = ticks[i];
        const int32_t index = static_cast<int32_t>(i);
        if (i == 0) {
            high = tick.high;
            low = tick.low;
        } else if (tickCalendar[index].hour < tickCalendar[index - 1].hour) {
            lastHigh = high;
            lastLow = low;
            haveLast = true;
            high = tick.high;
            low = tick.low;
        } else {
            high = std::max(high, tick.high);
            low = std::min(low, tick.low);
        }
        out.dayHigh[i] = lastHigh;
        out.dayLow[i] = lastLow;
        out.hasDay[i] = haveLast;
    }
}

} // namespace tickvane
