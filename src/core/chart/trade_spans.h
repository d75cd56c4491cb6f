#pragma once

#include "core/data/price_series.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tickvane {

// One trade of the session as the chart shows it: where it began and ended, whether it gained,
// and by how much. An open trade ends at the current bar at the current price.
struct TradeSpan {
    int32_t entryBar = -1;
    int32_t exitBar = -1;
    // The end lies right of its bar's close tick (by the right tick and a pixel) rather than on it.
    bool entryShifted = false;
    bool exitShifted = false;
    // Markers: the end sits right of its bar when the trade was made at the bar's open.
    bool entryAtOpen = false;
    bool exitAtOpen = false;
    float entryPrice = 0;
    float exitPrice = 0;
    int32_t quantity = 0;
    bool open = false;
    bool gains = false; // long: exit ≥ entry; short: exit ≤ entry
    double gainPercent = 0; // (exit − entry)·100/entry, negated for a short trade

    bool operator==(const TradeSpan&) const = default;
};

// The trades whose entry bar is one of bars 0 … current. An end made while the bar was complete
// (at its close), or any end while candlesticks are shown, is shifted.
std::vector<TradeSpan> TradeSpans(const PriceSeries& series, bool candlesticks);

// "+%.2f%%" for a gain of 0 or more, else "%.2f%%".
std::string GainLabelText(double gainPercent);

// The trade markers' texts: "BOUGHT", "SHORTED", "SOLD", "COVERED", each followed by a blank and the price
// with `decimals` places.
std::string EntryMarkerText(const TradeSpan& span, int decimals);
std::string ExitMarkerText(const TradeSpan& span, int decimals);

} // namespace tickvane
