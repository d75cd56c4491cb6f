#pragma once

#include "core/data/column_map.h"
#include "core/data/price_bar.h"
#include "core/util/dates.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// ParseDate with a memory, because turning a date text into a value (mktime) costs more than
// everything else in a row. The rows of one day share one date text, so a repeated text is
// converted once. Daily tables have a new text on every row: for the plain "YYYY-MM-DD" form the
// local midnights of a month are counted on from the 1st and the 15th, after checking with three
// conversions that no change of daylight-saving time falls inside that half-month (else each day
// of it is converted on its own). The results are those of ParseDate.
class DateCache {
public:
    DateValue Get(std::string_view text);

private:
    std::optional<DateValue> FromMonth(int year, int month, int day);

    std::string lastText;
    DateValue lastValue = 0;
    bool filled = false;
    int monthKey = -1; // year * 12 + month of the anchors below
    DateValue firstHalf = 0; // midnight of the 1st when days 1–14 are 86,400 s apart, else 0
    DateValue secondHalf = 0; // midnight of the 15th when days 15–end are, else 0
};

// Seconds after midnight of a time-of-day text: "9:30", "09:30:15", "0930", "9:30 PM", or a date
// and time in one field ("2012-03-05 09:30"). PM adds twelve hours; an hour that becomes 24 is
// taken as 12, so 12:15 PM and 12:15 AM both read as 12:15.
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
    explicit RowReader(const ColumnMap& map, DateValue noDateBase = 0);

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

private:
    // Splits the row (cut at its line feed) into at most `count` fields; returns how many it found.
    size_t Split(std::string_view row, size_t count);
    std::string_view Field(int32_t column) const;
    std::optional<int32_t> TimeFromFields(DateValue timeOfDayFrom);

    ColumnMap map;
    DateValue noDateBase;
    DateCache dates;
    size_t timeFieldCount;
    size_t allFieldCount;
    std::vector<std::string_view> fields;
    size_t fieldCount = 0;
};

// One row read on its own: the same rules as RowReader::Read, with today's date for tables
// without a date column.
std::optional<PriceBar> ReadRow(std::string_view row, const ColumnMap& map);

} // namespace tickvane
