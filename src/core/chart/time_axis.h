#pragma once

#include "core/chart/chart_geometry.h"
#include "core/data/price_bar.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tickvane {

// Where the chart marks the passing of time, for bars 0 … current. Times are local.

// A vertical separator at a bar: the start of a month (daily data) or of an hour (intraday data),
// or, intraday, the start of a day, which is drawn heavier.
struct TimeSeparator {
    int32_t bar = 0;
    bool newDay = false;
    bool operator==(const TimeSeparator&) const = default;
};

// Daily data: the first bar of each month, walking left from the current bar until x < −20.
// Intraday data: every change of hour and of day over the bars from x = −20 to W + 20.
std::vector<TimeSeparator> TimeSeparators(
    std::span<const PriceBar> bars, bool intraday, const ChartGeometry& geometry);

// A text of the date strip, its left end at x.
struct DateLabel {
    int32_t x = 0;
    std::string text;
    bool operator==(const DateLabel&) const = default;
};

// The width in pixels of a text of the date strip, in the strip's font.
using TextWidth = std::function<int32_t(const std::string&)>;

// Daily data: the month's name at the first bar of each month. Intraday data: the date at each new
// day (every fourth day of the year only, for bars of 30 minutes or more at zoom 1), and the hour
// at each new hour, unless bars of 30 minutes or more are shown below zoom 4 or bars of 5 minutes
// or more at zoom 1; bars other than one-minute bars label even hours only; midnight has none.
// An hour label starts more than 50 pixels right of the hour label before it and keeps 10 pixels
// from every date, the one after it as much as the one before. With `textWidth` the texts count
// with their widths: an hour label neither touches the hour text before it nor comes within 10
// pixels of a date's text, and a date that would run past the right edge ends 2 pixels inside
// it. Without it every text counts as a point at its x.
std::vector<DateLabel> DateStripLabels(std::span<const PriceBar> bars, bool intraday, int32_t barInterval,
    const ChartGeometry& geometry, const TextWidth& textWidth = {});

} // namespace tickvane
