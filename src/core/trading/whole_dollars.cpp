/*
 * Converts a double to a 32-bit integer, truncating toward zero, with NaN and out-of-range values
 * handled before the cast.
 */
#include "core/trading/whole_dollars.h"

#include <cmath>
#include <limits>

namespace tickvane {

int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Lowest = std::numeric_limits<int32_t>::min();
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    // Both limits are exact as doubles, so these comparisons clamp before static_cast, which would
    // be undefined outside the int32 range.
    if (value <= Lowest)
        return std::numeric_limits<int32_t>::min();
    if (value >= Highest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace tickvane
