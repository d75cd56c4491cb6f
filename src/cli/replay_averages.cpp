/*
 * Gives the alerts simple moving averages of closes for replayed sessions without a chart.
 * Recalculate reads the three periods and the current bar from the settings each time and keeps at
 * most two means per period. Averages pairs each list with its period.
 */
#include "cli/replay_averages.h"

namespace tickvane::cli {
namespace {

// Mean of the n closes of bars b − n + 1 … b.
float Mean(const std::vector<PriceBar>& bars, int32_t b, int32_t n)
{
    // Summed in double and stored as float, like the chart's averages.
    double sum = 0;
    for (int32_t i = b - n + 1; i <= b; ++i)
        sum += bars[static_cast<size_t>(i)].close;
    return static_cast<float>(sum / n);
}

} // namespace

ReplayAverages::ReplayAverages(const SettingsStore& settings)
    : settings(settings)
{
}

void ReplayAverages::Recalculate()
{
    const PriceSeries& series = settings.series;
    periods = { settings.avg1, settings.avg2, settings.avg3 };
    const int32_t c = series.current;
    for (size_t k = 0; k < tails.size(); ++k) {
        std::vector<float>& tail = tails[k];
        tail.clear();
        const int32_t n = periods[k];
        // The list counts c − n entries, for bars n … c − 1.
        const int32_t counted = c - n;
        // For example n = 3 and c = 5 give counted = 2, so the tail holds the means of bars 1…3
        // and 2…4; with c = 4 only the mean of bars 1…3 is kept.
        if (n <= 0 || counted <= 0 || static_cast<size_t>(c) >= series.bars.size())
            continue;
        if (counted >= 2)
            tail.push_back(Mean(series.bars, c - 2, n));
        tail.push_back(Mean(series.bars, c - 1, n));
    }
}

MovingAverages ReplayAverages::Averages() const
{
    MovingAverages result;
    for (size_t k = 0; k < tails.size(); ++k)
        result[k] = { tails[k], periods[k] };
    return result;
}

} // namespace tickvane::cli
