/*
 * Splits bars into weeks, months or quarters and derives pivot ladders from them. PivotPeriodWalk
 * carries the running period in its resumable state. Add closes that period into `ended` at a
 * calendar boundary and extends it otherwise. Finish copies the ended periods into the list and
 * appends the running one. BuildPivotPeriods drives the walk, passing out.periods itself as
 * `ended`.
 */
#include "core/method/pivot_periods.h"

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

bool StartsNewPeriod(const BarTime& previous, const BarTime& bar, PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Week:
        return StartsNewWeek(previous, bar, WeekStart::Sunday);
    case PeriodKind::Month:
        return bar.month != previous.month || bar.year != previous.year;
    // For example, March gives (3 − 1) / 3 = 0 and April gives 1, so April opens a new quarter.
    case PeriodKind::Quarter:
        // Months counted from 0 so that the quarters are January to March, April to June, …
        return (bar.month - 1) / 3 != (previous.month - 1) / 3 || bar.year != previous.year;
    }
    return false;
}

} // namespace

void PivotPeriodWalk::Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
    PeriodKind kind, std::vector<PivotPeriod>& ended)
{
    PivotPeriod& period = state.period;
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    // Bar 0 never ends a period. At a boundary the running period is pushed and marked empty, so
    // the next step seeds a new one from this bar.
    if (i > 0 && StartsNewPeriod(calendar[i - 1], calendar[i], kind)) {
        ended.push_back(period);
        period.firstIndex = -1;
    }
    if (period.firstIndex < 0) {
        period = { bar.low, bar.high, bar.close, i, i };
        return;
    }
    period.low = std::min(period.low, bar.low);
    period.high = std::max(period.high, bar.high);
    period.close = bar.close;
    period.lastIndex = i;
}

void PivotPeriodWalk::Finish(const std::vector<PivotPeriod>& ended, PivotPeriodList& out) const
{
    // When `ended` is out.periods itself, as in BuildPivotPeriods, the copy is skipped.
    if (&out.periods != &ended)
        out.periods = ended;
    out.completeCount = static_cast<int32_t>(ended.size());
    // A running period of a single bar is dropped, as is the empty one left when no bar was added
    // (first and last both -1).
    if (state.period.lastIndex > state.period.firstIndex)
        out.periods.push_back(state.period);
}

void BuildPivotPeriods(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    PeriodKind kind, PivotPeriodList& out)
{
    out.periods.clear();
    out.completeCount = 0;
    // Empty bars give -1 here, so the loop adds nothing.
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    PivotPeriodWalk walk;
    for (int32_t i = 0; i <= last; ++i)
        walk.Add(bars, calendar, i, kind, out.periods);
    walk.Finish(out.periods, out);
}

Pivot PivotOf(const PivotPeriod& period)
{
    const double high = period.high;
    const double low = period.low;
    const double close = period.close;
    Pivot pivot;
    // Example: high 110, low 100, close 105 give p 105 and w |105 − 107.5| = 2.5.
    pivot.p = (high + low + close) / 3;
    pivot.w = std::fabs(pivot.p - (high + close) / 2);
    return pivot;
}

std::vector<LadderLine> PivotLadder(const Pivot& pivot, double top, double bottom, double minimumWidth)
{
    std::vector<LadderLine> lines;
    const double p = pivot.p;
    const double w = pivot.w;
    // The negated test also rejects a NaN width.
    if (!(w >= minimumWidth) || !std::isfinite(p) || !std::isfinite(w))
        return lines;
    const double s = 0.2 * w;
    const auto add = [&](int32_t k) {
        const double level = p + k * w;
        lines.push_back({ level, k, false });
        lines.push_back({ level + s, k, true });
        lines.push_back({ level - s, k, true });
    };
    // Levels whose upper side line is still below the pane are skipped without being listed.
    int32_t k = 0;
    // The starting step is computed rather than stepped up to; the 1e9 cap keeps the cast within
    // int range. Example: p 100, w 2, s 0.4 and bottom 150 start at k 24, the level 148.
    if (p + s < bottom)
        k = static_cast<int32_t>(std::min<double>(std::floor((bottom - p - s) / w), 1e9));
    // Each side stops after MaximumLadderSteps levels, whatever the pane height.
    for (int32_t n = 0; n < MaximumLadderSteps && p + k * w <= top; ++k, ++n)
        add(k);
    k = 1;
    if (p - w - s > top)
        k = std::max<int32_t>(1, static_cast<int32_t>(std::min<double>(std::floor((p - s - top) / w), 1e9)));
    for (int32_t n = 0; n < MaximumLadderSteps && p - k * w >= bottom; ++k, ++n)
        add(-k);
    return lines;
}

} // namespace tickvane
