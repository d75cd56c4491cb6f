/*
 * Works out how to read the columns of a price table from its first line and a sample of rows, and
 * puts loaded bars in time order. CheckLayout parses the heading and mends bracketed or dotted
 * names. It reads a table without a heading from its first row, adds a time column the heading
 * lacks, finds a time inside the date or a date inside the time, settles day-first dates, and
 * judges whether rows run newest first. Each mending adds a note to `mended`. PutInTimeOrder sorts
 * the bars and counts what it changed, and OrderRepair::Message puts that count into words.
 */
#include "core/data/price_layout.h"

#include "core/data/price_row.h"
#include "core/util/format.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace tickvane {
namespace {

// Strips spaces, tabs, quotes, carriage returns and line feeds from both ends, so `"12.5"\r` gives
// 12.5.
std::string_view TrimField(std::string_view text)
{
    auto isPadding
        = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\r' || c == '\n'; };
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

// The fields of a row as the row reader splits it: runs of separators count as one.
std::vector<std::string_view> SplitRow(std::string_view row, char separator)
{
    row = row.substr(0, row.find('\n'));
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < row.size()) {
        // Leading separators are skipped, so no field is ever empty: "2020-01-02,,10" gives two
        // fields.
        while (at < row.size() && row[at] == separator)
            ++at;
        if (at == row.size())
            break;
        const size_t end = std::min(row.find(separator, at), row.size());
        fields.push_back(TrimField(row.substr(at, end - at)));
        at = end;
    }
    return fields;
}

bool IsDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "9:30", "09:30:00", "093000": a field that holds a time of day and nothing else.
bool IsTimeText(std::string_view field)
{
    // Without a colon, only six digits pass. With one, one or two digits must come before it and a
    // digit right after it, the rest unchecked, so "9:30" passes and "930" does not.
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos)
        return field.size() == 6 && IsDigits(field);
    return colon >= 1 && colon <= 2 && IsDigits(field.substr(0, colon)) && colon + 1 < field.size()
        && field[colon + 1] >= '0' && field[colon + 1] <= '9';
}

bool IsDate(std::string_view field)
{
    return ParsePriceDate(field, DateOrder::MonthFirst) != 0
        || ParsePriceDate(field, DateOrder::DayFirst) != 0;
}

