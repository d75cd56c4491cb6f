#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"
#include "core/method/session_window.h"

#include <vector>

namespace tickvane {

// A double top (upper) or double bottom (lower) held for 18 bars from the bar that confirmed it;
// the absent side is -1.
struct Wall {
    float upper = -1;
    float lower = -1;
    int32_t firstIndex = -1;
    int32_t lastIndex = -1; // firstIndex + 18
    bool operator==(const Wall&) const = default;
};

constexpr int32_t WallLength = 18;

struct WallWalkState {
    float highs[3] = {}; // the window's latest three bars, newest first
    float lows[3] = {};
    int held = 0;
};

// The walk behind FindWalls, one bar at a time.
class WallWalk : public Resumable<WallWalkState> {
public:
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
        const SessionWindow& window, std::vector<Wall>& out);
};

// Walls of bars 3 … current inside the session window; the three bars compared with a bar are
// the window's bars just before it, and a bar outside the window starts the count again.
void FindWalls(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<Wall>& out);

} // namespace tickvane
