#include "core/method/tick_index.h"

#include <algorithm>

namespace tickvane {

int32_t TickBarsUpTo(const std::vector<PriceBar>& ticks, DateValue moment, int32_t from)
{
    // The first tick bar later than the moment ends the list; later ones are never looked at (a
    // binary search would probe them).
    size_t n = static_cast<size_t>(std::max(from, 0));
    while (n < ticks.size() && ticks[n].time <= moment)
        ++n;
    return static_cast<int32_t>(n);
}

void TickPairingWalk::Add(const std::vector<PriceBar>& bars, int32_t k, const std::vector<PriceBar>& ticks,
    const BarCalendar& tickCalendar, TickIndexPairing& out)
{
    TickPairingState& s = state;
    const DateValue time = bars[static_cast<size_t>(k)].time;
    // The tick bars up to this moment, each with the previous tick day's high and low.
    for (; static_cast<size_t>(s.count) < ticks.size() && ticks[static_cast<size_t>(s.count)].time <= time;
         ++s.count) {
        const int32_t i = s.count;
        const PriceBar& tick = ticks[static_cast<size_t>(i)];
        if (i == 0) {
            s.high = tick.high;
            s.low = tick.low;
        } else if (tickCalendar[i].hour < tickCalendar[i - 1].hour) {
            s.lastHigh = s.high;
            s.lastLow = s.low;
            s.haveLast = true;
            s.high = tick.high;
            s.low = tick.low;
        } else {
            s.high = std::max(s.high, tick.high);
            s.low = std::min(s.low, tick.low);
        }
        out.barOf.push_back(-1);
        out.dayHigh.push_back(s.lastHigh);
        out.dayLow.push_back(s.lastLow);
        out.hasDay.push_back(s.haveLast);
    }
    out.count = s.count;
    out.tickOf.push_back(-1);
    while (s.next < s.count && ticks[static_cast<size_t>(s.next)].time < time)
        ++s.next;
    if (s.next < s.count && ticks[static_cast<size_t>(s.next)].time == time) {
        out.tickOf.back() = s.next;
        int32_t& bar = out.barOf[static_cast<size_t>(s.next)];
        if (bar < 0)
            bar = k;
    }
}

void TickPairingWalk::Rewind(TickIndexPairing& out)
{
    CutBack(out.tickOf, Resumable::Rewind());
    const auto count = static_cast<size_t>(state.count);
    // A tick bar paired again below is one taken in again: it lies after the mark.
    CutBack(out.barOf, count);
    CutBack(out.dayHigh, count);
    CutBack(out.dayLow, count);
    CutBack(out.hasDay, count);
    out.count = state.count;
}

void PairTickIndex(const std::vector<PriceBar>& bars, int32_t current, const std::vector<PriceBar>& ticks,
    const BarCalendar& tickCalendar, TickIndexPairing& out)
{
    out = TickIndexPairing {};
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    TickPairingWalk walk;
    for (int32_t k = 0; k <= last; ++k)
        walk.Add(bars, k, ticks, tickCalendar, out);
}

} // namespace tickvane
