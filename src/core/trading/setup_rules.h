#pragma once

#include "core/util/dates.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tickvane {

// The lists and checks of the session setup, apart from its widgets.

namespace setup_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* StartTooRecent = "Your start date must be at least 90 days in the past.";
inline constexpr const char* EndNotAfterStart = "Your end date must be after your start date.";
inline constexpr const char* IntradayTooLong
    = "The maximum size of an intraday session is 30 days.\r\nPlease shorten your date range.";
inline constexpr const char* ShortSellingCaption = "Tickvane - Short-selling";
inline constexpr const char* ShortSellingQuestion = "Do you wish to enable short-selling for this session?";
} // namespace setup_messages

// A start must lie this far in the past; an intraday futures range may be this long.
constexpr int32_t MinimumStartAge = 7'776'000; // 90 days
constexpr int32_t MaximumIntradayRange = 2'592'000; // 30 days

// The 24 entries of the time-of-day lists: "12:00am", "1:00am" … "9:00am", "9:30am",
// "10:00am", "11:00am", "12:00pm", "1:00pm" … "10:00pm".
std::vector<std::string> TimeOfDayLabels();
constexpr int OpeningTimeIndex = 10; // "9:30am"
// Minutes after midnight to a list index: 9:30 gives 10; otherwise the hour, rounded up when
// there are minutes (except at hour 0), is the index up to 9 and the index − 1 above; always
// within the list.
int TimeIndexForMinutes(int minutes);
// A list index to minutes after midnight: 10 gives 570; below it index × 60, above it
// index × 60 − 60.
int MinutesForTimeIndex(int index);

// "1 year", "2 years", "5 years", "Until today".
std::vector<std::string> DurationLabels();
// 12 → 0, 24 → 1, 60 → 2, anything else → 3 ("Until today").
int DurationIndexForMonths(int months);
// "1 year" 12, "6 months" 6, "18 months" 18, "2 years" 24, "5 years" 60, anything else 0.
int MonthsForDurationLabel(std::string_view label);

// "1:10" … "1:200".
std::vector<std::string> LeverageLabels();
// The entry "1:%d" of a leverage rounded half away from zero; nullopt when it is none of them.
std::optional<int> LeverageIndex(double leverage);
// The leverage of an entry, nullopt for an index outside the list.
std::optional<double> LeverageForIndex(int index);

// Years 1996 to `currentYear` as "%d", and "Q1" … "Q4".
std::vector<std::string> YearLabels(int currentYear);
std::vector<std::string> QuarterLabels();
constexpr int FirstListedYear = 1996;
constexpr int DefaultStartYear = 2012;
// January, April, July, October give quarter 0 … 3; any other month none.
std::optional<int> QuarterForMonth(int month);
// The first month of a quarter 0 … 3 (1, 4, 7, 10); no quarter chosen means the first.
int MonthOfQuarter(std::optional<int> quarter);

// The tick size as shown: "0.0001", "0.001", "0.01", "0.25", "0.5" when it is one of these,
// else with two decimals.
std::string TickSizeText(double tickSize);

// Start dates of a stock session (local midnight), before the 90-day check.
DateValue TickerStartDate(int year, std::optional<int> quarter);
// A mystery session with a duration: January 1 of 2001 + r × 4 / 32767.
int MysteryStartYear(int r);
DateValue MysteryStartDate(int r);
// A mystery session until today: the year before `now`'s, January 1 in the first half of the
// year, October 1 in the second.
DateValue MysteryUntilTodayStart(std::time_t now);

// The checks of a start date and a range; the message to show, or nullopt when they pass.
std::optional<std::string> CheckStartDate(DateValue start, std::time_t now);
enum class IntradayFutures { No, Yes };
std::optional<std::string> CheckRange(DateValue start, DateValue end, IntradayFutures intraday);

// A remembered range inside a scanned file: a start of 0 or before the first date becomes the
// first date; an end of 0 or after the last date becomes the last date.
struct DateRange {
    DateValue start = 0;
    DateValue end = 0;
};
DateRange ClampRange(DateRange remembered, DateValue firstDate, DateValue lastDate);

// The date part of `day` (local midnight) with the time of an entry of the time lists.
DateValue AtTimeIndex(DateValue day, int timeIndex);

// Which controls of the setup dialog are shown, by tab and by what the tab holds.
enum class SetupTab { Mystery = 0, Ticker = 1, Futures = 2, Import = 3 };
struct SetupState {
    SetupTab tab = SetupTab::Mystery;
    bool scanned = false; // an import file was scanned and gave a first date
    bool futureData = false; // the import's "Future" data type is checked
    bool forex = false; // the exchange is "Forex"
    bool intraday = false; // the futures tab's "Intraday" radio is checked
    bool hasTime = false; // the scanned file has a time column
    bool noDate = false; // the scanned file has no date column
};
struct SetupLayout {
    bool groupLabel = false;
    bool exchangeLabelText = false; // the label reads "Exchange:" (else "Stock Sector:")
    bool groupList = false;
    bool futuresControls = false; // exchange and contract lists, data line, daily/intraday
    bool symbol = false;
    bool startingOn = false;
    bool yearQuarter = false;
    bool duration = false;
    bool fileName = false;
    bool datePickers = false;
    bool until = false;
    bool timeLists = false;
    bool dataType = false;
    bool tickFields = false;
    bool marginLabel = false;
    bool leverageLabelText = false; // the margin label reads "Leverage:" (else "Margin:")
    bool overnightMargin = false;
    bool intradayMargin = false;
    bool leverageList = false;
};
SetupLayout LayOutSetup(const SetupState& state);
// The tab a remembered choice opens on: random 0, else import 3, else futures 2, else 1.
SetupTab InitialTab(int32_t random, int32_t fileImport, int32_t futureTab);

} // namespace tickvane
