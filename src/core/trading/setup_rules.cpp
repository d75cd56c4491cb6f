/*
 * Holds the setup dialog's rules. These include the lists its drop-downs show and the mappings
 * between list positions and stored values for times of day, durations, leverages, years and
 * quarters. They also cover the start dates of ticker and mystery sessions, checks on a chosen
 * date range, and which controls each tab shows. No function keeps state between calls;
 * MysteryUntilTodayStart depends on the local time zone through localtime_r.
 */
#include "core/trading/setup_rules.h"

#include "core/util/format.h"

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

// TimeOfDayLabels has this many entries: 12:00am to 9:00am (10), 9:30am, 10:00am and 11:00am,
// 12:00pm, then 1:00pm to 10:00pm (10).
constexpr int TimeListSize = 24;
// 9:30am as minutes after midnight (9 × 60 + 30).
constexpr int OpeningMinutes = 570;
// Leverage ratios in list order, shared by LeverageLabels, LeverageIndex and LeverageForIndex.
constexpr int Leverages[] = { 10, 20, 25, 40, 50, 100, 150, 200 };

// Only year, month and day are set; every other field keeps CalendarRecord's default.
DateValue FirstOfMonth(int year, int month)
{
    CalendarRecord record;
    record.year = year;
    record.month = month;
    record.day = 1;
    return FromCalendar(record);
}

} // namespace

std::vector<std::string> TimeOfDayLabels()
{
    std::vector<std::string> labels { "12:00am" };
    for (int hour = 1; hour <= 9; ++hour)
        labels.push_back(Format("%d:00am", hour));
    labels.push_back("9:30am");
    for (int hour = 10; hour <= 11; ++hour)
        labels.push_back(Format("%d:00am", hour));
    labels.push_back("12:00pm");
    for (int hour = 1; hour <= 10; ++hour)
        labels.push_back(Format("%d:00pm", hour));
    return labels;
}

// Rounds a time up to the next whole hour and finds that hour's list entry. Example: 615 minutes
// (10:15am) gives hour 11 and index 12, the 11:00am entry; 90 minutes gives index 2, the 2:00am
// entry.
int TimeIndexForMinutes(int minutes)
{
    if (minutes == OpeningMinutes)
        return OpeningTimeIndex;
    int hour = minutes / 60;
    // Times within the first hour are not rounded up and stay on 12:00am.
    if (minutes % 60 != 0 && hour != 0)
        ++hour;
    // Hours after 9 sit one place later, past the 9:30am entry.
    const int index = hour <= 9 ? hour : hour + 1;
    // The list ends at 10:00pm: a later time of day takes its last entry.
    return std::clamp(index, 0, TimeListSize - 1);
}

int MinutesForTimeIndex(int index)
{
    if (index == OpeningTimeIndex)
        return OpeningMinutes;
    if (index < OpeningTimeIndex)
        return index * 60;
    // Entries after 9:30am sit one place past their hour, so index 12 gives 660 minutes (11:00am).
    return index * 60 - 60;
}

std::vector<std::string> DurationLabels()
{
    return { "1 year", "2 years", "5 years", "Until today" };
}

int DurationIndexForMonths(int months)
{
    // Any month count other than 12, 24 or 60 selects "Until today".
    switch (months) {
    case 12:
        return 0;
    case 24:
        return 1;
    case 60:
        return 2;
    default:
        return 3;
    }
}

// Also accepts "6 months" and "18 months", which DurationLabels does not list. An unknown label
// gives 0, the same value as "Until today".
int MonthsForDurationLabel(std::string_view label)
{
    struct Entry {
        std::string_view label;
        int months;
    };
    static constexpr Entry Entries[] = { { "1 year", 12 }, { "6 months", 6 }, { "18 months", 18 },
        { "2 years", 24 }, { "5 years", 60 }, { "Until today", 0 } };
    for (const Entry& entry : Entries)
        if (entry.label == label)
            return entry.months;
    return 0;
}

std::vector<std::string> LeverageLabels()
{
    std::vector<std::string> labels;
    for (int leverage : Leverages)
        labels.push_back(Format("1:%d", leverage));
    return labels;
}

std::optional<int> LeverageIndex(double leverage)
{
    // Rounding lets a nearby value such as 49.6 still select 1:50 (index 4); a value that matches
    // no entry gives no index.
    const double rounded = std::round(leverage); // half away from zero
    for (size_t i = 0; i < std::size(Leverages); ++i)
        if (rounded == Leverages[i])
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<double> LeverageForIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(Leverages)))
        return std::nullopt;
    return Leverages[index];
}

// Empty when currentYear is before FirstListedYear.
std::vector<std::string> YearLabels(int currentYear)
{
    std::vector<std::string> labels;
    for (int year = FirstListedYear; year <= currentYear; ++year)
        labels.push_back(Format("%d", year));
    return labels;
}

std::vector<std::string> QuarterLabels()
{
    return { "Q1", "Q2", "Q3", "Q4" };
}

std::optional<int> QuarterForMonth(int month)
{
    // Only the months that open a quarter map to one; any other month, such as 2, gives no
    // quarter.
    switch (month) {
    case 1:
        return 0;
    case 4:
        return 1;
    case 7:
        return 2;
    case 10:
        return 3;
    default:
        return std::nullopt;
    }
}

