#include "chart_test_bars.h"
#include "core/chart/time_axis.h"
#include "core/util/dates.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane {
namespace {

DateValue At(int year, int month, int day, int hour = 0, int minute = 0)
{
    CalendarRecord record;
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    return FromCalendar(record);
}

ChartGeometry GeometryFor(int32_t current, int32_t zoom, int32_t width = 900)
{
    return test::GeometryAt(current, current + 1, width, zoom);
}

// Weekday bars from 2011-01-03 on, one a day at local midnight.
std::vector<PriceBar> DailyBars(int count)
{
    std::vector<PriceBar> bars;
    CalendarRecord day { 2011, 1, 1, 3, 3, 0, 0, 0 };
    while (static_cast<int>(bars.size()) < count) {
        if (day.dayOfWeek != 0 && day.dayOfWeek != 6)
            bars.push_back({ FromCalendar(day), 10, 9, 11, 10, 100 });
        day = NextDay(day);
    }
    return bars;
}

// One-minute (or `interval`-second) bars of 9:30 to 16:00 on consecutive days from 2011-03-01.
std::vector<PriceBar> IntradayBars(int days, int interval)
{
    std::vector<PriceBar> bars;
    for (int d = 0; d < days; ++d) {
        const DateValue open = At(2011, 3, 1 + d, 9, 30);
        for (int s = 0; s < 390 * 60; s += interval)
            bars.push_back({ open + s, 10, 9, 11, 10, 100 });
    }
    return bars;
}

TEST(TimeAxis, DailyDataMarksTheFirstBarOfEveryMonthInView)
{
    const std::vector<PriceBar> bars = DailyBars(100); // January to mid-May
    const ChartGeometry g = GeometryFor(99, 2); // 6 pixels a bar: every bar in view
    const std::vector<TimeSeparator> separators = TimeSeparators(bars, false, g);
    ASSERT_EQ(separators.size(), 4u); // February, March, April, May
    for (const TimeSeparator& s : separators) {
        EXPECT_FALSE(s.newDay);
        EXPECT_EQ(ToCalendar(bars[static_cast<size_t>(s.bar)].time).day <= 3, true);
        EXPECT_NE(ToCalendar(bars[static_cast<size_t>(s.bar - 1)].time).month,
            ToCalendar(bars[static_cast<size_t>(s.bar)].time).month);
    }
    const std::vector<DateLabel> labels = DateStripLabels(bars, false, 86'400, g);
    ASSERT_EQ(labels.size(), separators.size());
    EXPECT_EQ(labels.front().x, g.BarToX(separators.front().bar));
    EXPECT_EQ(labels.front().text, FormatDate(bars[static_cast<size_t>(separators.front().bar)].time, 7));

    // Bars after the current one are never read: with c = 30 only February begins in view.
    EXPECT_EQ(TimeSeparators(bars, false, GeometryFor(30, 2)).size(), 1u);
}

TEST(TimeAxis, IntradaySeparatesHoursAndDays)
{
    const std::vector<PriceBar> bars = IntradayBars(2, 60);
    const ChartGeometry g = GeometryFor(static_cast<int32_t>(bars.size()) - 1, 1, 3000); // all in view
    int days = 0;
    int hours = 0;
    for (const TimeSeparator& s : TimeSeparators(bars, true, g))
        (s.newDay ? days : hours) += 1;
    EXPECT_EQ(days, 1);
    EXPECT_EQ(hours, 2 * 6); // 10:00 … 15:00 on each day
}

struct LabelCase {
    const char* name;
    int interval;
    int zoom;
    bool hours;
};

TEST(TimeAxis, HourLabelsFollowTheBarIntervalAndTheZoom)
{
    const LabelCase cases[] = {
        { "MinuteBarsZoom4", 60, 4, true },
        { "MinuteBarsZoom1", 60, 1, true },
        { "FiveMinuteBarsZoom1", 300, 1, false },
        { "FiveMinuteBarsZoom2", 300, 2, true },
        { "HalfHourBarsZoom3", 1'800, 3, false },
        { "HalfHourBarsZoom4", 1'800, 4, true },
    };
    for (const LabelCase& c : cases) {
        const std::vector<PriceBar> bars = IntradayBars(1, c.interval);
        const ChartGeometry g = GeometryFor(static_cast<int32_t>(bars.size()) - 1, c.zoom, 20'000);
        const std::vector<DateLabel> labels = DateStripLabels(bars, true, c.interval, g);
        ASSERT_FALSE(labels.empty()) << c.name;
        EXPECT_EQ(labels.front().text, FormatDate(bars.front().time, 9)) << c.name;
        int hourLabels = 0;
        int previousX = -1'000'000;
        for (size_t k = 1; k < labels.size(); ++k) {
            ++hourLabels;
            EXPECT_GT(labels[k].x, previousX + 50) << c.name;
            previousX = labels[k].x;
            // Bars other than minute bars label even hours only.
            if (c.interval != 60) {
                EXPECT_TRUE(labels[k].text == FormatTime(At(2011, 3, 1, 10), Clock::TwelveHour)
                    || labels[k].text == FormatTime(At(2011, 3, 1, 12), Clock::TwelveHour)
                    || labels[k].text == FormatTime(At(2011, 3, 1, 14), Clock::TwelveHour))
                    << c.name << " " << labels[k].text;
            }
        }
        EXPECT_EQ(hourLabels > 0, c.hours) << c.name;
    }
}

// Days of 9:30 to 16:00 with a bar at 16:00 itself, as sample files have: the 4 pm hour begins one
// bar before the next day's date.
std::vector<PriceBar> DaysEndingAtFour(int days)
{
    std::vector<PriceBar> bars;
    for (int d = 0; d < days; ++d) {
        const DateValue open = At(2011, 3, 1 + d, 9, 30);
        for (int s = 0; s <= 390 * 60; s += 60)
            bars.push_back({ open + s, 10, 9, 11, 10, 100 });
    }
    return bars;
}

// Seven pixels a character, about the strip's bold 10-pixel face.
int32_t SevenPerCharacter(const std::string& text)
{
    return static_cast<int32_t>(text.size()) * 7;
}

bool Has(const std::vector<DateLabel>& labels, const std::string& text)
{
    return std::any_of(labels.begin(), labels.end(), [&](const DateLabel& l) { return l.text == text; });
}

struct DayChangeCase {
    const char* name;
    int zoom;
    bool measured;
    bool fourPm; // the 4 pm label before the second day's date
};

TEST(TimeAxis, HourLabelsKeepClearOfTheDateOnEitherSide)
{
    const std::vector<PriceBar> bars = DaysEndingAtFour(2);
    const std::string fourPm = FormatTime(At(2011, 3, 1, 16), Clock::TwelveHour);
    const std::string secondDay = FormatDate(At(2011, 3, 2, 9, 30), 9);
    const int32_t dayStart = 391; // the second day's first bar
    const DayChangeCase cases[] = {
        // 3 pixels a bar: 4 pm is 3 pixels left of the date, within 10 of it.
        { "Zoom1AsPoints", 1, false, false },
        // 30 pixels a bar: as points the two are 30 pixels apart, far enough ...
        { "Zoom4AsPoints", 4, false, true },
        // ... but the 49-pixel text "4:00 pm" would run over the date.
        { "Zoom4Measured", 4, true, false },
        { "Zoom1Measured", 1, true, false },
    };
    for (const DayChangeCase& c : cases) {
        // The second day's date in the middle of a wide window.
        const ChartGeometry g = test::GeometryAt(
            dayStart + 600 / (c.zoom == 4 ? 30 : 3), static_cast<int32_t>(bars.size()), 1'200, c.zoom);
        const std::vector<DateLabel> labels
            = DateStripLabels(bars, true, 60, g, c.measured ? TextWidth(SevenPerCharacter) : TextWidth());
        ASSERT_TRUE(Has(labels, secondDay)) << c.name;
        EXPECT_EQ(Has(labels, fourPm), c.fourPm) << c.name;
    }
}

struct ClearanceCase {
    const char* name;
    int interval;
    int zoom;
    int32_t charWidth;
};

// Whatever the bars and the zoom, no measured hour label touches the hour before it or comes
// within 10 pixels of a date, and every date that begins in view is written whole.
TEST(TimeAxis, MeasuredLabelsNeverOverlap)
{
    const ClearanceCase cases[] = {
        { "MinuteZoom1", 60, 1, 7 },
        { "MinuteZoom2", 60, 2, 7 },
        { "MinuteZoom4", 60, 4, 7 },
        { "MinuteZoom1WideFont", 60, 1, 30 }, // hour texts wider than an hour's 180 pixels
        { "FiveMinuteZoom2", 300, 2, 7 },
        { "FiveMinuteZoom3", 300, 3, 12 },
        { "HalfHourZoom4", 1'800, 4, 7 },
    };
    for (const ClearanceCase& c : cases) {
        std::vector<PriceBar> bars = DaysEndingAtFour(4);
        if (c.interval != 60) {
            std::vector<PriceBar> coarse;
            for (const PriceBar& bar : bars) {
                if (bar.time % c.interval == 0)
                    coarse.push_back(bar);
            }
            bars = coarse;
        }
        const int32_t width = 1'500;
        const TextWidth measure
            = [&](const std::string& text) { return static_cast<int32_t>(text.size()) * c.charWidth; };
        const int32_t count = static_cast<int32_t>(bars.size());
        // Walk the current bar across the series so that dates fall everywhere, the right edge too.
        for (int32_t current = 1; current < count; current += std::max(1, count / 97)) {
            const ChartGeometry g = test::GeometryAt(current, count, width, c.zoom);
            const std::vector<DateLabel> labels = DateStripLabels(bars, true, c.interval, g, measure);
            std::vector<const DateLabel*> days;
            std::vector<const DateLabel*> hours;
            for (const DateLabel& l : labels)
                (l.text.find(':') == std::string::npos ? days : hours).push_back(&l);
            for (const DateLabel* day : days) {
                if (day->x >= 0 && day->x <= width) {
                    EXPECT_LE(day->x + measure(day->text), width - 2) << c.name << " " << current;
                }
                for (const DateLabel* hour : hours) {
                    const bool clear = hour->x > day->x + measure(day->text) + 10
                        || day->x > hour->x + measure(hour->text) + 10;
                    EXPECT_TRUE(clear) << c.name << " current " << current << ": " << hour->text << " at "
                                       << hour->x << ", " << day->text << " at " << day->x;
                }
            }
            for (size_t k = 1; k < hours.size(); ++k) {
                EXPECT_GT(hours[k]->x, hours[k - 1]->x + measure(hours[k - 1]->text)) << c.name;
                EXPECT_GT(hours[k]->x, hours[k - 1]->x + 50) << c.name;
            }
        }
    }
}

TEST(TimeAxis, NothingToMarkWithoutBars)
{
    const ChartGeometry g = GeometryFor(0, 2);
    EXPECT_TRUE(TimeSeparators({}, true, g).empty());
    EXPECT_TRUE(DateStripLabels({}, false, 0, g).empty());
}

} // namespace
} // namespace tickvane
