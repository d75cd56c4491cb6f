/*
 * Exports a loaded price series to a tab-separated text file. ExportPrices checks that there is
 * data, asks the user for a file name (suggesting one built by SuggestedExportName), and hands the
 * bars to WriteExportFile. It then turns the returned status into an error box; a successful
 * export shows nothing.
 */
#include "core/data/price_export.h"

#include "core/data/price_series.h"
#include "core/platform/ui_host.h"
#include "core/util/dates.h"

#include <algorithm>
#include <cstdio>

namespace tickvane {

std::string SuggestedExportName(const std::string& symbol, bool hasTime)
{
    // For example, "BRK/B" with times of day becomes "BRK\B.txt", and without them
    // "BRK\B-daily.txt".
    std::string name = symbol + (hasTime ? ".txt" : "-daily.txt");
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

ExportResult WriteExportFile(
    const std::filesystem::path& path, const std::vector<PriceBar>& bars, bool hasTime)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    // The default result is CannotOpen with zero rows, which ExportPrices reports as the file
    // being in use.
    if (!file)
        return {};
    bool written = std::fputs(hasTime ? "Date\tTime\tOpen\tHigh\tLow\tClose\tVolume\n"
                                      : "Date\tOpen\tHigh\tLow\tClose\tVolume\n",
                       file)
        >= 0;
    // With bars at times 100, 100, 160, writing starts at index 1, so two rows are written.
    const size_t first = bars.size() >= 2 && bars[0].time == bars[1].time ? 1 : 0;
    ExportResult result;
    // The loop stops at the first write that fails, so a full disk does not keep producing failing
    // writes for the remaining bars.
    for (size_t i = first; i < bars.size() && written; ++i) {
        const PriceBar& bar = bars[i];
        const std::string date = FormatDate(bar.time, 2);
        // The floats are widened to double, which is what %f expects.
        const double open = bar.open, high = bar.high, low = bar.low, close = bar.close;
        if (hasTime) {
            const std::string time = FormatTime(bar.time, Clock::TwentyFourHour);
            written = std::fprintf(file, "%s\t%s\t%f\t%f\t%f\t%f\t%d\n", date.c_str(), time.c_str(), open,
                          high, low, close, bar.volume)
                >= 0;
        } else {
            written = std::fprintf(
                          file, "%s\t%f\t%f\t%f\t%f\t%d\n", date.c_str(), open, high, low, close, bar.volume)
                >= 0;
        }
    }
    // A failed write (a full disk) must not pass for a finished export.
    written = std::fclose(file) == 0 && written;
    // fclose is called before `written` is tested, so the file is closed even after a failed
    // write.
    result.status = written ? ExportStatus::Ok : ExportStatus::WriteFailed;
    // With 10 bars and a duplicated first time this gives 9; after any failure the count is 0.
    result.rows = written ? bars.size() - first : 0;
    return result;
}

void ExportPrices(const PriceSeries& series, UiHost& ui)
{
    if (series.symbol.empty() || series.bars.empty()) {
        ui.MessageBox("Error", export_messages::NoData, UiHost::BoxKind::Error);
        return;
    }
    const std::optional<std::string> path = ui.ChooseSaveFile(export_messages::DialogTitle,
        SuggestedExportName(series.symbol, series.hasTime), export_messages::Filter);
    // An empty optional means the user cancelled the dialog, so nothing is written and nothing is
    // shown.
    if (!path)
        return;
    switch (WriteExportFile(*path, series.bars, series.hasTime).status) {
    case ExportStatus::Ok:
        break;
    case ExportStatus::CannotOpen:
        ui.MessageBox("Error", export_messages::CannotOpen, UiHost::BoxKind::Error);
        break;
    case ExportStatus::WriteFailed:
        ui.MessageBox("Error", export_messages::WriteFailed, UiHost::BoxKind::Error);
        break;
    }
}

} // namespace tickvane
