#pragma once

#include "core/data/column_map.h"
#include "core/data/price_bar.h"
#include "core/util/dates.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// How a date written with slashes is read: "12/05/2007" is 5 December month first and 12 May
// day first.
enum class DateOrder { MonthFirst, DayFirst };

// ParseDate with a memory, because turning a date text into a value (mktime) costs more than
// everything else in a row. The rows of one day share one date text, so a repeated text is
// converted once. Daily tables have a new text on every row: for the plain "YYYY-MM-DD" form the
// local midnights of a month are counted on from the 1st and the 15th, after checking with three
// conversions that no change of daylight-saving time falls inside that half-month (else each day
// of it is converted on its own). The results are those of ParseDate.
class DateCache {
public:
    DateValue Get(std::string_view text, DateOrder order = DateOrder::MonthFirst);
    // Whether the local day beginning at `midnight` is 86,400 s long (no change of the clocks).
    bool RegularDay(DateValue midnight);
    // The length of the day that RegularDay looked at last, in seconds.
    int64_t DayLength() const { return dayLength; }

private:
    std::optional<DateValue> FromMonth(int year, int month, int day);

    std::string lastText;
    DateValue lastValue = 0;
    bool filled = false;
    int monthKey = -1; // year * 12 + month of the anchors below
    DateValue firstHalf = 0; // midnight of the 1st when days 1–14 are 86,400 s apart, else 0
    DateValue secondHalf = 0; // midnight of the 15th when days 15–end are, else 0
    DateValue checkedMidnight = 0;
    int64_t dayLength = 86400;
};

// A date as price files write it: what ParseDate reads, and also dotted dates ("2019.02.15" year
// first, "15.02.2019" day first) and, with DateOrder::DayFirst, "15/02/2019". Local midnight, 0
// when it is no date.
DateValue ParsePriceDate(std::string_view text, DateOrder order);

// The date part of a field that holds a date and a time ("2012-06-27 10:10:00",
// "2015-09-23T20:57:42.146"): the text before the first blank, or before a "T" that follows a digit.
std::string_view DatePart(std::string_view field);

// Seconds after midnight of a time-of-day text: "9:30", "09:30:15", "0930", "093015", "9:30 PM",
// or a date (or a weekday) and a time in one field ("2012-03-05 09:30", "05-Mar-12 9:30 PM",
// "Mon 09:30", "2015-09-23T20:57:42.146"; fractions of a second are dropped). A trailing AM or
// PM is the only marker looked at: PM adds twelve hours, and an hour that becomes 24 is taken as
// 12, so 12:15 PM and 12:15 AM both read as 12:15.
int32_t TimeOfDaySeconds(std::string_view text);

// A number at the start of a field (blanks, quotes and a '+' allowed before it, anything after it
// ignored); nullopt when the field does not begin with a finite number.
std::optional<double> ReadNumber(std::string_view field);

// Reads the rows of one price table. Keeps the column layout, the date memory and a scratch list
// of fields, so one reader serves a whole file; not shared between threads.
class RowReader {
public:
    // `noDateBase` is the date given to rows of a table without a date column (the load's
    // "today", taken once so every row of a load gets the same day).
    // `order` says how slashed dates are read.
    explicit RowReader(
        const ColumnMap& map, DateValue noDateBase = 0, DateOrder order = DateOrder::MonthFirst);

    // The time of a row: its date plus its time of day. nullopt when the table has a date column
    // and the row's date is missing or unreadable; such a row is not a data row.
    // Rows dated before `timeOfDayFrom` get their date alone, which is all a caller looking for
    // the first row at or after a later moment needs.
    std::optional<int32_t> RowTime(std::string_view row, DateValue timeOfDayFrom = INT32_MIN);

    // The whole bar. nullopt when the row has no readable date (see RowTime) or no number where
    // the close, open, high or low should be. Missing open, high or low fields take the close, a
    // missing or unreadable volume is 0; with an adjusted close that differs from the close,
    // open, low and high are scaled by adjusted ÷ close and the close becomes the adjusted value.
    std::optional<PriceBar> Read(std::string_view row);

    enum class RowKind {
        NotARow, // no readable date: not counted as a row at all
        Unreadable, // a dated row without the numbers a bar needs
        Bar,
    };
    RowKind Read(std::string_view row, PriceBar& bar);

    const ColumnMap& Map() const { return map; }

    // On the day the clocks go back an hour of wall-clock times happens twice. The reader takes
    // the moment that keeps the rows in the file's order after the row read before; these set
    // that order and forget the row before (after a jump in the file).
    void SetNewestFirst(bool value) { newestFirst = value; }
    void ForgetPrevious() { previous = 0; }

private:
    // Splits the row (cut at its line feed) into at most `count` fields; returns how many it found.
    size_t Split(std::string_view row, size_t count);
    std::string_view Field(int32_t column) const;
    std::optional<int32_t> TimeFromFields(DateValue timeOfDayFrom);
    int64_t WallClock(DateValue midnight, int32_t seconds);

    ColumnMap map;
    DateValue noDateBase;
    DateOrder order;
    DateCache dates;
    size_t timeFieldCount;
    size_t allFieldCount;
    std::vector<std::string_view> fields;
    size_t fieldCount = 0;
    int64_t previous = 0; // time of the row read before, 0 when unknown
    bool newestFirst = false;
};

// One row read on its own: the same rules as RowReader::Read, with today's date for tables
// without a date column.
std::optional<PriceBar> ReadRow(std::string_view row, const ColumnMap& map);

} // namespace tickvane
