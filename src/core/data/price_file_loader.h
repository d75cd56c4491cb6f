#pragma once

#include "core/data/price_layout.h"
#include "core/data/price_series.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

namespace tickvane {

struct LoadRequest {
    std::string path;
    DateValue startTime = 0;
    DateValue endTime = 0;
    LoadHooks hooks;
};

// Most rows kept before the start row; older ones are dropped.
constexpr int32_t HistoryRowLimit = 31000;

// The file loader, on the thread LoadFile starts. Reads a price table (or .raw bars when the path
// ends in ".raw") and puts the bars, `current`, `last`, `barInterval`, the column layout and the
// data flags into the series. `current` is the first row at or after the start time, `last`
// the first at or after the end time (else the last row); at most HistoryRowLimit rows are kept
// before `current`. The table's layout is checked first (see CheckLayout); newest-first tables are
// placed by date and come out ascending, and rows out of time order are put in order with a
// "Warning" box. Lines shorter than 5 characters and rows without a readable date are not rows
// (when no row has one, the box names the first line); a dated row without readable prices is
// dropped.
// Reports through the series' UiHost by posting: "Error" boxes, progress repaints on whole-percent
// changes, and at the end (every path) onLoadFinished and a repaint, after `phase` = 1 and
// `loadState` = idle. On failure the series keeps its previous bars. Returns true on success.
// A stop request ends the load early without reporting anything.
bool LoadPriceFile(PriceSeries& series, const LoadRequest& request, std::stop_token stop = {});

// How LoadPriceFile reads the table of a text file; nullopt when it cannot read it at all.
std::optional<PriceLayout> ReadPriceFileLayout(const std::filesystem::path& path);

} // namespace tickvane
