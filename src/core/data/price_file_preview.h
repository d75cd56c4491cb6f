#pragma once

#include "core/data/price_series.h"

#include <filesystem>

namespace tickvane {

struct PreviewResult {
    bool ok = false; // at least one data row was read
    DateValue firstDate = 0;
    DateValue lastDate = 0;
};

// The date range of a price table before it is loaded: the earlier and the later of the first and
// the last data row. Sets the series' hasTime, noDate and priceOnly as a load would. UI thread:
// "Error" boxes are shown at once through the series' UiHost. Reads the head and the tail of the
// file only, however long it is.
PreviewResult PreviewPriceFile(const std::filesystem::path& path, PriceSeries& series);

} // namespace tickvane
