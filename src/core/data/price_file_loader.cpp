/*
 * Loads a price file into a PriceSeries. A name ending in ".raw" is read through ReadRawFile; any
 * other file is read as a text table whose layout CheckLayout decides from its first non-blank
 * line and a few sample rows. After the head, the reader seeks back to the first data row. Tables
 * that run back in time are then read whole and reversed; tables in time order are scanned twice,
 * for the start row and the end row, and only the kept rows are read. Either path fills an
 * Outcome, which LoadPriceFile copies into the series under its lock only on success; it then
 * posts the finish callback and a repaint to the UI thread.
 */
#include "core/data/price_file_loader.h"

#include "core/data/error_reporter.h"
#include "core/data/line_reader.h"
#include "core/data/price_file_messages.h"
#include "core/data/price_row.h"
#include "core/data/raw_file.h"
#include "core/platform/ui_host.h"
#include "core/util/format.h"

#include <algorithm>
#include <cstdlib>

namespace tickvane {
namespace {

// Starting value of the smallest step between bars; it stays when no two bars of the session are
// compared.
constexpr int32_t NoInterval = 10'000'000;
// Lines shorter than this, line end included, count as blank. For example "\r\n" or "1,2\n" is
// skipped rather than read as a row.
constexpr size_t ShortestRow = 5;
// Besides the check at each change of percentage, a stop request is looked at every 65,536 rows.
constexpr int64_t StopCheckRows = 1 << 16;

// Everything a load produces, kept apart from the series until the load has succeeded, so a failed
// or stopped load never leaves it half-filled.
struct Outcome {
    std::vector<PriceBar> bars;
    int32_t current = 0;
    int32_t last = 0;
    int32_t barInterval = NoInterval;
    ColumnMap map;
    bool hasTime = false;
    bool hasVolume = false;
    bool noDate = false;
    bool priceOnly = false;
    OrderRepair repair;
};

enum class Result { Ok, Failed, Stopped };

bool IsBlank(std::string_view line)
{
    return line.size() < ShortestRow;
}

Result LoadRaw(const LoadRequest& request, const ErrorReporter& report, Outcome& out)
{
    RawReadResult raw = ReadRawFile(request.path);
    if (raw.status == RawReadStatus::CannotOpen) {
        report.Error(price_messages::UnableToOpenFile);
        return Result::Failed;
    }
    if (raw.status == RawReadStatus::NoData) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    const int32_t count = static_cast<int32_t>(raw.bars.size());
    int32_t current = -1;
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i) {
        const PriceBar& bar = raw.bars[static_cast<size_t>(i)];
        // `current` is fixed once, on the first bar at or after the start. `last` keeps moving to
        // the latest bar at or before the end, so it lands on the last such bar.
        if (current < 0 && bar.time >= request.startTime)
            current = i;
        if (bar.time <= request.endTime)
            last = i;
        if (bar.volume >= 1)
            out.hasVolume = true;
    }
    // When no bar reaches the start, the session opens on the final bar.
    out.current = current < 0 ? count - 1 : current;
    // An end before the start (or before every bar) still leaves the session one bar long.
    out.last = std::max(last, out.current);
    out.bars = std::move(raw.bars);
    out.hasTime = true;
    out.noDate = false;
    out.priceOnly = false;
    return Result::Ok;
}

// Stores and reports a change of the whole percentage done; false when a stop was asked for.
bool ReportProgress(int32_t percent, int32_t& lastProgress, std::atomic<int32_t>& progress,
    const ErrorReporter& report, const std::stop_token& stop)
{
    // The stop request is only looked at when the percentage changes, which keeps the per-row cost
    // low.
    if (percent == lastProgress)
        return true;
    if (stop.stop_requested())
        return false;
    lastProgress = percent;
    progress.store(percent);
    report.Repaint();
    return true;
}

// The first row without a readable date, for the message when no row has one.
struct UndatedRows {
    bool anyDated = false;
    int64_t line = 0;
    std::string text;

    void Note(int64_t number, std::string_view row)
    {
        // Only the first undated row is kept, so the message points at the earliest problem.
        if (line != 0)
            return;
        line = number;
        // The line end is cut off before the text goes into the message.
        row = row.substr(0, row.find_first_of("\r\n"));
        constexpr size_t Longest = 80;
        // A 200-character row is shown as its first 80 characters followed by "...".
        text = row.size() > Longest ? std::string(row.substr(0, Longest)) + "..." : std::string(row);
    }

