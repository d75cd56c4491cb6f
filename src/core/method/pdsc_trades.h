#pragma once

#include "core/method/day_records.h"

#include <vector>

namespace tickvane {

// A futures trade toward the previous session's close, taken 8 minutes into the session.
struct PdscTrade {
    int32_t bar = -1;
    float close = 0; // that bar's close
    float target = 0;
    bool operator==(const PdscTrade&) const = default;
};

// For each session, the bar exactly 8 minutes after the session start: when PDSC > 0 and the close
// lies more than 16 ticks from it, a trade toward PDSC ± 12 ticks.
void FindPdscTrades(const std::vector<SorvikDay>& days, const std::vector<PriceBar>& bars,
    const BarCalendar& calendar, const SessionWindow& window, float tickSize, std::vector<PdscTrade>& out);

// The same kept up to date after a step: the trades of the records before `settledDays` are kept,
// those of the later records found again; afterwards every record but the last counts as settled
// (a record other than the last never changes again). `settledDays` 0 finds every trade.
void UpdatePdscTrades(const std::vector<SorvikDay>& days, const std::vector<PriceBar>& bars,
    const BarCalendar& calendar, const SessionWindow& window, float tickSize, size_t& settledDays,
    std::vector<PdscTrade>& out);

} // namespace tickvane
