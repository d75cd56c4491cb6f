// tickvane-cli export FILE OUT: loads a price file and writes every bar as the program's export
// text file.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "core/data/price_export.h"

#include <climits>

namespace tickvane::cli {

int RunExport(Arguments args)
{
    if (args.size() != 2)
        return UsageError("usage: export FILE OUT");
    CollectingUiHost host;
    PriceSeries series(&host);
    if (!LoadPriceFileAndWait(series, host, args[0], INT32_MIN, INT32_MAX))
        return PrintFailure(host.Messages());
    const ExportResult written = WriteExportFile(args[1], series.bars, series.hasTime);
    switch (written.status) {
    case ExportStatus::Ok:
        break;
    case ExportStatus::CannotOpen:
        return PrintFailure({ export_messages::CannotOpen });
    case ExportStatus::WriteFailed:
        return PrintFailure({ export_messages::WriteFailed });
    }
    PrintJson(
        { { "ok", true }, { "bars", written.rows }, { "hasTime", series.hasTime }, { "file", args[1] } });
    return 0;
}

} // namespace tickvane::cli
