#pragma once

#include "core/method/bar_walk.h"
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

struct R3WalkState {
    // upper[j % 3] and lower[j % 3] come from record j − 1.
    double upper[3] = {};
    double lower[3] = {};
};

// BuildR3Bands one record at a time: Add takes record j (records before it are in `records`
// already; the band of record j reads only the three before it).
class R3Walk : public Resumable<R3WalkState> {
public:
    void Add(const PivotPeriod& before, const PivotPeriod& record, size_t j, std::vector<PivotBand>& out);
};

// The daily records: one per bar.
inline PivotPeriod DailyRecord(const PriceBar& bar, int32_t i)
{
    return { bar.low, bar.high, bar.close, i, i };
}

} // namespace tickvane
