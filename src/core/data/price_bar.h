#pragma once

#include <cstdint>

namespace tickvane {

// One bar of a price history. `time` is a local date value (seconds since 1970-01-01, see
// core/util/dates.h); daily bars sit at local midnight unless their file gave a time of day.
// Prices are single precision; arithmetic on them is done in double and stored back.
// Low comes before high in memory; the .raw file stores high first.
struct PriceBar {
    int32_t time = 0;
    float open = 0;
    float low = 0;
    float high = 0;
    float close = 0;
    int32_t volume = 0;

    bool operator==(const PriceBar&) const = default;
};

static_assert(sizeof(PriceBar) == 24, "bars are 24 bytes: the bench's memory budget counts on it");

} // namespace tickvane
