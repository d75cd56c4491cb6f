#pragma once

#include "core/chart/indicator_list.h"
#include "core/method/tick_index.h"

#include <vector>

namespace tickvane {

// A band of bars painted behind the prices: side 1 long (light green), 0 short (light red).
// DeriZ and Rovaruda share one list of them.
struct MethodZone {
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    int32_t side = 0;
    bool operator==(const MethodZone&) const = default;
};

// A DeriZ mark: side 1 long, 0 short; entry 1 for an entry, 0 for an exit.
struct DeriZMark {
    int32_t bar = -1;
    int32_t side = 0;
    int32_t entry = 0;
    bool operator==(const DeriZMark&) const = default;
};

// The tick index's trend zones and the entries read from its extremes, for the instrument bars
// from 200 bars before `firstVisibleBar` to the current bar, and the exits of every bar against the
// previous tick day's range. Marks are listed entries first, each group in bar order.
void FindDeriZ(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t firstVisibleBar,
    std::vector<MethodZone>& zones, std::vector<DeriZMark>& marks);

// The tick index's averages DeriZ reads, kept from one recomputation to the next: the typical
// price of each tick bar, E20 and S200. Only the tick bars from `settled` on are computed again
// (those before it were complete when they were computed); 0 computes them all.
struct DeriZAverages {
    std::vector<float> typical;
    IndicatorList trend;
    IndicatorList base;

    void Update(const std::vector<PriceBar>& ticks, int32_t count, int32_t settled);
};

// The zones and entry marks of the bars from 200 bars before `firstVisibleBar` to the current bar.
void FindDeriZZones(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const DeriZAverages& averages,
    int32_t firstVisibleBar, std::vector<MethodZone>& zones, std::vector<DeriZMark>& entries);

// The exit marks of instrument bar k (appended in bar order).
void AddDeriZExits(const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t k,
    std::vector<DeriZMark>& exits);

} // namespace tickvane
