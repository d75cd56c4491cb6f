#pragma once

#include "core/data/price_bar.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tickvane {

class PriceSeries;
class UiHost;

namespace export_messages {
inline constexpr const char* NoData = "No data loaded to export.";
inline constexpr const char* CannotOpen = "Unable to open export file. Is it in use by another program?";
inline constexpr const char* WriteFailed = "Unable to write the whole export file. Is the disk full?";
inline constexpr const char* DialogTitle = "Export Stock Data";
inline constexpr const char* Filter = "Text File (*.txt)";
} // namespace export_messages

// "IBM.txt" for data with times of day, "IBM-daily.txt" for daily data. A "/" in the symbol
// becomes "\" so the name stays one file name.
std::string SuggestedExportName(const std::string& symbol, bool hasTime);

enum class ExportStatus { Ok, CannotOpen, WriteFailed };

struct ExportResult {
    ExportStatus status = ExportStatus::CannotOpen;
    size_t rows = 0; // bar lines written
};

// Writes the bars as a tab-separated table the price file loader reads back: a heading, then one
// line per bar with the date (year-month-day), with times of day the twenty-four-hour time (which
// begins with a blank), open, high, low and close with six decimals, and the volume. When the
// first two bars share a time the first is left out. Times are local.
ExportResult WriteExportFile(
    const std::filesystem::path& path, const std::vector<PriceBar>& bars, bool hasTime);

// The "Export Stock Data..." command: every bar of the series, including those after `current`,
// to a text file the user chooses. UI thread.
void ExportPrices(const PriceSeries& series, UiHost& ui);

} // namespace tickvane
