#include "core/data/price_file_loader.h"

#include "core/data/error_reporter.h"
#include "core/data/line_reader.h"
#include "core/data/price_file_messages.h"
#include "core/data/price_row.h"
#include "core/data/raw_file.h"
#include "core/platform/ui_host.h"

#include <algorithm>
#include <cstdlib>

namespace tickvane {
namespace {

constexpr int32_t NoInterval = 10'000'000;
constexpr size_t ShortestRow = 5;
constexpr int64_t StopCheckRows = 1 << 16;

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
        if (current < 0 && bar.time >= request.startTime)
            current = i;
        if (bar.time <= request.endTime)
            last = i;
        if (bar.volume >= 1)
            out.hasVolume = true;
    }
    out.current = current < 0 ? count - 1 : current;
    // An end before the start (or before every bar) still leaves the session one bar long.
    out.last = std::max(last, out.current);
    out.bars = std::move(raw.bars);
    out.hasTime = true;
    out.noDate = false;
    out.priceOnly = false;
    return Result::Ok;
}

Result LoadText(const LoadRequest& request, const ErrorReporter& report, std::atomic<int32_t>& progress,
    std::stop_token stop, Outcome& out)
{
    LineReader reader;
    if (!reader.Open(request.path)) {
        report.Error(price_messages::UnableToOpenFile);
        return Result::Failed;
    }
    std::string_view line;
    bool found = false;
    while (!found && reader.Next(line))
        found = !IsBlank(line);
    if (!found) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    if (!FindLineEnd(line)) {
        report.Error(price_messages::NoLineEnd);
        report.Error(price_messages::InvalidFormat);
        return Result::Failed;
    }
    const HeadingResult heading = ParseHeadings(line);
    if (!heading.ok) {
        report.Error(price_messages::InvalidHeadings);
        return Result::Failed;
    }
    const ColumnMap& map = heading.map;
    const int64_t dataStart = reader.LineOffset() + static_cast<int64_t>(line.size());
    RowReader rows(map, map.date < 0 ? Today() : 0);

    // First scan: the start row. The file offsets of the last HistoryRowLimit + 1 rows are kept,
    // so the rows dropped as too old need not be read a second time.
    const DateValue startTime = request.startTime;
    const int64_t dayBeforeStart = static_cast<int64_t>(startTime) - 86400;
    std::vector<int64_t> rowOffsets(HistoryRowLimit + 1);
    int64_t row = 0;
    int64_t startRow = -1;
    int32_t startRowTime = 0;
    while (reader.Next(line)) {
        if (IsBlank(line))
            continue;
        const std::optional<int32_t> time
            = rows.RowTime(line, static_cast<DateValue>(std::max<int64_t>(dayBeforeStart, INT32_MIN)));
        if (!time)
            continue;
        rowOffsets[static_cast<size_t>(row % (HistoryRowLimit + 1))] = reader.LineOffset();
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
        report.Error(price_messages::RangeAfterEnd);
        return Result::Failed;
    }

    // Second scan: the end row, and the smallest step between bars on the way.
    int64_t endRow = startRow;
    int32_t previous = startRowTime;
    int64_t interval = NoInterval;
    if (startRowTime < request.endTime) {
        row = startRow;
        while (reader.Next(line)) {
            if (IsBlank(line))
                continue;
            const std::optional<int32_t> time = rows.RowTime(line);
            if (!time)
                continue;
            ++row;
            interval = std::min<int64_t>(interval, std::llabs(static_cast<int64_t>(*time) - previous));
            previous = *time;
            if (*time >= request.endTime)
                break;
            if (row % StopCheckRows == 0 && stop.stop_requested())
                return Result::Stopped;
        }
        endRow = row;
    }
    out.barInterval = static_cast<int32_t>(interval);

    if (request.hooks.betweenScans)
        request.hooks.betweenScans();
    if (stop.stop_requested())
        return Result::Stopped;

    const int64_t skip = std::max<int64_t>(0, startRow - HistoryRowLimit);
    const int64_t wanted = endRow + 1 - skip;
    const int64_t total = endRow + 1;
    if (!reader.Seek(skip == 0 ? dataStart : rowOffsets[static_cast<size_t>(skip % (HistoryRowLimit + 1))])) {
        report.Error(price_messages::NoData);
        return Result::Failed;
    }
    std::vector<PriceBar>& bars = out.bars;
    bars.reserve(static_cast<size_t>(wanted));
    int64_t droppedBeforeStart = 0;
    int32_t lastProgress = 0;
    row = skip;
    PriceBar bar;
    while (row <= endRow && reader.Next(line)) {
        if (IsBlank(line))
            continue;
        const RowReader::RowKind kind = rows.Read(line, bar);
        if (kind == RowReader::RowKind::NotARow)
            continue;
        const int32_t percent = static_cast<int32_t>(row * 100 / total);
        if (percent != lastProgress) {
            if (stop.stop_requested())
                return Result::Stopped;
            lastProgress = percent;
            progress.store(percent);
            report.Repaint();
        }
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
    const int64_t current = startRow - skip - droppedBeforeStart;
    if (current >= static_cast<int64_t>(bars.size())) {
        // The file lost its later rows between the scans.
        report.Error(price_messages::RangeAfterEnd);
        return Result::Failed;
    }
    out.current = static_cast<int32_t>(current);
    out.last = static_cast<int32_t>(bars.size()) - 1;
    if (bars[static_cast<size_t>(out.current)].time > bars.back().time)
        std::reverse(bars.begin(), bars.end());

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
    const ErrorReporter report(series.Ui(), ErrorReporter::Delivery::Posted);
    series.loadState.store(PriceSeries::LoadState::LoadingFile);
    series.progress.store(0);
    report.Repaint();

    Outcome out;
    const bool raw = request.path.ends_with(".raw");
    const Result result
        = raw ? LoadRaw(request, report, out) : LoadText(request, report, series.progress, stop, out);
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
            if (!raw) {
                series.barInterval = out.barInterval;
                series.columns = out.map;
            }
        }
        series.phase = 1;
    }
    series.SetLoadSucceeded(result == Result::Ok);
    series.loadState.store(PriceSeries::LoadState::Idle);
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

} // namespace tickvane
