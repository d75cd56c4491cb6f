/*
 * Builds the JSON the price commands print for a loaded series and for the text layout the reader
 * found. Both functions only read the object passed in. Bars print their local time, the raw epoch
 * value and their prices through ShortestDouble; column separators print as one-character strings.
 */
#include "cli/series_json.h"

#include "cli/json_values.h"

#include <string>

namespace tickvane::cli {
namespace {

nlohmann::json BarJson(const PriceBar& bar)
{
    // "time" is the readable local form and "epoch" the stored value, so a reader can check one
    // against the other.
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

nlohmann::json LayoutJson(const PriceLayout& layout)
{
    return {
        { "separator", std::string(1, layout.map.separator) },
        { "heading", layout.heading },
        { "dateOrder", layout.dateOrder },
        { "date", layout.map.date },
        { "time", layout.map.time },
        { "newestFirst", layout.newestFirst },
        { "mended", layout.mended },
    };
}

} // namespace tickvane::cli
