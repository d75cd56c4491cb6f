#pragma once

#include <cstdint>

namespace tickvane {

// Money and counts are signed 32-bit whole numbers: a figure formed in double precision is
// truncated toward zero, and one beyond the 32-bit range (or not a number) is held at the nearest
// end of it (0 for not a number) instead of wrapping.
int32_t TruncateToInt32(double value);

} // namespace tickvane
