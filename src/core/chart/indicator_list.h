#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace tickvane {

// One computed value. Only the simple average fills `bar` (the bar its window ends on); every
// other list is indexed by bar directly. A value that does not exist (RSI over a flat stretch, DMI
// without any range, a band before its first full window) is NaN and is never drawn.
struct IndicatorPoint {
    float value = 0;
    int32_t bar = -1;

    bool operator==(const IndicatorPoint&) const = default;
};

inline constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();

inline bool HasValue(float value)
{
    return !std::isnan(value);
}

// A result list: `count` counted entries that the chart and the alerts read, in `points`, which
// always holds one slot more than the count (the simple average writes its current-bar value
// there). Emptying a list sets the count to 0 and keeps the points, so entries that a view-limited
// pass does not reach keep what they held.
struct IndicatorList {
    std::vector<IndicatorPoint> points;
    int32_t count = 0;

    std::span<const IndicatorPoint> Counted() const { return { points.data(), static_cast<size_t>(count) }; }
    bool Empty() const { return count == 0; }
    const IndicatorPoint& operator[](int32_t entry) const { return points[static_cast<size_t>(entry)]; }
    IndicatorPoint& operator[](int32_t entry) { return points[static_cast<size_t>(entry)]; }
    // count = n with room for one more entry; points added are default points.
    void SetSize(int32_t n)
    {
        points.resize(static_cast<size_t>(n) + 1);
        count = n;
    }
    void MakeEmpty() { count = 0; }
    // Forgets every held value as well.
    void Reset()
    {
        points.clear();
        count = 0;
    }
};

// A swing high (isHigh 1) at a bar's high or a swing low (isHigh 0) at its low.
struct SwingPoint {
    float price = 0;
    int32_t isHigh = 0;
    int32_t bar = 0;

    bool operator==(const SwingPoint&) const = default;
};

} // namespace tickvane