int MonthOfQuarter(std::optional<int> quarter)
{
    // A missing or out-of-range quarter falls back to Q1. Quarter 2 gives month 7, and no quarter
    // gives month 1.
    const int q = quarter && *quarter >= 0 && *quarter <= 3 ? *quarter : 0;
    return 1 + q * 3;
}

std::string TickSizeText(double tickSize)
{
    // The comparison is exact: only these precise values print their full decimals. Any other
    // value prints with two decimals, so 1.5 prints as "1.50".
    static constexpr const char* Exact[] = { "0.0001", "0.001", "0.01", "0.25", "0.5" };
    static constexpr double Values[] = { 0.0001, 0.001, 0.01, 0.25, 0.5 };
    for (size_t i = 0; i < std::size(Values); ++i)
        if (tickSize == Values[i])
            return Exact[i];
    return Format("%.2f", tickSize);
}

DateValue TickerStartDate(int year, std::optional<int> quarter)
{
    return FirstOfMonth(year, MonthOfQuarter(quarter));
}

int MysteryStartYear(int r)
{
    // Example: r = 16000 gives 2001 + 64000 ÷ 32767 = 2002 in integer division, and r = 32767
    // gives 2005.
    return 2001 + r * 4 / 32767;
}

DateValue MysteryStartDate(int r)
{
    return FirstOfMonth(MysteryStartYear(r), 1);
}

// The start falls in the year before now: January if now is in the first half of its year, October
// otherwise.
DateValue MysteryUntilTodayStart(std::time_t now)
{
    std::tm local {};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900 - 1;
    const int month = local.tm_mon + 1;
    return FirstOfMonth(year, month <= 6 ? 1 : 10);
}

std::optional<std::string> CheckStartDate(DateValue start, std::time_t now)
{
    // Widened to 64 bits before subtracting; a start less than MinimumStartAge before now is
    // refused.
    if (static_cast<int64_t>(now) - start < MinimumStartAge)
        return std::string(setup_messages::StartTooRecent);
    return std::nullopt;
}

std::optional<std::string> CheckRange(DateValue start, DateValue end, IntradayFutures intraday)
{
    // Equal dates count as an empty range and are refused.
    if (end <= start)
        return std::string(setup_messages::EndNotAfterStart);
    // Only intraday futures have an upper limit on the range's length.
    if (intraday == IntradayFutures::Yes && static_cast<int64_t>(end) > static_cast<int64_t>(start) + MaximumIntradayRange)
        return std::string(setup_messages::IntradayTooLong);
    return std::nullopt;
}

DateRange ClampRange(DateRange remembered, DateValue firstDate, DateValue lastDate)
{
    DateRange range = remembered;
    // A zero date means nothing was remembered, so it takes the series' own first or last date.
    if (range.start == 0 || range.start < firstDate)
        range.start = firstDate;
    if (range.end == 0 || range.end > lastDate)
        range.end = lastDate;
    return range;
}

DateValue AtTimeIndex(DateValue day, int timeIndex)
{
    // Keeps the day's date and replaces its time of day with the list entry's time, so the 9:30am
    // entry gives 9:30:00.
    CalendarRecord record = ToCalendar(day);
    const int minutes = MinutesForTimeIndex(timeIndex);
    record.hour = minutes / 60;
    record.minute = minutes % 60;
    record.second = 0;
    return FromCalendar(record);
}

SetupLayout LayOutSetup(const SetupState& s)
{
    // Each flag says whether one group of controls shows. The import tab shows its data controls
    // only after the file has been scanned, and the futures margin controls depend on whether
    // forex is chosen.
    const bool mystery = s.tab == SetupTab::Mystery;
    const bool ticker = s.tab == SetupTab::Ticker;
    const bool futures = s.tab == SetupTab::Futures;
    const bool import = s.tab == SetupTab::Import;
    const bool scannedImport = import && s.scanned;
    const bool importFutures = scannedImport && s.futureData;

    SetupLayout layout;
    layout.groupLabel = mystery || futures;
    layout.exchangeLabelText = futures;
    layout.groupList = mystery;
    layout.futuresControls = futures;
    layout.symbol = ticker;
    layout.startingOn = ticker || futures || scannedImport;
    layout.yearQuarter = ticker;
    layout.duration = mystery || ticker;
    layout.fileName = import;
    // For a scanned import, the date pickers show only when the file has dates.
    layout.datePickers = futures || (scannedImport && !s.noDate);
    layout.until = futures || scannedImport;
    layout.timeLists = (futures && s.intraday) || (scannedImport && s.hasTime);
    layout.dataType = scannedImport;
    layout.tickFields = importFutures;
    layout.marginLabel = futures || importFutures;
    // Forex on the futures tab shows the leverage list in place of the margin fields.
    layout.leverageLabelText = futures && s.forex;
    layout.overnightMargin = (futures && !s.forex) || importFutures;
    layout.intradayMargin = (futures && !s.forex && s.intraday) || importFutures;
    layout.leverageList = futures && s.forex;
    return layout;
}

SetupTab InitialTab(int32_t random, int32_t fileImport, int32_t futureTab)
{
    // When several flags are set, mystery wins over import and import wins over futures; all zero
    // gives Ticker.
    if (random)
        return SetupTab::Mystery;
    if (fileImport)
        return SetupTab::Import;
    if (futureTab)
        return SetupTab::Futures;
    return SetupTab::Ticker;
}

} // namespace tickvane
