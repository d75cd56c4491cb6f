/*
 * Keeps one row for each price shown in a session and writes the rows as a tab-separated file.
 * Each Add*Row call builds its base row through NewRow, which holds the bar index, date, days
 * left, kind, alert text and both gain figures, and then fills only the prices that kind reveals.
 * SetDecision and RefreshFigures later edit the newest row of the current bar, so they have an
 * effect only after that bar's row has been added. FileText turns the rows into text, and
 * WriteDecisionFile stores it under the name FileName builds.
 */
#include "core/trading/decision_log.h"

#include "core/trading/account_queries.h"
#include "core/util/atomic_file.h"
#include "core/util/dates.h"
#include "core/util/format.h"

#include <algorithm>
#include <cmath>

namespace tickvane {
namespace {

// The close the change is measured from: the bar before the current one, or the first bar when
// the current bar is the first.
double ReferenceClose(const PriceSeries& series)
{
    // With current at 5 the reference is bar 4's close. On the first bar the reference is bar 0
    // itself, so a close row there shows a change of 0.
    const size_t index = series.current > 0 ? static_cast<size_t>(series.current - 1) : 0;
    return series.bars[index].close;
}

float Change(const PriceSeries& series, double price)
{
    const double reference = ReferenceClose(series);
    // A zero reference close gives a change of 0, so there is no division by zero. For example, a
    // reference of 50 and a price of 52 give (52 − 50) ÷ 50 = 0.04, which is a fraction and not a
    // per cent.
    if (reference == 0)
        return 0;
    return static_cast<float>((price - reference) / reference);
}

bool IsFileNameCharacter(unsigned char c)
{
    // Control characters, NUL among them, and DEL can never stand in the name.
    if (c < 0x20 || c == 0x7f)
        return false;
    switch (c) {
    case '/':
    case '\\':
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
        return false;
    default:
        return true;
    }
}

} // namespace

DecisionRow DecisionLog::NewRow(
    const PriceSeries& series, const char* kind, const std::string& alertText) const
{
    DecisionRow row;
    row.barIndex = series.current;
    row.dateText = FormatDate(series.CurrentBar().time, 2);
    row.daysLeft = series.last - series.current;
    row.kind = kind;
    row.alertText = alertText;
    row.gainPercent = static_cast<float>(StockGainPercent(series));
    row.buyHoldPercent = static_cast<float>(BuyAndHoldPercent(series));
    return row;
}

void DecisionLog::Start(const PriceSeries& series)
{
    rows.clear();
    // There are 1.5 rows per remaining bar: with last 100 and current 20 that is round(120) = 120
    // rows. A current beyond last is clamped to 0 rather than reserving a negative count.
    const double room = std::round(1.5 * (series.last - series.current));
    rows.reserve(static_cast<size_t>(std::max(room, 0.0)));
    AddCloseRow(series);
}

void DecisionLog::AddCloseRow(const PriceSeries& series)
{
    // The row is skipped when the series has no bars.
    if (series.bars.empty())
        return;
    DecisionRow row = NewRow(series, KindClose, "");
    const PriceBar& bar = series.CurrentBar();
    row.open = bar.open;
    row.high = bar.high;
    row.low = bar.low;
    row.close = bar.close;
    row.change = Change(series, bar.close);
    rows.push_back(std::move(row));
}

void DecisionLog::AddOpenRow(const PriceSeries& series, const std::string& alertText)
{
    if (series.bars.empty())
        return;
    DecisionRow row = NewRow(series, KindOpen, alertText);
    // An open row reveals only the open, so its high, low and close stay 0 and are written as
    // 0.00.
    row.open = series.CurrentBar().open;
    row.change = Change(series, row.open);
    rows.push_back(std::move(row));
}

void DecisionLog::AddMidDayRow(const PriceSeries& series, const std::string& alertText, float price)
{
    if (series.bars.empty())
        return;
    DecisionRow row = NewRow(series, KindMidDay, alertText);
    row.open = series.CurrentBar().open;
    // High and low span the open and the alert price. With an open of 20 and a price of 18.5, high
    // is 20, low is 18.5 and close is 18.5.
    row.high = std::max(row.open, price);
    row.low = std::min(row.open, price);
    row.close = price;
    row.change = Change(series, price);
    rows.push_back(std::move(row));
}

DecisionRow* DecisionLog::NewestRowOfCurrentBar(const PriceSeries& series)
{
    // The search runs from the back because one bar can hold several rows (open, mid-day, close),
    // and only the newest one is meant.
    const auto newest = std::find_if(
        rows.rbegin(), rows.rend(), [&](const DecisionRow& row) { return row.barIndex == series.current; });
    return newest != rows.rend() ? &*newest : nullptr;
}

void DecisionLog::RefreshFigures(const PriceSeries& series)
{
    if (DecisionRow* row = NewestRowOfCurrentBar(series)) {
        row->gainPercent = static_cast<float>(StockGainPercent(series));
        row->buyHoldPercent = static_cast<float>(BuyAndHoldPercent(series));
    }
}

void DecisionLog::SetDecision(const PriceSeries& series, std::string_view decision)
{
    if (DecisionRow* row = NewestRowOfCurrentBar(series))
        row->decision = decision;
}

std::string DecisionLog::FileText() const
{
    std::string text = FileHeader;
    for (const DecisionRow& row : rows) {
        text += Format(
            "%s\t%d\t%s\t%s\t", row.dateText.c_str(), row.daysLeft, row.kind.c_str(), row.alertText.c_str());
        // Low is written before high, to match the header's column order.
        text += Format("%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%s\n", row.open, row.low, row.high,
            row.close, row.change, row.gainPercent, row.buyHoldPercent, row.decision.c_str());
    }
    return text;
}

std::string DecisionLog::FileName(std::string_view alias, std::string_view instrument)
{
    // Built by concatenation, not the "%s-%s.decisions" format, so a NUL in a name is replaced
    // instead of cutting it short.
    std::string name = std::string(alias) + "-" + std::string(instrument) + ".decisions";
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !IsFileNameCharacter(static_cast<unsigned char>(c)); },
        '_');
    return name;
}

std::optional<std::filesystem::path> DecisionLog::WriteDecisionFile(
    const std::filesystem::path& folder, std::string_view alias, std::string_view instrument) const
{
    // Written whole or not at all: a crash while writing leaves the previous file.
    const std::filesystem::path path = folder / FileName(alias, instrument);
    // A failed write returns nullopt, and nothing is reported from here.
    if (!WriteFileAtomically(path, FileText()))
        return std::nullopt;
    return path;
}

} // namespace tickvane
