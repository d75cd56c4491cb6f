#pragma once

#include "core/method/day_records.h"
#include "core/method/deriz.h"
#include "core/method/rovaruda_parameters.h"

#include <cstdint>
#include <vector>

namespace tickvane {

struct MarkColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const MarkColour&) const = default;
};

// A letter written over (above) or under a bar.
struct LetterMark {
    int32_t bar = -1;
    char letter = 0;
    MarkColour colour;
    bool above = false;
    bool operator==(const LetterMark&) const = default;
};

struct RovarudaResult {
    std::vector<MethodZone> zones;
    std::vector<LetterMark> marks;
    // Per instrument bar 0 … current: 1, 2 or 3 recolours the bar, -1 leaves its own colour.
    std::vector<int8_t> barColours;
};

// Tick bars needed before the signal starts.
constexpr int32_t RovarudaFirstTickBar = 1000;

// The tick index's smoothed value S and its changes against the session's ten-minute range, for
// tick bars from the 1000th to the current moment.
void FindRovaruda(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const std::vector<SorvikDay>& days,
    const RovarudaParameters& parameters, RovarudaResult& out);

} // namespace tickvane
