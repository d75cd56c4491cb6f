#pragma once

#include "core/data/column_map.h"
#include "core/data/price_bar.h"

#include <string_view>
#include <vector>

namespace tickvane {

class DebugLog;
class UiHost;

// Reads a downloaded price table held in memory, newest row first, into `target` in ascending
// order (a table that is already oldest first stays ascending). The heading decides the columns;
// pieces between line ends shorter than 2 characters and rows without a date or prices are
// skipped. Called on a download worker: the "Error" box for a text without any line end is
// posted to the UiHost. Writes its progress lines to `log` when given. False when the text has
// no line end. `columns`, when given, receives the layout read from the heading.
bool ParsePriceText(std::string_view text, std::vector<PriceBar>& target, UiHost* ui, DebugLog* log,
    ColumnMap* columns = nullptr);

} // namespace tickvane
