/*
 * Finds attack lines one bar at a time. MacAttackWalk::Add keeps the running half-year's low,
 * high, pending extreme and quiet-bar count in its resumable state. When a new half-year begins,
 * Add moves that half-year's lines to the output, and Finish appends the lines still open, ended
 * at the given bar. FindMacAttackLines clears the output and walks bars 1 to the lesser of current
 * and the last bar.
 */
#include "core/method/mac_attack.h"

#include <algorithm>

namespace tickvane {

namespace {

// Numbers half-years one after another: March of year Y gives 2Y, August gives 2Y+1, and January
// of Y+1 gives 2Y+2, so any change between neighbouring bars marks a boundary.
int HalfYear(const BarTime& when)
{
    return when.year * 2 + (when.month > 6 ? 1 : 0);
}

} // namespace

void MacAttackWalk::Add(
    const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i, std::vector<AttackLine>& out)
{
    // Bar 0 has no previous bar to compare calendars with.
    if (i < 1)
        return;
    MacAttackWalkState& s = state;
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    if (HalfYear(calendar[i]) != HalfYear(calendar[i - 1])) {
        for (AttackLine& line : s.open) {
            line.lastIndex = i - 1;
            out.push_back(line);
        }
        s.open.clear();
        s.started = true;
        s.barsIn = 1;
        s.low = bar.low;
        s.high = bar.high;
        s.pendingBar = -1;
        s.quiet = 0;
        return;
    }
    if (!s.started)
        return;
    // The boundary bar counts as 1, so bars 1 to 10 only widen the range, and the 11th bar is the
    // first that can set a pending point.
    if (++s.barsIn <= 10) {
        s.low = std::min(s.low, bar.low);
        s.high = std::max(s.high, bar.high);
        return;
    }
    if (bar.low < s.low) {
        s.low = bar.low;
        s.pendingBar = i;
        s.pendingPrice = bar.low;
        s.quiet = 0;
    } else if (bar.high > s.high) {
        s.high = bar.high;
        s.pendingBar = i;
        s.pendingPrice = bar.high;
        s.quiet = 0;
    } else if (++s.quiet == 10 && s.pendingBar >= 0) {
        s.open.push_back({ s.pendingBar, -1, s.pendingPrice });
        s.pendingBar = -1;
    }
}

void MacAttackWalk::Finish(int32_t current, std::vector<AttackLine>& out) const
{
    for (AttackLine line : state.open) {
        line.lastIndex = current;
        out.push_back(line);
    }
}

void FindMacAttackLines(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<AttackLine>& out)
{
    out.clear();
    // With no bars, last is -1, so neither the loop nor Finish adds anything.
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    MacAttackWalk walk;
    for (int32_t i = 1; i <= last; ++i)
        walk.Add(bars, calendar, i, out);
    walk.Finish(last, out);
}

} // namespace tickvane