// A date field that also holds a time of day other than midnight.
bool HoldsTimeOfDay(std::string_view field)
{
    // Needs text beyond the date part and a time other than midnight, so "2020-01-02 00:00" fails.
    return DatePart(field).size() < field.size() && TimeOfDaySeconds(field) != 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The heading line with angle brackets and periods taken out of the names (and "<VOL>" named
// "Volume"), so that the heading rules can read it.
std::string NormaliseHeadings(std::string_view line, char separator, bool& brackets, bool& periods)
{
    std::string result;
    size_t at = 0;
    // Unlike SplitRow, each separator ends a name, so empty names and a trailing separator are
    // kept and columns keep their positions. "<DATE>,<OPEN>,<VOL>" gives "DATE,OPEN,Volume" and
    // sets `brackets`; "Adj. Close" gives "Adj Close" and sets `periods`.
    while (at <= line.size()) {
        const size_t end = std::min(line.find(separator, at), line.size());
        std::string_view name = TrimField(line.substr(at, end - at));
        bool bracketed = false;
        if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
            name = name.substr(1, name.size() - 2);
            bracketed = brackets = true;
        }
        std::string clean;
        for (const char c : name) {
            if (c == '.')
                periods = true;
            else
                clean += c;
        }
        if (bracketed && EqualsIgnoringCase(clean, "VOL"))
            clean = "Volume";
        result += clean;
        if (end < line.size())
            result += separator;
        at = end + 1;
    }
    return result;
}

// The columns of a table without a heading, from its first row: a date (maybe with a time), a
// time when the next field is one, then the prices.
std::optional<ColumnMap> ColumnsFromRow(std::string_view row, char separator)
{
    const std::vector<std::string_view> fields = SplitRow(row, separator);
    if (fields.size() < 2 || !IsDate(fields[0]))
        return std::nullopt;
    ColumnMap map;
    map.separator = separator;
    map.date = 0;
    int32_t next = 1;
    // Text after the date part means the date field holds the time as well.
    if (DatePart(fields[0]).size() < fields[0].size()) {
        map.time = 0;
    } else if (IsTimeText(fields[1])) {
        map.time = 1;
        next = 2;
    }
    // Counts the fields readable as numbers after the date and time. Four or more are open, high,
    // low and close, with a fifth as volume; one or two are close and volume; none or three give
    // no layout. For example, "2020-01-02,10,11,9,10.5,1200" gives date 0, open 1 through close 4,
    // and volume 5.
    int32_t numbers = 0;
    while (static_cast<size_t>(next + numbers) < fields.size()
        && ReadNumber(fields[static_cast<size_t>(next + numbers)]))
        ++numbers;
    if (numbers >= 4) {
        map.open = next;
        map.high = next + 1;
        map.low = next + 2;
        map.close = next + 3;
        if (numbers >= 5)
            map.volume = next + 4;
    } else if (numbers == 1 || numbers == 2) {
        map.close = next;
        if (numbers == 2)
            map.volume = next + 1;
    } else {
        return std::nullopt;
    }
    return map;
}

void Shift(int32_t& column, int32_t after)
{
    // Only columns to the right of the date move; an absent (negative) column stays.
    if (column > after)
        ++column;
}

std::string DateOrderText(std::string_view date, DateOrder order)
{
    // The text for layout.dateOrder, judged from the date's separators. "2020.01.02" is year first
    // and "02.01.2020" day first; "2020-01-02", with a numeric middle, is year first and
    // "02-Jan-2020" day first. A date with no separator counts as year first.
    date = DatePart(date);
    if (date.find('/') != std::string_view::npos)
        return order == DateOrder::DayFirst ? "day-month-year" : "month-day-year";
    if (date.find('.') != std::string_view::npos)
        return date.find('.') == 4 ? "year-month-day" : "day-month-year";
    if (const size_t dash = date.find('-'); dash != std::string_view::npos) {
        const size_t second = date.find('-', dash + 1);
        const std::string_view month
            = date.substr(dash + 1, second == std::string_view::npos ? 0 : second - dash - 1);
        return IsDigits(month) ? "year-month-day" : "day-month-year";
    }
    return "year-month-day";
}

} // namespace

