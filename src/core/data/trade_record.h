#pragma once

#include <cstdint>

namespace tickvane {

// One trade of the session's trade list, oldest first. A position is open while the last
// record's closeTime is 0; only the last record can be open.
struct TradeRecord {
    int32_t openTime = 0; // time of the bar at which the position was opened
    int32_t closeTime = 0; // time of the closing bar; 0 while open
    int32_t openPhase = 1; // series phase at opening: 1 at the close, -1 at the open
    int32_t closePhase = 1; // series phase at closing (1 until closed)
    float openPrice = 0; // entry price (forex: including the spread)
    float closePrice = 0; // exit price, 0 while open
    int32_t quantity = 0; // shares, contracts or units; negative when short
    int32_t reserved = 0;

    bool operator==(const TradeRecord&) const = default;
};

} // namespace tickvane
