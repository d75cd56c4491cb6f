// tickvane-cli indicators FILE --start DATE [--steps N] [--set Name=Value]…: loads a price file,
// begins at the start bar, steps N bars, recomputes the chart's indicators and prints every
// non-empty list as one JSON object.

#include "cli/commands.h"
#include "cli/json_values.h"
#include "cli/price_loading.h"
#include "core/chart/chart_indicators.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

namespace tickvane::cli {
namespace {

constexpr const char* Usage = "usage: indicators FILE --start DATE [--steps N] [--set Name=Value]...";

nlohmann::json Values(const IndicatorList& list)
{
    nlohmann::json values = nlohmann::json::array();
    for (const IndicatorPoint& point : list.Counted()) {
        if (HasValue(point.value))
            values.push_back(ShortestDouble(point.value));
        else
            values.push_back(nullptr);
    }
    return values;
}

nlohmann::json ResultsJson(const IndicatorResults& r, int32_t current)
{
    nlohmann::json out = { { "ok", true }, { "current", current } };
    const std::pair<const char*, const IndicatorList*> lists[]
        = { { "ma1", &r.ma[0].list }, { "ma2", &r.ma[1].list }, { "ma3", &r.ma[2].list }, { "macd", &r.macd },
              { "macdSignal", &r.macdSignal }, { "macdHist", &r.macdHist }, { "bollUpper", &r.bollUpper },
              { "bollMiddle", &r.bollMiddle }, { "bollLower", &r.bollLower }, { "keltUpper", &r.keltUpper },
              { "keltCentre", &r.keltCentre }, { "keltLower", &r.keltLower }, { "rsi", &r.rsi },
              { "plusDI", &r.plusDI }, { "minusDI", &r.minusDI }, { "adx", &r.adx }, { "stoK", &r.stoRawK },
              { "stoSlowK", &r.stoSlowK }, { "stoD", &r.stoD } };
    for (const auto& [name, list] : lists) {
        if (!list->Empty())
            out[name] = Values(*list);
    }
    if (!r.swings.empty()) {
        nlohmann::json swings = nlohmann::json::array();
        for (const SwingPoint& swing : r.swings)
            swings.push_back({ { "price", ShortestDouble(swing.price) }, { "isHigh", swing.isHigh },
                { "bar", swing.bar } });
        out["swings"] = swings;
    }
    return out;
}

std::optional<int32_t> ReadCount(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

int RunIndicators(Arguments args)
{
    std::optional<std::string> file;
    std::optional<DateValue> start;
    int32_t steps = 0;
    IndicatorSettings settings;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--start") {
            if (!hasValue)
                return UsageError("indicators: --start needs a date");
            start = ParseCommandLineDate(args[++i]);
            if (!start)
                return UsageError("indicators: cannot read the date " + std::string(args[i]));
        } else if (word == "--steps") {
            const std::optional<int32_t> count = hasValue ? ReadCount(args[++i]) : std::nullopt;
            if (!count)
                return UsageError("indicators: --steps needs a whole number of 0 or more");
            steps = *count;
        } else if (word == "--set") {
            if (!hasValue)
                return UsageError("indicators: --set needs Name=Value");
            const std::string_view assignment = args[++i];
            const size_t equals = assignment.find('=');
            if (equals == std::string_view::npos)
                return UsageError("indicators: --set needs Name=Value, not " + std::string(assignment));
            const std::string name(assignment.substr(0, equals));
            switch (settings.Set(name, assignment.substr(equals + 1))) {
            case IndicatorSettings::SetResult::Ok:
                break;
            case IndicatorSettings::SetResult::UnknownName:
                return UsageError("indicators: no indicator setting is called " + name);
            case IndicatorSettings::SetResult::BadValue:
                return UsageError("indicators: cannot read the value of " + name);
            }
        } else if (!file && !word.starts_with("--")) {
            file = std::string(word);
        } else {
            return UsageError(Usage);
        }
    }
    if (!file || !start)
        return UsageError(Usage);

    CollectingUiHost host;
    PriceSeries series(&host);
    if (!LoadPriceFileAndWait(series, host, *file, *start, INT32_MAX))
        return PrintFailure(host.Messages());

    // The loader puts the current bar on the start bar; each step moves it one bar on, never past
    // the session's last bar.
    series.current
        = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(series.current) + steps, series.last));
    ChartIndicators indicators;
    indicators.RecalculateIndicators(series, settings);
    PrintJson(ResultsJson(indicators.Results(), series.current));
    return 0;
}

} // namespace tickvane::cli
