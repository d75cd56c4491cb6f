#include "core/chart/time_axis.h"

#include "core/util/dates.h"

#include <cstdlib>

namespace tickvane {
namespace {

constexpr int32_t Margin = 20;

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
    if (last < 1)
        return;
    CalendarRecord right = ToCalendar(bars[static_cast<size_t>(last)].time);
    for (int32_t b = last; b >= 1; --b) {
        const int64_t x = geometry.BarToX(b);
        if (x < -Margin)
            break;
        const CalendarRecord left = ToCalendar(bars[static_cast<size_t>(b - 1)].time);
        if (x <= geometry.width + Margin && (left.month != right.month || left.year != right.year))
            visit(b, x, right);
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
            if (!SameDay(now, before))
                out.push_back({ b, true });
            else if (now.hour != before.hour)
                out.push_back({ b, false });
        });
    return out;
}

std::vector<DateLabel> DateStripLabels(
    std::span<const PriceBar> bars, bool intraday, int32_t barInterval, const ChartGeometry& geometry)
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
    int64_t lastHourX = INT32_MIN;
    int64_t lastDayX = INT32_MIN;
    WalkIntraday(bars, geometry,
        [&](int32_t b, int64_t x, const CalendarRecord& now, const CalendarRecord& before, bool hasBefore) {
            const DateValue time = bars[static_cast<size_t>(b)].time;
            const bool newDay = !hasBefore || !SameDay(now, before);
            if (newDay && (!everyFourthDay || DayOfYear(now) % 4 == 0)) {
                out.push_back({ static_cast<int32_t>(x), FormatDate(time, 9) });
                lastDayX = x;
            }
            if (noHours || (hasBefore && now.hour == before.hour && !newDay) || now.hour == 0)
                return;
            if (evenHoursOnly && now.hour % 2 != 0)
                return;
            if (x <= lastHourX + 50 || std::llabs(x - lastDayX) <= 10)
                return;
            out.push_back({ static_cast<int32_t>(x), FormatTime(time, Clock::TwelveHour) });
            lastHourX = x;
        });
    return out;
}

} // namespace tickvane
