#include "core/data/price_text.h"

#include "core/data/column_map.h"
#include "core/data/error_reporter.h"
#include "core/data/price_file_messages.h"
#include "core/data/price_layout.h"
#include "core/data/price_row.h"
#include "core/util/debug_log.h"

#include <algorithm>

namespace tickvane {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t ShortestPiece = 2;

} // namespace

bool ParsePriceText(
    std::string_view text, std::vector<PriceBar>& target, UiHost* ui, DebugLog* log, ColumnMap* columns)
{
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    if (log)
        log->Write("Parsing data: Counting lines..");
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');
    const int rows = static_cast<int>(std::max<int64_t>(lineFeeds - 1, 0));
    if (log)
        log->Writef("Parsing data: Counted lines %d", rows);

    const std::optional<std::string_view> lineEnd = FindLineEnd(text);
    if (!lineEnd) {
        ErrorReporter(ui, ErrorReporter::Delivery::Posted).Error(price_messages::NoLineEnd);
        return false;
    }
    const size_t headingEnd = text.find(*lineEnd);
    // The heading and a few rows after it decide how the table is read.
    std::vector<std::string> sample;
    for (size_t at = headingEnd + lineEnd->size(); at < text.size() && sample.size() < LayoutSampleRows;) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (end - at >= ShortestPiece)
            sample.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    const PriceLayout layout = CheckLayout(text.substr(0, headingEnd), sample);
    RowReader reader(layout.map, Today(), layout.order);
    reader.SetNewestFirst(layout.newestFirst);
    if (columns)
        *columns = reader.Map();

    // Every piece between line-end characters after the heading is a row when it is long enough
    // and reads as one. Counting the pieces rather than trusting the line-feed count keeps blank
    // lines and a missing final line end from leaving empty bars in the list.
    target.clear();
    target.reserve(static_cast<size_t>(rows));
    std::string_view rest = text.substr(layout.heading ? headingEnd + lineEnd->size() : 0);
    PriceBar bar;
    while (!rest.empty()) {
        const size_t cut = std::min(rest.find_first_of("\r\n"), rest.size());
        const std::string_view piece = rest.substr(0, cut);
        rest.remove_prefix(cut);
        while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n'))
            rest.remove_prefix(1);
        if (piece.size() >= ShortestPiece && reader.Read(piece, bar) == RowReader::RowKind::Bar)
            target.push_back(bar);
    }
    // Downloads come newest first; whichever way round, the list ends up ascending.
    if (target.size() > 1 && target.front().time > target.back().time)
        std::reverse(target.begin(), target.end());
    const OrderRepair repair = PutInTimeOrder(target);
    if (repair.Any())
        ErrorReporter(ui, ErrorReporter::Delivery::Posted).Warning(repair.Message());
    if (log)
        log->Write("Parsing data: Done");
    return true;
}

} // namespace tickvane
