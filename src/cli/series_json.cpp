#include "cli/series_json.h"

#include <charconv>
#include <cstdio>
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

} // namespace

nlohmann::json SeriesJson(const PriceSeries& series)
{
    const ColumnMap& columns = series.columns;
    return {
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
                { "separator", std::string(1, columns.separator) } } },
        { "bar0", BarJson(series.bars.front()) },
        { "barCurrent", BarJson(series.CurrentBar()) },
        { "barLast", BarJson(series.bars[static_cast<size_t>(series.last)]) },
    };
}

} // namespace tickvane::cli
