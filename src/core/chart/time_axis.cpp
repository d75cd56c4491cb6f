/*
 * Places time separators and date-strip labels using two walks. WalkMonths goes left from the
 * current bar over daily data and reports each bar that begins a month. WalkIntraday goes right
 * over bars within 20 pixels of either edge and passes each bar's calendar record along with the
 * previous bar's. TimeSeparators turns these visits into separators. DateStripLabels first
 * collects every candidate date and hour label, then pulls dates back inside the right edge, then
 * thins the hours against their neighbours. Both functions return nothing unless the bar spacing
 * is positive, since the intraday walk divides by it.
 */
#include "core/chart/time_axis.h"

#include "core/util/dates.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tickvane {
namespace {

// Pixels beyond either edge that the walks still cover.
constexpr int32_t Margin = 20;

// 1-based day of the year: 1 March of a non-leap year gives 31 + 28 + 1 = 60.
int DayOfYear(const CalendarRecord& day)
{
    int days = day.day;
    for (int month = 1; month < day.month; ++month)
        days += DaysInMonth(day.year, month);
    return days;
}

bool SameDay(const CalendarRecord& a, const CalendarRecord& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int32_t LastShown(std::span<const PriceBar> bars, const ChartGeometry& geometry)
{
    // Bars past geometry.current or past the data are left out; no bars gives −1.
    return std::min<int32_t>(geometry.current, static_cast<int32_t>(bars.size()) - 1);
}

// Intraday walks: bars from the left edge (less the margin) to the right edge (plus the margin),
// each with its calendar record and that of the bar before it.
template <typename Visit>
void WalkIntraday(std::span<const PriceBar> bars, const ChartGeometry& geometry, Visit visit)
{
    const int32_t last = LastShown(bars, geometry);
    if (last < 0)
        return;
    // The first bar at or right of x = −20.
    int64_t first = last - (static_cast<int64_t>(geometry.BarToX(last)) + Margin) / geometry.zoom.spacing;
    if (first < 0)
        first = 0;
    while (first <= last && geometry.BarToX(static_cast<int32_t>(first)) < -Margin)
        ++first;
    if (first > last)
        return;
    CalendarRecord previous
        = first > 0 ? ToCalendar(bars[static_cast<size_t>(first - 1)].time) : CalendarRecord {};
    for (int32_t b = static_cast<int32_t>(first); b <= last; ++b) {
        const int64_t x = geometry.BarToX(b);
        // Stops at the first bar right of W + 20.
        if (x > geometry.width + Margin)
            break;
        const CalendarRecord now = ToCalendar(bars[static_cast<size_t>(b)].time);
        visit(b, x, now, previous, b > 0);
        previous = now;
    }
}

// Daily walks: from the current bar leftwards until x < −20, at each bar that begins a month.
template <typename Visit>
void WalkMonths(std::span<const PriceBar> bars, const ChartGeometry& geometry, Visit visit)
{
    const int32_t last = LastShown(bars, geometry);
    // A month start is found by comparing a bar with the one before, so at least two bars are
    // needed.
    if (last < 1)
        return;
    CalendarRecord right = ToCalendar(bars[static_cast<size_t>(last)].time);
    for (int32_t b = last; b >= 1; --b) {
        const int64_t x = geometry.BarToX(b);
        if (x < -Margin)
            break;
        const CalendarRecord left = ToCalendar(bars[static_cast<size_t>(b - 1)].time);
        // For example, a bar on 1 February after one on 31 January is visited with February's
        // record.
        if (x <= geometry.width + Margin && (left.month != right.month || left.year != right.year))
            visit(b, x, right);
        // The left bar becomes the right one of the next comparison.
        right = left;
    }
}

} // namespace

std::vector<TimeSeparator> TimeSeparators(
    std::span<const PriceBar> bars, bool intraday, const ChartGeometry& geometry)
{
    std::vector<TimeSeparator> out;
    if (geometry.zoom.spacing <= 0)
        return out;
    if (!intraday) {
        WalkMonths(bars, geometry, [&](int32_t b, int64_t, const CalendarRecord&) {
            out.push_back({ b, false });
        });
        return out;
    }
    WalkIntraday(bars, geometry,
        [&](int32_t b, int64_t, const CalendarRecord& now, const CalendarRecord& before, bool hasBefore) {
            if (!hasBefore)
                return;
            // A change of day is reported as a day separator even when the hour changed too.
            if (!SameDay(now, before))
                out.push_back({ b, true });
            else if (now.hour != before.hour)
                out.push_back({ b, false });
        });
    return out;
}

std::vector<DateLabel> DateStripLabels(std::span<const PriceBar> bars, bool intraday, int32_t barInterval,
    const ChartGeometry& geometry, const TextWidth& textWidth)
{
    std::vector<DateLabel> out;
    if (geometry.zoom.spacing <= 0)
        return out;
    if (!intraday) {
        WalkMonths(bars, geometry, [&](int32_t b, int64_t x, const CalendarRecord&) {
            out.push_back({ static_cast<int32_t>(x), FormatDate(bars[static_cast<size_t>(b)].time, 7) });
        });
        return out;
    }
    const int32_t level = geometry.zoom.level;
    const bool everyFourthDay = barInterval >= 1'800 && level == 1;
    const bool noHours = (barInterval >= 1'800 && level < 4) || (barInterval >= 300 && level == 1);
    const bool evenHoursOnly = barInterval != 60;

    // First every date and every hour that may be labelled, in the order of the bars; the hours
    // are thinned afterwards, when the date on either side of each is known.
    struct Candidate {
        DateLabel label;
        int64_t width = 0;
        bool day = false;
    };
    std::vector<Candidate> candidates;
    const auto widthOf = [&](const std::string& text) -> int64_t { return textWidth ? textWidth(text) : 0; };
    WalkIntraday(bars, geometry,
        [&](int32_t b, int64_t x, const CalendarRecord& now, const CalendarRecord& before, bool hasBefore) {
            const DateValue time = bars[static_cast<size_t>(b)].time;
            const bool newDay = !hasBefore || !SameDay(now, before);
            // With every fourth day, 4 January (day 4) is labelled and 5 January is not.
            if (newDay && (!everyFourthDay || DayOfYear(now) % 4 == 0)) {
                std::string text = FormatDate(time, 9);
                const int64_t width = widthOf(text);
                candidates.push_back({ { static_cast<int32_t>(x), std::move(text) }, width, true });
            }
            // An hour label needs a new hour, and midnight never gets one. A day starting at 9:30
            // yields both a date and a 9 o'clock candidate.
            if (noHours || (hasBefore && now.hour == before.hour && !newDay) || now.hour == 0)
                return;
            // One-minute bars label every hour; other bars label only 10, 12, 14 and so on.
            if (evenHoursOnly && now.hour % 2 != 0)
                return;
            std::string text = FormatTime(time, Clock::TwelveHour);
            const int64_t width = widthOf(text);
            candidates.push_back({ { static_cast<int32_t>(x), std::move(text) }, width, false });
        });

    constexpr int64_t DayGap = 10;
    constexpr int64_t HourSpacing = 50;
    // A date whose day begins in view but whose text would run past the right edge ends inside it.
    for (Candidate& c : candidates) {
        // With W 600, an 80-pixel text at x = 560 moves to 600 − 2 − 80 = 518; dates beginning
        // past W are left alone.
        if (c.day && textWidth && c.label.x <= geometry.width && c.label.x + c.width > geometry.width - 2)
            c.label.x = static_cast<int32_t>(std::max<int64_t>(0, geometry.width - 2 - c.width));
    }
    // The two texts, each widened by the 10-pixel gap, overlap; an hour's own width counts as well
    // as the date's.
    const auto nearDay = [&](const Candidate& hour, const Candidate& day) {
        return hour.label.x <= day.label.x + day.width + DayGap
            && day.label.x <= hour.label.x + hour.width + DayGap;
    };

    // Starting at INT32_MIN lets the first hour pass; int64 keeps the +50 from overflowing.
    int64_t lastHourX = INT32_MIN;
    int64_t lastHourEnd = INT32_MIN;
    const Candidate* previousDay = nullptr;
    for (size_t k = 0; k < candidates.size(); ++k) {
        Candidate& c = candidates[k];
        if (c.day) {
            // The pointer stays valid because candidates is not resized in this loop.
            previousDay = &c;
            out.push_back(c.label);
            continue;
        }
        const Candidate* nextDay = nullptr;
        for (size_t n = k + 1; n < candidates.size() && !nextDay; ++n) {
            if (candidates[n].day)
                nextDay = &candidates[n];
        }
        // After an hour label at x 100 with width 40, the next needs x > 150 and x > 140.
        if (c.label.x <= lastHourX + HourSpacing || c.label.x <= lastHourEnd)
            continue;
        if ((previousDay && nearDay(c, *previousDay)) || (nextDay && nearDay(c, *nextDay)))
            continue;
        lastHourX = c.label.x;
        lastHourEnd = c.label.x + c.width;
        out.push_back(std::move(c.label));
    }
    return out;
}

} // namespace tickvane
