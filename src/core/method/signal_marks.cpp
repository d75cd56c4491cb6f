/*
 * Finds three kinds of marks, walking bars in order: intraday Veruzi alerts and confirmations
 * against the previous week's 15 % lines, daily Veruzi alerts, and SwitchBlade gaps that fail back
 * into the previous bar. WeekRange keeps the running week's low and high and keeps the finished
 * week's range when a new week starts. Both Veruzi walks read that range through VeruziWalk's
 * state. Each finder runs a fresh walk from bar 0 to the last bar at or before `current`.
 */
#include "core/method/signal_marks.h"

#include <algorithm>

namespace tickvane {

namespace {

int32_t LastBar(const std::vector<PriceBar>& bars, int32_t current)
{
    // Clamps `current` to the last bar. With no bars this gives -1, so the finders' loops run zero
    // times.
    return std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
}

} // namespace

const char* VeruziLabel(int32_t type)
{
    switch (type) {
    case KlAlert:
        return "KL Alert";
    case KsAlert:
        return "KS Alert";
    case KlConfirmed:
        return "KL Confirmed";
    case KsConfirmed:
        return "KS Confirmed";
    }
    return "";
}

void WeekRange::Add(const BarTime* previous, const BarTime& when, const PriceBar& bar)
{
    // `previous` is null for bar 0, so no week closes on it. A new week copies the finished range
    // to the last fields and restarts the running range at this bar.
    if (previous && StartsNewWeek(*previous, when, WeekStart::Monday)) {
        lastLow = low;
        lastHigh = high;
        haveLast = true;
        started = false;
    }
    // While `started` is false, the week's first bar sets both ends outright.
    if (!started || bar.low < low)
        low = bar.low;
    if (!started || bar.high > high)
        high = bar.high;
    started = true;
}

void VeruziWalk::AddIntraday(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
    const SessionWindow& window, std::vector<SignalMark>& out)
{
    VeruziWalkState& s = state;
    const BarTime& when = calendar[i];
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    // The week range takes in every bar, in the window or not, so the weekly lines include bars
    // outside the session.
    s.week.Add(i > 0 ? &calendar[i - 1] : nullptr, when, bar);
    // Leaving the window closes the session, so the next bar inside it opens a new session even on
    // the same day.
    if (!window.Contains(when)) {
        s.open = false;
        return;
    }
    if (!s.open || when.localDay != s.sessionDay) {
        s.open = true;
        s.sessionDay = when.localDay;
        s.sessionOpen = bar.open;
        s.sessionHigh = bar.high;
        s.sessionLow = bar.low;
        s.confirmed = false;
        // Alerts are tested only on a session's first bar. KL fires when that whole bar lies at or
        // below the previous week's low line, KS when it lies at or above the high line.
        if (s.week.HaveLastWeek()) {
            if (bar.high <= s.week.LowLine())
                out.push_back({ i, KlAlert });
            if (bar.low >= s.week.HighLine())
                out.push_back({ i, KsAlert });
        }
    } else {
        s.sessionHigh = std::max(s.sessionHigh, bar.high);
        s.sessionLow = std::min(s.sessionLow, bar.low);
    }
    // Confirmation is judged once per session, on the first bar past the pre-close minute. With a
    // 16:00 end, that is the first bar after 15:55. `confirmed` is set even when there is no
    // previous week, so that session is never tested again.
    if (s.confirmed || when.MinuteOfDay() <= window.PreCloseMinuteOfDay())
        return;
    s.confirmed = true;
    if (!s.week.HaveLastWeek())
        return;
    // r is 15 % of the session range. For example, high 110 and low 100 give r 1.5, so KL needs an
    // open at or below 101.5 as well as the weekly low line. A session with no range fails the
    // last test.
    const double r = 0.15 * (static_cast<double>(s.sessionHigh) - s.sessionLow);
    if (s.sessionOpen <= s.week.LowLine() && s.sessionOpen <= s.sessionLow + r
        && s.sessionLow + r < s.sessionHigh)
        out.push_back({ i, KlConfirmed });
    if (s.sessionOpen >= s.week.HighLine() && s.sessionOpen >= s.sessionHigh - r
        && s.sessionHigh - r > s.sessionLow)
        out.push_back({ i, KsConfirmed });
}

void VeruziWalk::AddDaily(
    const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i, std::vector<SignalMark>& out)
{
    WeekRange& week = state.week;
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    week.Add(i > 0 ? &calendar[i - 1] : nullptr, calendar[i], bar);
    if (!week.HaveLastWeek())
        return;
    const double open = bar.open;
    const double range = static_cast<double>(bar.high) - bar.low;
    // For example, low 99 and high 105 give range 6, so the open must be at or below 99.9 and also
    // at or below the weekly low line.
    if (open <= week.LowLine() && open <= bar.low + 0.15 * range && bar.high > week.LowLine())
        out.push_back({ i, KlAlert });
    if (open >= week.HighLine() && open >= bar.high - 0.15 * range && bar.low < week.HighLine())
        out.push_back({ i, KsAlert });
}

void AddSwitchBladeMark(const std::vector<PriceBar>& bars, int32_t i, std::vector<SignalMark>& out)
{
    // Bar 0 has no previous bar to gap from.
    if (i < 1)
        return;
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    const PriceBar& before = bars[static_cast<size_t>(i - 1)];
    const double range = static_cast<double>(before.high) - before.low;
    // For example, with a previous bar of 100 to 110, an open of 112 and a low under 108.5 mark
    // type 1.
    if (bar.open > before.high && bar.low < before.high - 0.15 * range)
        out.push_back({ i, 1 });
    else if (bar.open < before.low && bar.high > before.low + 0.15 * range)
        out.push_back({ i, 0 });
}

void FindVeruziIntraMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<SignalMark>& out)
{
    // The walk starts empty, so the marks depend only on bars 0 to the clamped current bar.
    VeruziWalk walk;
    for (int32_t i = 0; i <= LastBar(bars, current); ++i)
        walk.AddIntraday(bars, calendar, i, window, out);
}

void FindVeruziMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<SignalMark>& out)
{
    VeruziWalk walk;
    for (int32_t i = 0; i <= LastBar(bars, current); ++i)
        walk.AddDaily(bars, calendar, i, out);
}

void FindSwitchBladeMarks(const std::vector<PriceBar>& bars, int32_t current, std::vector<SignalMark>& out)
{
    // Only this finder clears `out`; the two Veruzi finders append to it.
    out.clear();
    for (int32_t i = 1; i <= LastBar(bars, current); ++i)
        AddSwitchBladeMark(bars, i, out);
}

} // namespace tickvane
