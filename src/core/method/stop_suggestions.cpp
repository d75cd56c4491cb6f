#include "core/method/stop_suggestions.h"

#include "core/chart/revealed_bar.h"
#include "core/data/price_series.h"
#include "core/method/sorvik_settings.h"
#include "core/trading/account_queries.h"

#include <algorithm>
#include <cmath>

namespace tickvane {

std::optional<StopSuggestion> SuggestWeeklyStops(const MethodResults& results, const PriceSeries& series)
{
    const PivotPeriodList& weeks = results.weeks;
    if (!series.hasTime || !series.methodSettings.On(SorvikSettings::WP20) || series.bars.empty()
        || weeks.completeCount < 1)
        return std::nullopt;
    const Pivot pivot = PivotOf(weeks.periods[static_cast<size_t>(weeks.completeCount - 1)]);
    const double p = pivot.p;
    const double w = pivot.w;
    if (w == 0 || !std::isfinite(w))
        return std::nullopt;
    const double c = RevealedBar(series).close; // the close as far as it is shown
    const double s = 0.2 * w;
    const double direction = c >= p ? 1 : -1;
    const auto distance = [&](double k) {
        const double level = p + k * w;
        return std::min(std::fabs(c - (level + s)), std::fabs(c - (level - s)));
    };
    // While c lies more than s + w beyond the level, every step toward it shrinks the distance by w,
    // so the walk can begin a little short of c instead of at the pivot.
    double k = std::max(0.0, std::floor((std::fabs(c - p) - s) / w) - 2) * direction;
    double nearest = distance(k);
    for (;;) {
        const double next = distance(k + direction);
        if (!(next < nearest))
            break;
        nearest = next;
        k += direction;
    }
    const double level = p + k * w;
    StopSuggestion out;
    if (c < level && c > level - s)
        out = { 1, static_cast<float>(level), static_cast<float>(level - s) };
    else if (c < level)
        out = { 0, static_cast<float>(level - s), static_cast<float>(level - 0.8 * w) };
    else if (c < level + s)
        out = { 0, static_cast<float>(level + s), static_cast<float>(level) };
    else
        out = { 1, static_cast<float>(level + 0.8 * w), static_cast<float>(level + s) };
    return out;
}

std::optional<StopSuggestion> SuggestVeruziStops(const MethodResults& results, const PriceSeries& series)
{
    if (series.hasTime || !series.methodSettings.On(SorvikSettings::Veruzi) || series.bars.empty())
        return std::nullopt;
    if (results.veruziMarks.empty())
        return StopSuggestion {};
    // The current bar as far as it is shown: its open alone while trading at the open.
    const PriceBar current = RevealedBar(series);
    const double p = current.close;
    const SignalMark& mark = results.veruziMarks.back();
    if (mark.bar < 0 || static_cast<size_t>(mark.bar) >= series.bars.size())
        return std::nullopt; // marks of another series
    const PriceBar& markBar = series.bars[static_cast<size_t>(mark.bar)];
    const PriceBar& reference = HasOpenPosition(series) ? markBar : current;
    const bool longMark = mark.type % 2 == 0; // KL marks are even, KS marks odd
    const double markValue = longMark ? markBar.low : markBar.high;
    StopSuggestion out;
    double compared = 0;
    if (markValue <= p) {
        out.first = reference.low;
        compared = markBar.low;
    } else {
        out.first = reference.high;
        compared = markBar.high;
    }
    out.second = -1;
    out.side = compared >= p ? 0 : 1;
    return out;
}

} // namespace tickvane
