#include "core/method/r3_bands.h"

namespace tickvane {

void BuildR3Bands(const std::vector<PivotPeriod>& records, std::vector<PivotBand>& out)
{
    out.clear();
    // upper[j] and lower[j] come from record j − 1; the band of record j averages j − 2 … j.
    double upper[3] = {};
    double lower[3] = {};
    for (size_t j = 1; j < records.size(); ++j) {
        const Pivot pivot = PivotOf(records[j - 1]);
        upper[j % 3] = pivot.p + pivot.w;
        lower[j % 3] = pivot.p - pivot.w;
        if (j < 3)
            continue;
        const PivotPeriod& record = records[j];
        out.push_back({ static_cast<float>((upper[0] + upper[1] + upper[2]) / 3),
            static_cast<float>((lower[0] + lower[1] + lower[2]) / 3), record.firstIndex, record.lastIndex });
    }
}

} // namespace tickvane
