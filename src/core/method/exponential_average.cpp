/*
 * Exponential average of a list: n = 9 gives α = 0.2, so after out[0] = in[0] each step keeps 80 %
 * of the previous float.
 */
#include "core/method/exponential_average.h"

#include <cstddef>

namespace tickvane {

void ExponentialAverage(const std::vector<float>& in, int n, std::vector<float>& out)
{
    out.clear();
    if (in.size() < 3)
        return;
    const double alpha = 2.0 / (n + 1);
    out.resize(in.size());
    out[0] = in[0];
    for (size_t k = 1; k < in.size(); ++k)
        out[k] = static_cast<float>(in[k] * alpha + out[k - 1] * (1 - alpha));
}

} // namespace tickvane
