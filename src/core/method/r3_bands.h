#pragma once

#include "core/method/pivot_periods.h"

#include <vector>

namespace tickvane {

// The central pivot band of one session (intraday) or one bar (daily): the 3-record simple average
// of P + w and of P − w, each taken from the record before.
struct PivotBand {
    float upper = -1;
    float lower = -1;
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    bool operator==(const PivotBand&) const = default;
};

// One band for each record from the fourth on (the first record with three earlier pivots to
// average), spanning that record's bars.
void BuildR3Bands(const std::vector<PivotPeriod>& records, std::vector<PivotBand>& out);

} // namespace tickvane