PriceLayout CheckLayout(std::string_view first, const std::vector<std::string>& rows)
{
    PriceLayout layout;
    // The separator ParseHeadings finds is used below even when the heading does not parse.
    HeadingResult heading = ParseHeadings(first);
    bool brackets = false;
    bool periods = false;
    const std::string normalised = NormaliseHeadings(
        first.substr(0, first.find_first_of("\r\n")), heading.map.separator, brackets, periods);
    if (brackets || periods) {
        const HeadingResult cleaned = ParseHeadings(normalised);
        // The mended heading is taken, with its notes, only when it parses and the raw one either
        // failed or read differently.
        if (cleaned.ok && (!heading.ok || cleaned.map != heading.map)) {
            heading = cleaned;
            if (brackets)
                layout.mended.push_back(layout_notes::AngleBrackets);
            if (periods)
                layout.mended.push_back(layout_notes::Periods);
        }
    }

    // How many headings the line has, and whether the date column's is "dd/mm/yyyy".
    const std::string headingLine = heading.map == ParseHeadings(first).map
        ? std::string(first.substr(0, first.find_first_of("\r\n")))
        : normalised;
    // The raw line is counted when mending changed nothing, else the mended one.
    std::vector<std::string_view> names;
    std::string unquoted;
    // Quotes anywhere in the line are dropped before counting, not only at the ends of names.
    for (const char c : headingLine) {
        if (c != '"' && c != '\'')
            unquoted += c;
    }
    names = SplitRow(unquoted, heading.map.separator);
    const int32_t headingCount = static_cast<int32_t>(names.size());
    // A date heading reading "dd/mm/yyyy", in any case, makes dates day first.
    DateOrder order = heading.map.date >= 0 && heading.map.date < headingCount
            && EqualsIgnoringCase(names[static_cast<size_t>(heading.map.date)], "dd/mm/yyyy")
        ? DateOrder::DayFirst
        : DateOrder::MonthFirst;

    std::vector<std::string_view> sample;
    for (const std::string& row : rows) {
        if (row.size() >= 5 && sample.size() < LayoutSampleRows)
            sample.push_back(row);
    }
    ColumnMap map = heading.map;
    // Without a heading, the first line must read as a data row; if it does not, the layout comes
    // back with ok false.
    if (!heading.ok) {
        const std::optional<ColumnMap> fromRow = ColumnsFromRow(first, heading.map.separator);
        if (!fromRow) {
            layout.map = heading.map;
            return layout;
        }
        map = *fromRow;
        layout.heading = false;
        layout.mended.push_back(layout_notes::NoHeading);
        // The first line is then data and joins the sample at its front, and the sample is trimmed
        // back to LayoutSampleRows.
        sample.insert(sample.begin(), first);
        sample.resize(std::min(sample.size(), LayoutSampleRows));
    }
    std::vector<std::vector<std::string_view>> fields;
    for (const std::string_view row : sample)
        fields.push_back(SplitRow(row, map.separator));
    const auto field = [&](size_t row, int32_t column) -> std::string_view {
        return column >= 0 && static_cast<size_t>(column) < fields[row].size()
            ? fields[row][static_cast<size_t>(column)]
            : std::string_view();
    };

    // A heading one name short: the rows hold one field more, a time right after the date.
    if (layout.heading && map.date >= 0 && map.time < 0 && !fields.empty()
        && std::all_of(fields.begin(), fields.end(), [&](const auto& row) {
               // The date may be named after the last field the rows hold.
               const size_t timeColumn = static_cast<size_t>(map.date) + 1;
               return row.size() == static_cast<size_t>(headingCount) + 1 && timeColumn < row.size()
                   && IsTimeText(row[timeColumn]);
           })) {
        // Example: heading "Date,Open,High,Low,Close" over rows "2020-01-02,09:30,10,11,9,10.5"
        // gives time 1, and open 2 through close 5.
        const int32_t date = map.date;
        for (int32_t* column : { &map.open, &map.close, &map.high, &map.low, &map.volume, &map.adjClose })
            Shift(*column, date);
        map.time = date + 1;
        layout.mended.push_back(layout_notes::ShortHeading);
    }
    // The first sampled row whose date carries a time of day makes the date column the time column
    // too.
    if (map.date >= 0 && map.time < 0) {
        for (size_t row = 0; row < fields.size(); ++row) {
            if (HoldsTimeOfDay(field(row, map.date))) {
                map.time = map.date;
                layout.mended.push_back(layout_notes::TimeInDate);
                break;
            }
        }
    }
    // Likewise, a time column whose values start with a date also serves as the date column.
    if (map.date < 0 && map.time >= 0) {
        for (size_t row = 0; row < fields.size(); ++row) {
            if (IsDate(DatePart(field(row, map.time)))) {
                map.date = map.time;
                layout.mended.push_back(layout_notes::DateInTime);
                break;
            }
        }
    }
    if (map.date >= 0 && order == DateOrder::DayFirst) {
        layout.mended.push_back(layout_notes::DayFirst);
    } else if (map.date >= 0) {
        for (size_t row = 0; row < fields.size(); ++row) {
            const std::string_view date = DatePart(field(row, map.date));
            const size_t slash = date.find('/');
            if (slash == std::string_view::npos)
                continue;
            // atoi stops at the next slash, so "25/03/2020" gives 25 and 3. A first number over 12
            // with a second from 1 to 12 can only be day first; "03/25/2020" leaves the order
            // month first.
            const int64_t firstNumber = std::atoi(std::string(date.substr(0, slash)).c_str());
            const int64_t secondNumber = std::atoi(std::string(date.substr(slash + 1)).c_str());
            if (firstNumber > 12 && secondNumber >= 1 && secondNumber <= 12) {
                order = DateOrder::DayFirst;
                layout.mended.push_back(layout_notes::DayFirst);
                break;
            }
        }
    }

    // The order of the file, from the first rows: newest first when they mostly go back in time.
    RowReader reader(map, map.date < 0 ? Today() : 0, order);
    // Neighbouring readable rows are compared; equal times and unreadable rows count for neither
    // side. Times 5, 4, 3, 4 give two backwards and one forwards, so the table is newest first.
    int backwards = 0;
    int forwards = 0;
    std::optional<int32_t> before;
    for (const std::string_view row : sample) {
        const std::optional<int32_t> time = reader.RowTime(row);
        if (!time)
            continue;
        if (before && *time < *before)
            ++backwards;
        else if (before && *time > *before)
            ++forwards;
        before = time;
    }
    layout.newestFirst = backwards > forwards;
    if (map.date >= 0 && !fields.empty())
        layout.dateOrder = DateOrderText(field(0, map.date), order);
    layout.map = map;
    layout.order = order;
    layout.ok = true;
    return layout;
}

