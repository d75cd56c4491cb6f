#pragma once

#include "core/chart/chart_geometry.h"
#include "core/data/price_bar.h"

#include <cstdint>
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

// Daily data: the month's name at the first bar of each month. Intraday data: the date at each new
// day (every fourth day of the year only, for bars of 30 minutes or more at zoom 1), and the hour
// at each new hour, unless bars of 30 minutes or more are shown below zoom 4 or bars of 5 minutes
// or more at zoom 1; bars other than one-minute bars label even hours only; an hour label keeps
// more than 50 pixels from the one before and 10 from the last date, and midnight has none.
std::vector<DateLabel> DateStripLabels(
    std::span<const PriceBar> bars, bool intraday, int32_t barInterval, const ChartGeometry& geometry);

} // namespace tickvane