    // The message when the rows ran out before the start: no date could be read at all, or the
    // range lies after the file.
    std::string Message() const
    {
        // This message is used only when no row at all had a date and at least one was noted.
        // Dated rows that all lie before the start, or a table with no rows, give RangeAfterEnd
        // instead.
        if (!anyDated && line != 0)
            return Format("%s (line %lld: %s)", price_messages::UnreadableDates, static_cast<long long>(line),
                text.c_str());
        return price_messages::RangeAfterEnd;
    }
};

// First index at or after `from` whose time is at or after `time`; `bars.size()` when none.
size_t FirstAtOrAfter(const std::vector<PriceBar>& bars, size_t from, int64_t time)
{
    while (from < bars.size() && bars[from].time < time)
        ++from;
    return from;
}

// Where the session lies in bars that are in time order: `current` on the first bar at or after
// the start, `last` on the first at or after the end (the last bar when none). False when every
// bar lies before the start.
bool PlaceByTime(
    const std::vector<PriceBar>& bars, const LoadRequest& request, int32_t& current, int32_t& last)
{
    const size_t start = FirstAtOrAfter(bars, 0, request.startTime);
    if (start == bars.size())
        return false;
    size_t end = start;
    // When the start bar already lies at or after the end, the session is that one bar.
    if (bars[start].time < request.endTime)
        end = std::min(FirstAtOrAfter(bars, start, request.endTime), bars.size() - 1);
    current = static_cast<int32_t>(start);
    last = static_cast<int32_t>(end);
    return true;
}

// A table whose rows go back in time: every row is read, then put in time order, and the start,
// the end and the history limit are applied by time.
Result LoadNewestFirst(LineReader& reader, RowReader& rows, int64_t lineNumber, const LoadRequest& request,
    const ErrorReporter& report, std::atomic<int32_t>& progress, std::stop_token stop, Outcome& out)
{
    const int64_t size = reader.FileSize();
    std::vector<PriceBar> bars;
    UndatedRows undated;
    std::string_view line;
    PriceBar bar;
    int32_t lastProgress = 0;
    int64_t count = 0;
    while (reader.Next(line)) {
        ++lineNumber;
        if (IsBlank(line))
            continue;
        const RowReader::RowKind kind = rows.Read(line, bar);
        if (kind == RowReader::RowKind::NotARow) {
            undated.Note(lineNumber, line);
            continue;
        }
        undated.anyDated = true;
        // A dated row that is not a bar still counts as dated but adds nothing to `bars`.
        if (kind == RowReader::RowKind::Bar)
            bars.push_back(bar);
        // The percentage comes from the line's byte offset in the file and is capped at 99. For
        // example, offset 512 in a file of 1,024 bytes gives 50.
        const int32_t percent
            = size > 0 ? static_cast<int32_t>(std::min<int64_t>(reader.LineOffset() * 100 / size, 99)) : 0;
        if (!ReportProgress(percent, lastProgress, progress, report, stop))
            return Result::Stopped;
        if (++count % StopCheckRows == 0 && stop.stop_requested())
            return Result::Stopped;
    }
    if (!undated.anyDated) {
        report.Error(undated.Message());
        return Result::Failed;
    }
    if (bars.empty()) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    // Reversing turns a newest-first table into oldest-first before any repair is made, so
    // PutInTimeOrder only has to fix rows that are out of place.
    std::reverse(bars.begin(), bars.end());
    out.repair = PutInTimeOrder(bars);
    int32_t current = 0;
    int32_t last = 0;
    if (!PlaceByTime(bars, request, current, last)) {
        report.Error(price_messages::RangeAfterEnd);
        return Result::Failed;
    }
    // The step is taken only over the session from `current` to `last`, so older history does not
    // shrink it.
    int64_t interval = NoInterval;
    for (int32_t i = current + 1; i <= last; ++i)
        interval = std::min<int64_t>(interval,
            std::llabs(static_cast<int64_t>(bars[static_cast<size_t>(i)].time)
                - bars[static_cast<size_t>(i - 1)].time));
    out.barInterval = static_cast<int32_t>(interval);
    // At most HistoryRowLimit bars are kept before the start, and every bar after `last` is
    // dropped. `current` and `last` then shift down by the number removed from the front.
    const int32_t skip = std::max(0, current - HistoryRowLimit);
    bars.erase(bars.begin() + last + 1, bars.end());
    bars.erase(bars.begin(), bars.begin() + skip);
    out.current = current - skip;
    out.last = last - skip;
    out.bars = std::move(bars);
    return Result::Ok;
}

// A table in time order (the usual case): two scans find the start and the end row, then only
// the rows kept are read.
Result LoadOldestFirst(LineReader& reader, RowReader& rows, int64_t lineNumber, int64_t dataStart,
    const LoadRequest& request, const ErrorReporter& report, std::atomic<int32_t>& progress,
    std::stop_token stop, Outcome& out)
{
    std::string_view line;
    // First scan: the start row. The file offsets of the last HistoryRowLimit + 1 rows are kept,
    // so the rows dropped as too old need not be read a second time.
    const DateValue startTime = request.startTime;
    // RowTime gets the day before the start as a hint, clamped to the int32 range.
    const int64_t dayBeforeStart = static_cast<int64_t>(startTime) - 86400;
    std::vector<int64_t> rowOffsets(HistoryRowLimit + 1);
    UndatedRows undated;
    int64_t row = 0;
    int64_t startRow = -1;
    int32_t startRowTime = 0;
    while (reader.Next(line)) {
        ++lineNumber;
        if (IsBlank(line))
            continue;
        const std::optional<int32_t> time
            = rows.RowTime(line, static_cast<DateValue>(std::max<int64_t>(dayBeforeStart, INT32_MIN)));
        if (!time) {
            undated.Note(lineNumber, line);
            continue;
        }
        undated.anyDated = true;
        // A ring of HistoryRowLimit + 1 slots holds the offset of each dated row; when the start
        // row is found, the slots still hold its offset and those of the HistoryRowLimit rows
        // before it.
        rowOffsets[static_cast<size_t>(row % (HistoryRowLimit + 1))] = reader.LineOffset();
        // The loop breaks with the reader just past the start row, so the second scan carries on
        // from there without seeking.
        if (*time >= startTime) {
            startRow = row;
            startRowTime = *time;
            break;
        }
        ++row;
        if (row % StopCheckRows == 0 && stop.stop_requested())
            return Result::Stopped;
    }
    if (startRow < 0) {
        report.Error(undated.Message());
        return Result::Failed;
    }

    // Second scan: the end row, and the smallest step between bars on the way.
    int64_t endRow = startRow;
    int32_t previous = startRowTime;
    int64_t interval = NoInterval;
    // When the start row already reaches the end, the session is one row and the interval stays
    // NoInterval.
    if (startRowTime < request.endTime) {
        row = startRow;
        while (reader.Next(line)) {
            if (IsBlank(line))
                continue;
            const std::optional<int32_t> time = rows.RowTime(line);
            if (!time)
                continue;
            ++row;
            // Only steps from the start row onward are compared, so history rows never set the
            // interval.
            interval = std::min<int64_t>(interval, std::llabs(static_cast<int64_t>(*time) - previous));
            previous = *time;
            if (*time >= request.endTime)
                break;
            if (row % StopCheckRows == 0 && stop.stop_requested())
                return Result::Stopped;
        }
        // At end of file `row` is the last dated row, so a range that runs past the file ends on
        // its last row.
        endRow = row;
    }
    out.barInterval = static_cast<int32_t>(interval);

    // The hook runs after both scans and before the rows are read; a stop asked for meanwhile is
    // honoured straight away.
    if (request.hooks.betweenScans)
        request.hooks.betweenScans();
    if (stop.stop_requested())
        return Result::Stopped;

    // When startRow is HistoryRowLimit + 5, skip is 5, and row 5's offset still sits in slot 5 %
    // (HistoryRowLimit + 1), since the ring holds startRow and the HistoryRowLimit rows before it.
    const int64_t skip = std::max<int64_t>(0, startRow - HistoryRowLimit);
    const int64_t wanted = endRow + 1 - skip;
    const int64_t total = endRow + 1;
    if (!reader.Seek(skip == 0 ? dataStart : rowOffsets[static_cast<size_t>(skip % (HistoryRowLimit + 1))])) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    // RowReader is made to forget the row it saw last, because reading starts again at an earlier
    // row.
    rows.ForgetPrevious();
    std::vector<PriceBar>& bars = out.bars;
    bars.reserve(static_cast<size_t>(wanted));
    int64_t droppedBeforeStart = 0;
    int32_t lastProgress = 0;
    row = skip;
    PriceBar bar;
    // Reading stops at endRow, so rows after the end are never parsed.
    while (row <= endRow && reader.Next(line)) {
        if (IsBlank(line))
            continue;
        const RowReader::RowKind kind = rows.Read(line, bar);
        if (kind == RowReader::RowKind::NotARow)
            continue;
        // Progress counts from row 0, so when rows were skipped the bar starts part-way. For
        // example, with skip 100 and total 200 it begins at 50%.
        const int32_t percent = static_cast<int32_t>(row * 100 / total);
        if (!ReportProgress(percent, lastProgress, progress, report, stop))
            return Result::Stopped;
        if (kind == RowReader::RowKind::Bar)
            bars.push_back(bar);
        else if (row < startRow)
            ++droppedBeforeStart;
        ++row;
        if (row % StopCheckRows == 0 && stop.stop_requested())
            return Result::Stopped;
    }
    if (bars.empty()) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    // For example, with startRow 120, skip 20 and 3 such rows dropped, the start lands at index
    // 97.
    const int64_t current = startRow - skip - droppedBeforeStart;
    if (current >= static_cast<int64_t>(bars.size())) {
        // The file lost its later rows between the scans.
        report.Error(price_messages::RangeAfterEnd);
        return Result::Failed;
    }
    out.current = static_cast<int32_t>(current);
    out.last = static_cast<int32_t>(bars.size()) - 1;
    // A table judged to be in time order whose rows actually run back is reversed here.
    if (bars[static_cast<size_t>(out.current)].time > bars.back().time)
        std::reverse(bars.begin(), bars.end());
    out.repair = PutInTimeOrder(bars);
    // Once a repair has moved bars, the scanned row numbers no longer match, so the session is
    // placed again by time.
    if (out.repair.Any() && !PlaceByTime(bars, request, out.current, out.last)) {
        report.Error(price_messages::RangeAfterEnd);
        return Result::Failed;
    }
    return Result::Ok;
}

// The first line of a table and the rows after it that decide its layout.
struct TableHead {
    std::string first;
    std::vector<std::string> sample;
    int64_t firstOffset = 0;
    int64_t afterFirst = 0;
    int64_t lineNumber = 0; // of the first line, from 1
};

enum class HeadStatus { Ok, NoData, NoLineEnd };

HeadStatus ReadTableHead(LineReader& reader, TableHead& head)
{
    std::string_view line;
    bool found = false;
    // Leading blank lines are skipped but still counted, so `lineNumber` is the first real line's
    // number in the file.
    while (!found && reader.Next(line)) {
        ++head.lineNumber;
        found = !IsBlank(line);
    }
    if (!found)
        return HeadStatus::NoData;
    // The first line has to end with a line end; otherwise the file is reported as having none.
    if (!FindLineEnd(line))
        return HeadStatus::NoLineEnd;
    head.firstOffset = reader.LineOffset();
    // The byte just after the first line, where the data begins when that line is a heading.
    head.afterFirst = head.firstOffset + static_cast<int64_t>(line.size());
    head.first = std::string(line);
    // Only non-blank lines fill the sample, up to LayoutSampleRows of them.
    while (head.sample.size() < LayoutSampleRows && reader.Next(line)) {
        if (!IsBlank(line))
            head.sample.emplace_back(line);
    }
    return HeadStatus::Ok;
}

Result LoadText(const LoadRequest& request, const ErrorReporter& report, std::atomic<int32_t>& progress,
    std::stop_token stop, Outcome& out)
{
    LineReader reader;
    if (!reader.Open(request.path)) {
        report.Error(price_messages::UnableToOpenFile);
        return Result::Failed;
    }
    TableHead head;
    switch (ReadTableHead(reader, head)) {
    case HeadStatus::NoData:
        report.Error(price_messages::NoData);
        return Result::Failed;
    case HeadStatus::NoLineEnd:
        report.Error(price_messages::NoLineEnd);
        report.Error(price_messages::InvalidFormat);
        return Result::Failed;
    case HeadStatus::Ok:
        break;
    }
    const PriceLayout layout = CheckLayout(head.first, head.sample);
    if (!layout.ok) {
        report.Error(price_messages::InvalidHeadings);
        return Result::Failed;
    }
    const ColumnMap& map = layout.map;
    // Without a heading, the first line is itself a data row, so reading goes back to it.
    const int64_t dataStart = layout.heading ? head.afterFirst : head.firstOffset;
    if (!reader.Seek(dataStart)) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    // The count starts one line before the first data row, because the loaders add one before each
    // line they read.
    const int64_t lineNumber = layout.heading ? head.lineNumber : head.lineNumber - 1;
    // When the table has no date column, RowReader is given Today().
    RowReader rows(map, map.date < 0 ? Today() : 0, layout.order);
    rows.SetNewestFirst(layout.newestFirst);
    const Result result = layout.newestFirst
        ? LoadNewestFirst(reader, rows, lineNumber, request, report, progress, stop, out)
        : LoadOldestFirst(reader, rows, lineNumber, dataStart, request, report, progress, stop, out);
    if (result != Result::Ok)
        return result;
    // A repaired order still loads, but the user is warned about it.
    if (out.repair.Any())
        report.Warning(out.repair.Message());

    out.map = map;
    out.noDate = map.date < 0;
    out.hasTime = map.time >= 0;
    out.priceOnly = map.high < 0 && map.low < 0;
    out.hasVolume = map.volume >= 0;
    return Result::Ok;
}

} // namespace

