// tickvane-cli inspect FILE [--start DATE] [--end DATE]: loads a price file through the program's
// loader and prints what the series holds afterwards as one JSON object.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "cli/series_json.h"
#include "core/data/price_file_loader.h"

#include <climits>
#include <string>

namespace tickvane::cli {

int RunInspect(Arguments args)
{
    std::optional<std::string> file;
    DateValue start = INT32_MIN;
    DateValue end = INT32_MAX;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "--start" || word == "--end") {
            if (i + 1 == args.size())
                return UsageError("inspect: --start and --end need a date");
            const std::optional<DateValue> date = ParseCommandLineDate(args[++i]);
            if (!date)
                return UsageError("inspect: cannot read the date " + std::string(args[i]));
            (word == "--start" ? start : end) = *date;
        } else if (!file && !word.starts_with("--")) {
            file = std::string(word);
        } else {
            return UsageError("usage: inspect FILE [--start DATE] [--end DATE]");
        }
    }
    if (!file)
        return UsageError("usage: inspect FILE [--start DATE] [--end DATE]");

    CollectingUiHost host;
    PriceSeries series(&host);
    const bool ok = LoadPriceFileAndWait(series, host, *file, start, end);
    if (!ok)
        return PrintFailure(host.Messages());

    nlohmann::json result = SeriesJson(series);
    // A .raw file has no layout to tell.
    const std::optional<PriceLayout> layout
        = file->ends_with(".raw") ? std::nullopt : ReadPriceFileLayout(*file);
    result["layout"] = layout ? LayoutJson(*layout) : nlohmann::json(nullptr);
    result["messages"] = host.Messages();
    PrintJson(result);
    return 0;
}

} // namespace tickvane::cli
