/*
 * Builds one SorvikDay record per session of trading inside a SessionWindow by walking the bars in
 * order. Bars outside the window feed the overnight high and low of the record that opens next.
 * Bars inside it feed the opening range, the confirmation range, the session's highs and lows, its
 * attacks and its pre-close figures. Close stores the running record and seeds the next one with
 * the previous session's high, close, low and zone. Finish stores the record that is still
 * running. ApplyGapSetups then sets each record's gap setup from its neighbours, and DayRecordAt
 * finds the record that holds a bar.
 */
#include "core/method/day_records.h"

#include <algorithm>
#include <array>

namespace tickvane {

// The product is taken in 64 bits so that a large number of minutes cannot overflow.
DayRecordWalk::DayRecordWalk(const SessionWindow& window, int32_t attackMinutes)
    : window(window)
    , attackSeconds(static_cast<int64_t>(attackMinutes) * 60)
    , preClose(window.PreCloseMinuteOfDay())
{
}

void DayRecordWalk::Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
    int32_t current, DayRecordList& out)
{
    SorvikDay& day = state.day;
    DaySessionState& session = state.session;
    const BarTime& when = calendar[i];
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    const bool inWindow = window.Contains(when);
    // A window bar on a new local day closes the open session even when no bar outside the window
    // came between the two days.
    if (inWindow && session.open && when.localDay != session.day)
        Close(out);
    if (!inWindow) {
        if (session.open)
            Close(out);
        // The first outside bar after a Close sets both values, because Close resets seenOutside.
        // The figures land in the record that the next window bar opens.
        if (!session.seenOutside || bar.high > day.onh)
            day.onh = bar.high;
        if (!session.seenOutside || bar.low < day.onl)
            day.onl = bar.low;
        session.seenOutside = true;
        return;
    }
    if (!session.open)
        Open(i, when, bar);
    OpeningRange(i, when, bar);
    HighsAndLows(i, when, bar);
    day.sessionClose = bar.close;
    day.lastIndex = i;
    const int minute = when.MinuteOfDay();
    // preCloseIndex follows the last bar at or before the pre-close minute. preCloseSeen becomes
    // true once a bar at or after that minute comes after such a bar.
    if (minute <= preClose) {
        day.preCloseIndex = i;
        day.preCloseClose = bar.close;
    }
    if (minute >= preClose && day.preCloseIndex >= 0)
        day.preCloseSeen = true;
    // Set only when the current bar itself falls exactly on the pre-close minute.
    if (i == current && minute == preClose)
        out.preCloseNow = true;
}

void DayRecordWalk::Finish(DayRecordList& out) const
{
    // A record with a negative firstIndex never received a window bar, so it is not stored.
    if (state.day.firstIndex < 0)
        return;
    out.days.push_back(state.day);
    // Only this last, still running record loses its pre-close index when the pre-close moment has
    // not been reached.
    if (!state.day.preCloseSeen)
        out.days.back().preCloseIndex = -1;
}

void DayRecordWalk::Open(int32_t i, const BarTime& when, const PriceBar& bar)
{
    state.session.open = true;
    state.session.day = when.localDay;
    SorvikDay& day = state.day;
    day.dayStart = bar.time;
    day.firstIndex = i;
    day.orah = bar.high;
    day.oral = bar.low;
}

// Ends the running session and starts the next record, which takes its high, close and low as the
// previous session's. A session is only ever open once it has a first bar, so every record closed
// here is kept.
void DayRecordWalk::Close(DayRecordList& out)
{
    SorvikDay next;
    next.pdsh = state.day.sessionHigh;
    next.pdsc = state.day.sessionClose;
    next.pdsl = state.day.sessionLow;
    // The zone lies 15% of the range inside each end. With a high of 110 and a low of 100, the
    // range is 10, so zh is 108.5 and zl is 101.5.
    const double range = static_cast<double>(next.pdsh) - next.pdsl;
    next.zh = static_cast<float>(next.pdsh - range * 0.15);
    next.zl = static_cast<float>(next.pdsl + range * 0.15);
    out.days.push_back(std::move(state.day));
    state.day = std::move(next);
    state.session = DaySessionState {};
}

void DayRecordWalk::OpeningRange(int32_t i, const BarTime& when, const PriceBar& bar)
{
    SorvikDay& day = state.day;
    DaySessionState& session = state.session;
    const int start = window.startMinute;
    const bool startHour = when.hour == window.startHour;
    // The opening range covers the first ten minutes of the start hour, 30 to 39 for a start
    // minute of 30. Each of those bars also restarts the confirmation range from the opening
    // range.
    if (startHour && when.minute >= start && when.minute <= start + 9) {
        if (!session.seenOrb || bar.high > day.orbh)
            day.orbh = bar.high;
        if (!session.seenOrb || bar.low < day.orbl)
            day.orbl = bar.low;
        session.seenOrb = session.orcHighKnown = session.orcLowKnown = true;
        day.orch = day.orbh;
        day.orcl = day.orbl;
    } else if (day.orbEndIndex < 0) {
        day.orbEndIndex = i;
    }
    // The confirmation range covers minutes start+10 to start+29 of the start hour, and stops at
    // the end of that hour.
    if (!startHour || when.minute < start + 10 || when.minute > start + 29)
        return;
    if (day.orcHighIndex < 0) {
        // orch keeps rising while bars make equal or higher highs. The first lower high fixes
        // orcHighIndex, after which orch no longer changes; the low side works the same way.
        if (!session.orcHighKnown || bar.high >= day.orch) {
            day.orch = bar.high;
            session.orcHighKnown = true;
        } else {
            day.orcHighIndex = i;
        }
    }
    if (day.orcLowIndex < 0) {
        if (!session.orcLowKnown || bar.low <= day.orcl) {
            day.orcl = bar.low;
            session.orcLowKnown = true;
        } else {
            day.orcLowIndex = i;
        }
    }
}