bool LoadPriceFile(PriceSeries& series, const LoadRequest& request, std::stop_token stop)
{
    // Messages are posted rather than shown directly.
    const ErrorReporter report(series.Ui(), ErrorReporter::Delivery::Posted);
    series.loadState.store(PriceSeries::LoadState::LoadingFile);
    series.progress.store(0);
    report.Repaint();

    Outcome out;
    // The file type is decided by the name alone; anything not ending in ".raw" is read as text.
    const bool raw = request.path.ends_with(".raw");
    const Result result
        = raw ? LoadRaw(request, report, out) : LoadText(request, report, series.progress, stop, out);
    // A stopped load returns before the lock is taken, so the series keeps its bars and nothing is
    // posted.
    if (result == Result::Stopped)
        return false;
    {
        std::lock_guard guard(series.lock);
        if (result == Result::Ok) {
            series.bars = std::move(out.bars);
            series.current = out.current;
            series.last = out.last;
            series.hasTime = out.hasTime;
            series.hasVolume = out.hasVolume;
            series.noDate = out.noDate;
            series.priceOnly = out.priceOnly;
            // A .raw load leaves the series' bar interval and column map as they were.
            if (!raw) {
                series.barInterval = out.barInterval;
                series.columns = out.map;
            }
        }
        // The phase is set after a failed load as well as a successful one.
        series.phase = 1;
    }
    series.SetLoadSucceeded(result == Result::Ok);
    series.loadState.store(PriceSeries::LoadState::Idle);
    // The finish callback and the repaint run on the UI thread, after the series has been updated
    // and its state set back to Idle.
    if (UiHost* ui = series.Ui()) {
        PriceSeries* target = &series;
        ui->Post([target, ui] {
            if (target->onLoadFinished)
                target->onLoadFinished();
            ui->Repaint();
        });
    }
    return result == Result::Ok;
}

// Reads only the head and sample rows to report the layout; it gives nothing when the file cannot
// be opened, has no non-blank line, has a first line without a line end, or fails CheckLayout.
std::optional<PriceLayout> ReadPriceFileLayout(const std::filesystem::path& path)
{
    LineReader reader;
    TableHead head;
    if (!reader.Open(path) || ReadTableHead(reader, head) != HeadStatus::Ok)
        return std::nullopt;
    PriceLayout layout = CheckLayout(head.first, head.sample);
    if (!layout.ok)
        return std::nullopt;
    return layout;
}

} // namespace tickvane
