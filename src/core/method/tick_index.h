#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// The market's tick index (the second series, "TICK.Z") lined up with the instrument's bars.
// Only tick bars up to the current bar's moment are taken in.
struct TickIndexPairing {
    int32_t count = 0; // tick bars 0 … count − 1 are at or before the current bar's time
    std::vector<int32_t> tickOf; // per instrument bar 0 … current: the tick bar of the same time, or -1
    std::vector<int32_t> barOf; // per tick bar: the instrument bar of the same time, or -1
    // Per tick bar: the previous tick day's high and low (a tick day begins where the hour drops);
    // hasDay is 0 on the first day.
    std::vector<float> dayHigh;
    std::vector<float> dayLow;
    std::vector<uint8_t> hasDay;

    int32_t TickOf(int32_t bar) const { return tickOf[static_cast<size_t>(bar)]; }
};

// The symbol the tick index is loaded under: as the second instrument of an intraday series it
// feeds the method's signals; as a chart's own instrument its first average follows the middle of
// its bars.
constexpr const char* TickIndexSymbol = "TICK.Z";

// Pairs bars by equal time (both series ascending). `tickCalendar` must cover the tick bars up to
// the current moment.
void PairTickIndex(const std::vector<PriceBar>& bars, int32_t current, const std::vector<PriceBar>& ticks,
    const BarCalendar& tickCalendar, TickIndexPairing& out);

struct TickPairingState {
    int32_t count = 0; // tick bars taken in
    int32_t next = 0; // the first tick bar not yet passed by the pairing
    bool haveLast = false; // the day values: see TickIndexPairing
    float lastHigh = 0;
    float lastLow = 0;
    float high = 0;
    float low = 0;
};

// PairTickIndex one instrument bar at a time: Add pairs bar k, taking in the tick bars up to its
// moment. `tickCalendar` must cover them.
class TickPairingWalk : public Resumable<TickPairingState> {
public:
    void Add(const std::vector<PriceBar>& bars, int32_t k, const std::vector<PriceBar>& ticks,
        const BarCalendar& tickCalendar, TickIndexPairing& out);
    void Mark(const TickIndexPairing& out) { Resumable::Mark(out.tickOf.size()); }
    void Rewind(TickIndexPairing& out);
    int32_t Count() const { return state.count; }
};

// How many tick bars lie at or before `moment` (the tick bars are ascending by time), counting on
// from `from` tick bars known to lie at or before it.
int32_t TickBarsUpTo(const std::vector<PriceBar>& ticks, DateValue moment, int32_t from = 0);

} // namespace tickvane
