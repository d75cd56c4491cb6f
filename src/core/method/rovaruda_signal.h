#pragma once

#include "core/chart/indicator_list.h"
#include "core/method/bar_walk.h"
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

// The tick index's highs and lows and their smoothed middle S, kept from one recomputation to the
// next; only the tick bars from `settled` on are taken in again (0: all of them).
struct RovarudaAverages {
    std::vector<float> highs;
    std::vector<float> lows;
    IndicatorList highAverage;
    IndicatorList lowAverage;
    IndicatorList smooth;

    void Update(const std::vector<PriceBar>& ticks, int32_t count, int32_t settled);
};

struct RovarudaInputs {
    const std::vector<PriceBar>& bars;
    const BarCalendar& calendar;
    const std::vector<PriceBar>& ticks;
    const TickIndexPairing& pairing;
    const std::vector<SorvikDay>& days; // up to the current bar, the running session last
    const RovarudaParameters& parameters;
    const RovarudaAverages& averages;
};

struct RovarudaWalkState {
    int32_t next = 0; // the next tick bar to walk
    int32_t hint = 0;
    bool zoneOpen = false;
    MethodZone zone;
};

// FindRovaruda kept up to date after a step: the tick bars whose instrument bars lie before the
// running session are walked once (their sessions no longer change), those of the running session
// at every recomputation, since its ten-minute range may still be forming. `settledTicks`: the tick
// bars that are complete (the current moment's may be shown only in part).
class RovarudaWalk {
public:
    void Update(const RovarudaInputs& in, int32_t current, int32_t settledTicks, RovarudaResult& out);
    void Restart();

private:
    void Add(const RovarudaInputs& in, int32_t k, RovarudaResult& out);
    void StartZone(int32_t bar, int32_t side);
    void EndZone(int32_t bar, RovarudaResult& out);

    RovarudaWalkState state;
    RovarudaWalkState marked;
    size_t markedZones = 0;
    size_t markedMarks = 0;
    int32_t markedColours = 0; // bars from here on are coloured afresh
};

// The tick index's smoothed value S and its changes against the session's ten-minute range, for
// tick bars from the 1000th to the current moment.
void FindRovaruda(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const std::vector<SorvikDay>& days,
    const RovarudaParameters& parameters, RovarudaResult& out);

} // namespace tickvane
