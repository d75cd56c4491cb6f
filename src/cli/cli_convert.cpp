// tickvane-cli convert FILE OUT.raw: loads a price file and writes its bars as a .raw file that
// loads back to the same bars on this computer.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "core/data/raw_file.h"

#include <climits>

namespace tickvane::cli {

int RunConvert(Arguments args)
{
    if (args.size() != 2 || !std::string_view(args[1]).ends_with(".raw"))
        return UsageError("usage: convert FILE OUT.raw");
    CollectingUiHost host;
    PriceSeries series(&host);
    if (!LoadPriceFileAndWait(series, host, args[0], INT32_MIN, INT32_MAX))
        return PrintFailure(host.Messages());
    if (!WriteRawFile(args[1], series.bars))
        return PrintFailure({ "Unable to write " + std::string(args[1]) + "." });
    PrintJson({ { "ok", true }, { "bars", series.bars.size() }, { "file", args[1] } });
    return 0;
}

} // namespace tickvane::cli
