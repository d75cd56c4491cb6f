/*
 * Turns the heading line of a price table into a ColumnMap of zero-based field numbers.
 * ParseHeadings picks the separator, strips quotes and line ends, walks the fields and asks
 * MemberFor which member each trimmed heading fills, then writes the field's index there.
 * FindLineEnd separately reports which line ending a text uses. The helpers keep no state; the
 * only state is the HeadingResult being built.
 */
#include "core/data/column_map.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tickvane {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test runs first, so std::equal never reads past the end of b; each char goes
    // through unsigned char because std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The member a heading fills, or nullptr when it names nothing we read.
int32_t* MemberFor(std::string_view heading, ColumnMap& map)
{
    // The date test runs before all others and also matches substrings case-sensitively, so a
    // heading such as "TradeDate" fills the date column.
    if (EqualsIgnoringCase(heading, "Date") || EqualsIgnoringCase(heading, "dd/mm/yyyy")
        || heading.find("Date") != std::string_view::npos
        || heading.find("timestamp") != std::string_view::npos)
        return &map.date;
    if (EqualsIgnoringCase(heading, "Time") || EqualsIgnoringCase(heading, "hh:mm")
        || EqualsIgnoringCase(heading, "Date/Time"))
        return &map.time;
    if (EqualsIgnoringCase(heading, "Open"))
        return &map.open;
    if (EqualsIgnoringCase(heading, "Close") || EqualsIgnoringCase(heading, "Last"))
        return &map.close;
    if (EqualsIgnoringCase(heading, "Low"))
        return &map.low;
    if (EqualsIgnoringCase(heading, "High"))
        return &map.high;
    // "Price" fills close as well; because each later heading overwrites, the rightmost of
    // "Close", "Last" and "Price" decides the column.
    if (EqualsIgnoringCase(heading, "Price"))
        return &map.close;
    if (EqualsIgnoringCase(heading, "AdjClose") || EqualsIgnoringCase(heading, "Adj Close")
        || EqualsIgnoringCase(heading, "adjusted_close"))
        return &map.adjClose;
    if (EqualsIgnoringCase(heading, "Volume"))
        return &map.volume;
    return nullptr;
}

} // namespace

HeadingResult ParseHeadings(std::string_view line)
{
    HeadingResult result;
    ColumnMap& map = result.map;
    // The separators are tried in priority order; a line with none of them keeps the ',' default.
    if (line.find('\t') != std::string_view::npos)
        map.separator = '\t';
    else if (line.find(',') != std::string_view::npos)
        map.separator = ',';
    else if (line.find(';') != std::string_view::npos)
        map.separator = ';';

    std::string clean;
    clean.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Quotes and line feeds are dropped wherever they are; a carriage return is dropped only
        // when a line feed follows it, so a lone "\r" stays in the text.
        if (c == '"' || c == '\'' || c == '\n')
            continue;
        if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
            continue;
        clean.push_back(c);
    }

    // Runs of separators count as one, as in the rows.
    int32_t column = 0;
    std::string_view rest = clean;
    while (!rest.empty()) {
        // Empty fields are skipped and not counted: in "Date,,Close" Date is column 0 and Close is
        // column 1.
        const size_t start = rest.find_first_not_of(map.separator);
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        // find gives npos for the last field, and std::min clamps that to the end of the text.
        const size_t end = std::min(rest.find(map.separator), rest.size());
        // Blanks around a heading ("Date, Open, Close") are not part of its name.
        if (int32_t* member = MemberFor(TrimBlanks(rest.substr(0, end)), map))
            *member = column;
        rest.remove_prefix(end);
        ++column;
    }
    // Example: "Time;Price" uses ';', gives time = 0 and close = 1, and so counts as ok.
    result.ok = (map.date >= 0 || map.time >= 0) && map.close >= 0;
    return result;
}

std::optional<std::string_view> FindLineEnd(std::string_view text)
{
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos)
        return std::nullopt;
    // Example: in "a\nb\r\n" the first "\n" is at 1 and the first "\r\n" is at 3, so the answer is
    // "\n".
    const size_t crlf = text.find("\r\n");
    if (crlf != std::string_view::npos && crlf <= lf)
        return std::string_view("\r\n");
    return std::string_view("\n");
}

} // namespace tickvane
