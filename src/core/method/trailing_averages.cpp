/*
 * Builds two float series over the whole price history: a simple average of closes over the last n
 * bars, and an exponential average of any float list; each call refills the caller's vector.
 */
#include "core/method/trailing_averages.h"

#include <cstddef>

namespace tickvane {

void TrailingSimpleAverage(const std::vector<PriceBar>& bars, int32_t last, int n, std::vector<float>& out)
{
    out.assign(static_cast<size_t>(last < 0 ? 0 : last + 1), 0.0f);
    if (n <= 0 || last < n)
        return;
    double sum = 0;
    // A running sum: each bar adds its close and, from bar n on, drops the close n bars back, so
    // with n = 3 the value at bar 5 is the mean of bars 3, 4 and 5.
    for (int32_t b = 0; b <= last; ++b) {
        sum += bars[static_cast<size_t>(b)].close;
        if (b >= n)
            sum -= bars[static_cast<size_t>(b - n)].close;
        if (b >= n)
            out[static_cast<size_t>(b)] = static_cast<float>(sum / n);
    }
}

void ExponentialAverage(const std::vector<float>& in, int n, std::vector<float>& out)
{
    out.clear();
    if (in.size() < 3)
        return;
    // With n = 9, α = 0.2: each entry is 0.2 of its input plus 0.8 of the previous entry.
    const double alpha = 2.0 / (n + 1);
    out.resize(in.size());
    out[0] = in[0];
    for (size_t k = 1; k < in.size(); ++k)
        out[k] = static_cast<float>(in[k] * alpha + out[k - 1] * (1 - alpha));
}

} // namespace tickvane
