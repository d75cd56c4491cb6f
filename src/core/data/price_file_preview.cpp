/*
 * Finds the date range of a price table by reading only its head and, for long files, its tail.
 * The first line of at least ShortestRow characters and a sample of the lines after it go to
 * CheckLayout. The reader then seeks back and reads the first data row. The last data row comes
 * from LastRowInTail when more than TailWindow bytes follow the first row, else from reading on to
 * the end. Each failure shows its "Error" box at once and returns a result with ok false.
 */
#include "core/data/price_file_preview.h"

#include "core/data/error_reporter.h"
#include "core/data/line_reader.h"
#include "core/data/price_file_messages.h"
#include "core/data/price_layout.h"
#include "core/data/price_row.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tickvane {
namespace {

constexpr size_t ShortestRow = 5;
// 64 KiB: the file is read on to its end after the first row only when this much or less follows
// that row.
constexpr int64_t TailWindow = 64 * 1024;

// Nullopt for lines under ShortestRow and for lines RowReader reads as anything but a Bar, such as
// a heading or an undated line.
std::optional<PriceBar> ReadBar(RowReader& rows, std::string_view line)
{
    PriceBar bar;
    if (line.size() < ShortestRow || rows.Read(line, bar) != RowReader::RowKind::Bar)
        return std::nullopt;
    return bar;
}

// The last data row among the whole lines of [from, size) of the file, looking backwards from the
// end. nullopt when the window holds none.
std::optional<PriceBar> LastRowInTail(
    const std::filesystem::path& path, int64_t from, int64_t size, RowReader& rows)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The caller passes size - TailWindow as `from`, so this asks for 65,536 bytes. A short read
    // carries on from where it stopped; an error or the end of the file keeps just what was read.
    std::string tail(static_cast<size_t>(size - from), '\0');
    size_t got = 0;
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd, tail.data() + got, tail.size() - got, from + static_cast<int64_t>(got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    tail.resize(got);

    std::string_view text = tail;
    std::optional<PriceBar> result;
    size_t end = text.size();
    while (end > 0 && !result) {
        // Line [begin, end): from after the previous line feed up to and including its own.
        const size_t searchEnd = text[end - 1] == '\n' ? end - 1 : end;
        const size_t lf = searchEnd == 0 ? std::string_view::npos : text.rfind('\n', searchEnd - 1);
        const size_t begin = lf == std::string_view::npos ? 0 : lf + 1;
        // A line cut by the window's start is not whole; its start lies before the window.
        if (begin == 0 && lf == std::string_view::npos)
            break;
        std::string_view line = text.substr(begin, end - begin);
        if (line.size() > LineReader::MaxLineLength)
            line = line.substr(0, LineReader::MaxLineLength);
        result = ReadBar(rows, line);
        // Steps to the line before. In "a\nbc\n" the next pass finds no feed in front of "a\n" and
        // stops.
        end = begin;
    }
    return result;
}

} // namespace

PreviewResult PreviewPriceFile(const std::filesystem::path& path, PriceSeries& series)
{
    const ErrorReporter report(series.Ui(), ErrorReporter::Delivery::Now);
    PreviewResult result;
    LineReader reader;
    if (!reader.Open(path)) {
        report.Error(price_messages::UnableToOpenFile);
        return result;
    }
    std::string_view line;
    bool found = false;
    // Lines shorter than ShortestRow are skipped; the first longer one is either the heading or,
    // in a table without one, the first row.
    while (!found && reader.Next(line))
        found = line.size() >= ShortestRow;
    if (!found) {
        report.Error(price_messages::NoData);
        return result;
    }
    if (!FindLineEnd(line)) {
        report.Error(price_messages::NoLineEnd);
        report.Error(price_messages::InvalidFormat);
        return result;
    }
    const int64_t firstOffset = reader.LineOffset();
    const int64_t afterHeading = firstOffset + static_cast<int64_t>(line.size());
    const std::string first(line);
    std::vector<std::string> sample;
    while (sample.size() < LayoutSampleRows && reader.Next(line)) {
        if (line.size() >= ShortestRow)
            sample.emplace_back(line);
    }
    const PriceLayout layout = CheckLayout(first, sample);
    if (!layout.ok) {
        report.Error(price_messages::InvalidHeadings);
        return result;
    }
    const ColumnMap& map = layout.map;
    series.hasTime = map.time >= 0;
    series.noDate = map.date < 0;
    series.priceOnly = map.high < 0 && map.low < 0;

    reader.Seek(layout.heading ? afterHeading : firstOffset);
    RowReader rows(map, map.date < 0 ? Today() : 0, layout.order);
    std::optional<PriceBar> firstRow;
    while (!firstRow && reader.Next(line))
        firstRow = ReadBar(rows, line);
    if (!firstRow) {
        report.Error(price_messages::PreviewNoData);
        return result;
    }
    const int64_t afterFirst = reader.LineOffset() + static_cast<int64_t>(line.size());

    // The last row: from the tail when the file is long, else (or when the tail holds no whole
    // row) by reading on to the end.
    std::optional<PriceBar> lastRow;
    const int64_t size = reader.FileSize();
    // Example: a 1,000,000-byte file whose first row ends at byte 200 is searched in [934,464,
    // 1,000,000), so the window never reaches back into the first row.
    if (size - afterFirst > TailWindow)
        lastRow = LastRowInTail(path, size - TailWindow, size, rows);
    if (!lastRow) {
        // Starting from firstRow makes a file with one data row give the same first and last date.
        lastRow = firstRow;
        while (reader.Next(line)) {
            if (std::optional<PriceBar> bar = ReadBar(rows, line))
                lastRow = bar;
        }
    }
    result.ok = true;
    // Min and max give an ascending range for newest-first tables too.
    result.firstDate = std::min(firstRow->time, lastRow->time);
    result.lastDate = std::max(firstRow->time, lastRow->time);
    return result;
}

} // namespace tickvane
