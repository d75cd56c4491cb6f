/*
 * Builds end-of-day flags from the session records. Only records that have a pre-close bar give a
 * value, and `owners` maps each value back to its record. From the 21st value on, the 5-, 10- and
 * 20-value means ending at that value are compared with the means ending one value earlier. The
 * flag is long when all three rose and short when all three fell.
 */
#include "core/method/eds_flags.h"

namespace tickvane {

namespace {

// Mean of values[end − n + 1 … end], stored as float like the chart's averages.
float MeanEndingAt(const std::vector<double>& values, size_t end, size_t n)
{
    double sum = 0;
    // This needs end + 1 ≥ n. The caller's smallest case, j − 1 = 19 with n = 20, starts at 0.
    for (size_t k = end + 1 - n; k <= end; ++k)
        sum += values[k];
    return static_cast<float>(sum / static_cast<double>(n));
}

} // namespace

void FindEdsFlags(const std::vector<SorvikDay>& days, std::vector<EdsFlag>& out)
{
    out.clear();
    if (days.size() <= 20)
        return;
    std::vector<double> values;
    std::vector<int32_t> owners;
    for (size_t r = 0; r < days.size(); ++r) {
        const SorvikDay& day = days[r];
        // Skipped records leave no gap, so the averages run over consecutive pre-close values, not
        // consecutive records.
        if (day.preCloseIndex < 0)
            continue;
        values.push_back((static_cast<double>(day.preCloseHigh) + day.preCloseLow + day.preCloseClose) / 3);
        owners.push_back(static_cast<int32_t>(r));
    }
    if (values.size() <= 20)
        return;
    for (size_t j = 20; j < values.size(); ++j) {
        int rose = 0;
        int fell = 0;
        for (size_t n : { 5, 10, 20 }) {
            const float now = MeanEndingAt(values, j, n);
            const float before = MeanEndingAt(values, j - 1, n);
            // The means are compared after rounding to float, and an equal pair counts as neither
            // rising nor falling.
            rose += now > before;
            fell += now < before;
        }
        if (rose == 3 || fell == 3) {
            const int32_t r = owners[j];
            out.push_back({ r, days[static_cast<size_t>(r)].preCloseIndex, rose == 3 });
        }
    }
}

} // namespace tickvane
