#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tickvane {

// The bars of one week, month or quarter, or of one session or bar for the R3 bands.
struct PivotPeriod {
    float low = 0;
    float high = 0;
    float close = 0;
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    bool operator==(const PivotPeriod&) const = default;
};

struct PivotPeriodList {
    std::vector<PivotPeriod> periods;
    // Periods that have ended; the running one, when kept, follows them.
    int32_t completeCount = 0;
    bool operator==(const PivotPeriodList&) const = default;
};

enum class PeriodKind {
    Week, // weeks from Sunday, for intraday data
    Month,
    Quarter,
};

// The periods of bars 0 … current: a new one starts at a new week, month or quarter; the running
// period at the end is kept when it spans more than one bar.
void BuildPivotPeriods(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    PeriodKind kind, PivotPeriodList& out);

struct PivotPeriodWalkState {
    PivotPeriod period; // the running one
};

// The walk behind BuildPivotPeriods, one bar at a time: Add takes bar i in, Finish writes the
// periods that have ended and the running one into `out`. `ended` holds the periods that have ended.
class PivotPeriodWalk : public Resumable<PivotPeriodWalkState> {
public:
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i, PeriodKind kind,
        std::vector<PivotPeriod>& ended);
    void Finish(const std::vector<PivotPeriod>& ended, PivotPeriodList& out) const;
};

// The pivot of a period: p = (high + low + close) / 3 and its width w = |p − (high + close) / 2|.
struct Pivot {
    double p = 0;
    double w = 0;
};
Pivot PivotOf(const PivotPeriod& period);

// One line of a pivot ladder: the level P + step·w (step below 0 under the pivot), or one of its two
// side lines at ± 0.2·w.
struct LadderLine {
    double price = 0;
    int32_t step = 0;
    bool side = false;
    bool operator==(const LadderLine&) const = default;
};

// Ladders narrower than this are not drawn.
constexpr double MinimumLadderWidth = 0.00001;
// A bound on the levels of one ladder on each side of its pivot: a week whose pivot width is a tiny
// fraction of the visible range would otherwise give lines far closer than a pixel by the million.
constexpr int32_t MaximumLadderSteps = 2000;

// The ladder of `pivot` within the price pane [bottom, top]: levels P + k·w for k = 0, 1, … while
// not above the top and P − k·w for k = 1, 2, … while not below the bottom, each followed by its
// two side lines. Levels whose lines all lie outside the pane are left out. Empty when w is below
// `minimumWidth`.
std::vector<LadderLine> PivotLadder(
    const Pivot& pivot, double top, double bottom, double minimumWidth = MinimumLadderWidth);

} // namespace tickvane
