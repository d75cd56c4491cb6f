/*
 * Builds the R3 bands. R3Walk keeps the last three pivots' P + w and P − w in rings indexed by j %
 * 3. Each record from j = 3 on gets the average of the three as its band.
 */
#include "core/method/r3_bands.h"

namespace tickvane {

void R3Walk::Add(const PivotPeriod& before, const PivotPeriod& record, size_t j, std::vector<PivotBand>& out)
{
    if (j < 1)
        return;
    const Pivot pivot = PivotOf(before);
    // Record 1 fills slot 1 from record 0, record 2 fills slot 2, and record 3 fills slot 0. All
    // three slots are then set, which is why bands start at j 3.
    state.upper[j % 3] = pivot.p + pivot.w;
    state.lower[j % 3] = pivot.p - pivot.w;
    if (j < 3)
        return;
    const double* upper = state.upper;
    const double* lower = state.lower;
    out.push_back({ static_cast<float>((upper[0] + upper[1] + upper[2]) / 3),
        static_cast<float>((lower[0] + lower[1] + lower[2]) / 3), record.firstIndex, record.lastIndex });
}

void BuildR3Bands(const std::vector<PivotPeriod>& records, std::vector<PivotBand>& out)
{
    out.clear();
    R3Walk walk;
    for (size_t j = 1; j < records.size(); ++j)
        walk.Add(records[j - 1], records[j], j, out);
}

} // namespace tickvane