void DayRecordWalk::HighsAndLows(int32_t i, const BarTime& when, const PriceBar& bar)
{
    SorvikDay& day = state.day;
    DaySessionState& session = state.session;
    // Only highs and lows made before the pre-close moment count for it, not one made by the
    // pre-close bar itself.
    const bool beforePreClose = when.MinuteOfDay() < preClose;
    if (!session.haveHigh || bar.high > day.sessionHigh) {
        day.sessionHigh = bar.high;
        session.highTime = bar.time;
        session.highArmed = session.haveHigh = true;
        if (beforePreClose)
            day.preCloseHigh = bar.high;
    } else if (session.highArmed && static_cast<int64_t>(bar.time) >= session.highTime + attackSeconds) {
        day.attacks.push_back({ i, day.sessionHigh });
        session.highArmed = false;
    }
    if (!session.haveLow || bar.low < day.sessionLow) {
        day.sessionLow = bar.low;
        session.lowTime = bar.time;
        session.lowArmed = session.haveLow = true;
        if (beforePreClose)
            day.preCloseLow = bar.low;
    } else if (session.lowArmed && static_cast<int64_t>(bar.time) >= session.lowTime + attackSeconds) {
        day.attacks.push_back({ i, day.sessionLow });
        session.lowArmed = false;
    }
}

void BuildDayRecords(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, int32_t attackMinutes, DayRecordList& out)
{
    // Starts from scratch with a fresh walk up to current, limited to the last bar. The calendar
    // must already hold entries for those bars.
    out.days.clear();
    out.preCloseNow = false;
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    DayRecordWalk walk(window, attackMinutes);
    for (int32_t i = 0; i <= last; ++i)
        walk.Add(bars, calendar, i, current, out);
    walk.Finish(out);
}

void ApplyGapSetups(std::vector<SorvikDay>& days)
{
    // The first record has no record before it and is left unchanged.
    for (size_t r = 1; r < days.size(); ++r) {
        SorvikDay& day = days[r];
        const SorvikDay& before = days[r - 1];
        day.wmdSide = -1;
        day.target = day.entry = day.half = -1;

        std::array<float, 3> candidates {};
        size_t count = 0;
        // Candidates for a long setup are the previous session's low, the zone's low, and the low
        // from two sessions back, each when the opening range lies below it. The smallest positive
        // candidate becomes the entry.
        if (day.orah < day.pdsl)
            candidates[count++] = day.pdsl;
        if (day.orah < day.zl)
            candidates[count++] = day.zl;
        if (day.orah < before.pdsl && day.pdsl < day.oral && before.pdsl < day.zh)
            candidates[count++] = before.pdsl;
        float smallest = -1;
        for (size_t k = 0; k < count; ++k)
            if (candidates[k] > 0 && (smallest < 0 || candidates[k] < smallest))
                smallest = candidates[k];
        if (smallest > 0) {
            day.wmdSide = 1;
            day.target = day.zh;
            day.entry = smallest;
            // The half level lies half the entry-to-target distance below the entry: entry 100 and
            // target 106 give 97.
            day.half = static_cast<float>(day.entry - (static_cast<double>(day.target) - day.entry) * 0.5);
            continue;
        }

        count = 0;
        // Otherwise a short setup is checked the same way, with the largest candidate as entry and
        // zl as target. Entry 110 and target 104 give a half level of 113.
        if (day.pdsh < day.oral)
            candidates[count++] = day.pdsh;
        if (day.zh < day.oral)
            candidates[count++] = day.zh;
        if (before.pdsh < day.oral && day.orah < day.pdsh && day.zl < before.pdsl)
            candidates[count++] = before.pdsh;
        bool any = false;
        float largest = 0;
        for (size_t k = 0; k < count; ++k) {
            any = any || candidates[k] > 0;
            if (k == 0 || candidates[k] > largest)
                largest = candidates[k];
        }
        if (any) {
            day.wmdSide = 0;
            day.target = day.zl;
            day.entry = largest;
            day.half = static_cast<float>(day.entry + (static_cast<double>(day.entry) - day.target) * 0.5);
        }
    }
}

int32_t DayRecordAt(const std::vector<SorvikDay>& days, int32_t bar, int32_t hint)
{
    const int32_t n = static_cast<int32_t>(days.size());
    // The scan starts at the hint when that record begins at or before the bar, and from the first
    // record otherwise.
    int32_t r = (hint >= 0 && hint < n && days[static_cast<size_t>(hint)].firstIndex <= bar) ? hint : 0;
    for (; r < n; ++r) {
        const SorvikDay& day = days[static_cast<size_t>(r)];
        // The records are in bar order, so a record that starts after the bar means the bar falls
        // between sessions, and the result is -1.
        if (day.firstIndex > bar)
            return -1;
        if (bar <= day.lastIndex)
            return r;
    }
    return -1;
}

} // namespace tickvane
