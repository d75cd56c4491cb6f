#pragma once

#include "core/data/column_map.h"
#include "core/data/price_bar.h"
#include "core/data/price_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// How a price table is laid out, as the loaders read it: the columns of its heading, checked
// against its first rows. A table that its heading describes correctly keeps exactly the columns
// of the heading; the check only steps in where the heading alone would give wrong bars.
struct PriceLayout {
    ColumnMap map;
    DateOrder order = DateOrder::MonthFirst; // how slashed dates are read
    bool ok = false; // the table can be read: it has a date or a time and a close
    bool heading = true; // false: the first line is already a row
    bool newestFirst = false; // the first rows go back in time
    // Short notes of what the check read differently from the heading, in the order found.
    std::vector<std::string> mended;

    // The way the first row writes its date: "year-month-day", "month-day-year",
    // "day-month-year", or "" without dates.
    std::string dateOrder;
};

// Rows looked at by CheckLayout.
constexpr size_t LayoutSampleRows = 20;

// Notes of PriceLayout::mended.
namespace layout_notes {
inline constexpr const char* AngleBrackets = "headings in angle brackets";
inline constexpr const char* Periods = "periods in headings";
inline constexpr const char* NoHeading = "no heading line: columns taken from the rows";
inline constexpr const char* ShortHeading = "the heading was short: the rows hold a time after the date";
inline constexpr const char* TimeInDate = "the date column holds the time of day";
inline constexpr const char* DateInTime = "the time column holds the date";
inline constexpr const char* DayFirst = "dates are day first";
} // namespace layout_notes

// Checks the first line of a table (`first`, a heading or already a row) and up to
// LayoutSampleRows rows after it (blank lines left out) and says how the table is read:
// - headings in angle brackets ("<DATE>;<TIME>;...;<VOL>") and with periods ("Adj. Close");
// - no heading line: a first field with a date (and maybe a time), a time field next if there is
//   one, then open, high, low, close and volume (or close alone, or close and volume);
// - a heading one name short where the rows hold a time after the date;
// - a date column that holds a time of day, a time column that holds the date;
// - slashed dates that can only be day first.
PriceLayout CheckLayout(std::string_view first, const std::vector<std::string>& rows);

// What putting a bar list in time order did.
struct OrderRepair {
    size_t moved = 0; // rows that came earlier in time than a row before them
    size_t replaced = 0; // rows dropped for a later row of the same time

    bool Any() const { return moved != 0 || replaced != 0; }
    // The warning shown after such a load.
    std::string Message() const;
};

// Puts the bars in ascending time order, keeping the order of rows that were in order. Where a
// moved row has the time of another, the later row of the file wins. Bars already in order
// (equal times included) are left as they are.
OrderRepair PutInTimeOrder(std::vector<PriceBar>& bars);

} // namespace tickvane
