#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tickvane {

// Where each value of a price row sits: zero-based field numbers, -1 when the file has no such
// column, and the field separator (tab, ',' or ';').
struct ColumnMap {
    int32_t date = -1;
    int32_t time = -1;
    int32_t open = -1;
    int32_t close = -1;
    int32_t high = -1;
    int32_t low = -1;
    int32_t volume = -1;
    int32_t adjClose = -1;
    char separator = ',';

    bool operator==(const ColumnMap&) const = default;
};

struct HeadingResult {
    ColumnMap map;
    bool ok = false; // a date or a time column, and a close column, were found
};

// Recognises the column headings of a price table. Quotes and line ends are ignored; the
// separator is a tab if the line has one, else ',' if it has one, else ';' if it has one, else ','.
// "Date" and "timestamp" anywhere in a heading mark the date column (case-sensitive, tried
// first); every other heading must match as a whole, ignoring case. When two headings name the
// same value, the rightmost wins.
HeadingResult ParseHeadings(std::string_view line);

// The line end a text uses: "\r\n" when its first "\r\n" does not come after its first "\n",
// else "\n"; nullopt when the text has no "\n" at all.
std::optional<std::string_view> FindLineEnd(std::string_view text);

} // namespace tickvane
