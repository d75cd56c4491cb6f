#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"

#include <vector>

namespace tickvane {

// A daily "ATTK" line: a half-year extreme that stood for 10 quiet bars, drawn from its bar to the
// end of the half-year (or the current bar).
struct AttackLine {
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    float price = 0;
    bool operator==(const AttackLine&) const = default;
};

// Each calendar half-year taken by itself, from the first half-year that begins after bar 0: its
// first 10 bars set the running low and high; later new lows and highs become pending points, and
// a point followed by 10 bars that make neither becomes a line.
void FindMacAttackLines(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<AttackLine>& out);

struct MacAttackWalkState {
    bool started = false;
    int32_t barsIn = 0; // bars of the half-year so far
    float low = 0;
    float high = 0;
    int32_t pendingBar = -1;
    float pendingPrice = 0;
    int32_t quiet = 0;
    std::vector<AttackLine> open; // lines of the running half-year, their end still open
};

// The walk behind FindMacAttackLines, one bar at a time; `out` gets the lines of half-years that
// have ended, Finish the open ones ended at the current bar.
class MacAttackWalk : public Resumable<MacAttackWalkState> {
public:
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
        std::vector<AttackLine>& out);
    void Finish(int32_t current, std::vector<AttackLine>& out) const;
};

} // namespace tickvane
