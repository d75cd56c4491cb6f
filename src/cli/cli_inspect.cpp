// tickvane-cli inspect FILE [--start DATE] [--end DATE]: loads a price file through the program's
// loader and prints what the series holds afterwards as one JSON object.

#include "cli/commands.h"
#include "cli/price_loading.h"

#include <charconv>
#include <climits>
#include <ctime>
#include <string>

namespace tickvane::cli {
namespace {

// The float as its shortest decimal text reads, so 123.45f prints as 123.45.
double ShortestDouble(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    double result = value;
    if (error == std::errc())
        std::from_chars(text, end, result);
    return result;
}

std::string LocalTimeText(int32_t time)
{
    const std::time_t t = time;
    std::tm local {};
    if (!localtime_r(&t, &local))
        return "";
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

nlohmann::json BarJson(const PriceBar& bar)
{
    return { { "time", LocalTimeText(bar.time) }, { "epoch", bar.time }, { "open", ShortestDouble(bar.open) },
        { "high", ShortestDouble(bar.high) }, { "low", ShortestDouble(bar.low) },
        { "close", ShortestDouble(bar.close) }, { "volume", bar.volume } };
}

std::string SeparatorText(char separator)
{
    return std::string(1, separator);
}

} // namespace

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

    const ColumnMap& columns = series.columns;
    nlohmann::json result = {
        { "ok", true },
        { "bars", series.bars.size() },
        { "current", series.current },
        { "last", series.last },
        { "hasTime", series.hasTime },
        { "hasVolume", series.hasVolume },
        { "noDate", series.noDate },
        { "priceOnly", series.priceOnly },
        { "barInterval", series.barInterval },
        { "columns",
            { { "date", columns.date }, { "time", columns.time }, { "open", columns.open },
                { "close", columns.close }, { "high", columns.high }, { "low", columns.low },
                { "volume", columns.volume }, { "adjClose", columns.adjClose },
                { "separator", SeparatorText(columns.separator) } } },
        { "bar0", BarJson(series.bars.front()) },
        { "barCurrent", BarJson(series.CurrentBar()) },
        { "barLast", BarJson(series.bars[static_cast<size_t>(series.last)]) },
        { "messages", host.Messages() },
    };
    PrintJson(result);
    return 0;
}

} // namespace tickvane::cli
