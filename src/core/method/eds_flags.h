#pragma once

#include "core/method/day_records.h"

#include <vector>

namespace tickvane {

// An end-of-day flag at a session's pre-close bar: "L" when the session's pre-close value lifted
// all three of its averages, "S" when it lowered all three.
struct EdsFlag {
    int32_t day = -1; // index of the day record
    int32_t bar = -1; // that record's pre-close bar
    bool isLong = false;
    bool operator==(const EdsFlag&) const = default;
};

// With more than 20 records and more than 20 pre-close values v = (preCloseHigh + preCloseLow +
// preCloseClose) / 3, the 5-, 10- and 20-value simple averages of v are compared with their
// values one record earlier.
void FindEdsFlags(const std::vector<SorvikDay>& days, std::vector<EdsFlag>& out);

} // namespace tickvane
