/*
 * Copies the series' current bar and cuts it down to what has been shown: only its open, or the
 * stretch from the open to the mid-day price.
 */
#include "core/chart/revealed_bar.h"

#include "core/data/price_series.h"

#include <algorithm>

namespace tickvane {

PriceBar RevealedBar(const PriceSeries& series)
{
    PriceBar bar = series.CurrentBar();
    // Zero marks either field unset, and a revealed open takes precedence over a mid-day price.
    if (series.revealedOpen != 0) {
        bar.open = bar.high = bar.low = bar.close = series.revealedOpen;
    } else if (series.midDayPrice != 0) {
        bar.high = std::max(bar.open, series.midDayPrice);
        bar.low = std::min(bar.open, series.midDayPrice);
        bar.close = series.midDayPrice;
    }
    return bar;
}

} // namespace tickvane
