/*
 * Adapts ChartIndicators to the IndicatorSource interface. Recalculate recomputes every list from
 * the store, with the view limits when a provider is set. It then copies out the last counted
 * values and the period of each of the three moving averages, so Averages answers from those
 * copies without reading the lists.
 */
#include "core/chart/chart_indicator_source.h"

#include "core/trading/settings_store.h"

#include <algorithm>

namespace tickvane {

ChartIndicatorSource::ChartIndicatorSource(
    const SettingsStore& settings, ChartIndicators& indicators, ViewProvider view)
    : settings(settings)
    , indicators(indicators)
    , view(std::move(view))
{
}

void ChartIndicatorSource::Recalculate()
{
    indicators.RecalculateIndicators(settings, view ? view() : std::nullopt);
    const IndicatorResults& results = indicators.Results();
    for (size_t k = 0; k < tails.size(); ++k) {
        const MovingAverage& average = results.ma[k];
        periods[k] = average.period;
        tails[k].clear();
        const std::span<const IndicatorPoint> counted = average.list.Counted();
        // Starting at size − min(size, 2) copies what a list with one entry or none has, without
        // unsigned underflow.
        for (size_t e = counted.size() - std::min<size_t>(counted.size(), 2); e < counted.size(); ++e)
            tails[k].push_back(counted[e].value);
    }
}

MovingAverages ChartIndicatorSource::Averages() const
{
    MovingAverages result;
    for (size_t k = 0; k < tails.size(); ++k)
        result[k] = { tails[k], periods[k] };
    return result;
}

} // namespace tickvane
