#pragma once

#include "core/data/price_bar.h"
#include "core/util/dates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tickvane {

// The chart is always given this many bars of history before the first tradable bar.
constexpr int32_t HistoryBarsBeforeStart = 8;

enum class OpenAtEnd { No, Yes };

// Where a downloaded session begins, stands and ends.
struct SessionPlacement {
    int32_t first = 0;
    int32_t current = 0;
    int32_t last = 0;
    bool startMoved = false; // the chosen start lay before the ninth bar
    DateValue movedTo = 0; // the date the start was moved to
    DateValue end = 0; // the end date, moved on by as much as the start was; 0 = none
};

// Places a session on ascending bars (at least one). A start before the ninth bar moves to it,
// and a set end date moves by the same amount; a shorter history starts at its last bar.
// Otherwise the session starts at the first bar on or after the start (the last bar when none
// is). It ends at the first bar from the start on that is on or after the end date, else at the
// last bar. With OpenAtEnd all three positions are the last bar.
SessionPlacement PlaceSession(
    const std::vector<PriceBar>& bars, DateValue start, DateValue end, OpenAtEnd openAtEnd);

// The "Warning" box text for a start moved to `movedTo`.
std::string MovedStartWarning(DateValue movedTo);
inline constexpr const char* MovedStartCaption = "Warning";

} // namespace tickvane