std::string OrderRepair::Message() const
{
    std::string text;
    // Empty when both counts are 0. One moved and two replaced give "1 row of this file was out of
    // time order and has been put in order. 2 rows had the time of a later row and were replaced
    // by it."
    if (moved != 0)
        text = Format("%zu %s out of time order and %s been put in order.", moved,
            moved == 1 ? "row of this file was" : "rows of this file were", moved == 1 ? "has" : "have");
    if (replaced != 0) {
        if (!text.empty())
            text += ' ';
        text += Format("%zu %s the time of a later row and %s replaced by it.", replaced,
            replaced == 1 ? "row had" : "rows had", replaced == 1 ? "was" : "were");
    }
    return text;
}

OrderRepair PutInTimeOrder(std::vector<PriceBar>& bars)
{
    OrderRepair repair;
    // Rows with equal times, in file order, already count as sorted and come back unchanged with
    // both counts 0.
    if (std::is_sorted(
            bars.begin(), bars.end(), [](const PriceBar& a, const PriceBar& b) { return a.time < b.time; }))
        return repair;
    // A row is moved when it comes earlier in time than some row before it.
    std::vector<char> moved(bars.size(), 0);
    int64_t latest = INT64_MIN;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].time < latest) {
            moved[i] = 1;
            ++repair.moved;
        }
        latest = std::max<int64_t>(latest, bars[i].time);
    }
    // Sorting positions rather than bars keeps each row's place in the file for the tie rule
    // below.
    std::vector<size_t> order(bars.size());
    std::iota(order.begin(), order.end(), size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return bars[a].time < bars[b].time; });
    std::vector<PriceBar> sorted;
    sorted.reserve(bars.size());
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        bool anyMoved = moved[order[i]] != 0;
        // Groups the rows of one time. Times 10, 30, 20, 20 mark both 20s as moved, so only the
        // later one stays: bars 10, 20, 30 with moved 2 and replaced 1. Times 10, 30, 20, 30 mark
        // only the 20, so both 30s are kept.
        while (end < order.size() && bars[order[end]].time == bars[order[i]].time) {
            anyMoved = anyMoved || moved[order[end]] != 0;
            ++end;
        }
        if (anyMoved && end - i > 1) {
            // Equal times where a row was moved: the row that came last in the file stands.
            sorted.push_back(bars[*std::max_element(order.begin() + static_cast<std::ptrdiff_t>(i),
                order.begin() + static_cast<std::ptrdiff_t>(end))]);
            repair.replaced += end - i - 1;
        } else {
            for (size_t k = i; k < end; ++k)
                sorted.push_back(bars[order[k]]);
        }
        i = end;
    }
    bars = std::move(sorted);
    return repair;
}

} // namespace tickvane
