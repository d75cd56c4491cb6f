#pragma once

#include <cstdint>

namespace tickvane {

// A line the user drew on the chart, anchored to bar times so that it survives scrolling and
// zooming. Kept in the chart state's list, in drawing order; the alerts read it.
struct TrendLine {
    enum Kind : int32_t { AnyAngle = 0, Horizontal = 1, Vertical = 2 };

    int32_t time1 = 0; // time of the first anchor bar
    int32_t time2 = 0; // time of the second anchor bar
    float price1 = 0;
    float price2 = 0;
    int32_t reserved = 0;
    int32_t kind = AnyAngle;
    double slope = 0; // price change per second from the first anchor; 0 for horizontal and vertical

    bool operator==(const TrendLine&) const = default;
};

static_assert(sizeof(TrendLine) == 32, "a trend line record is 32 bytes");

// What a line's value is where it has none: at or before its first anchor.
inline constexpr double NoTrendValue = -100;

// The line's price at time t: price1 + (price2 − price1)·(t − time1)/(time2 − time1) right of the
// first anchor, else NoTrendValue (also for a line whose anchors share one time).
double TrendLineValue(const TrendLine& line, int32_t t);

} // namespace tickvane
