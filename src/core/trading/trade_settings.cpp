/*
 * Checks the trade settings form and writes its values into the settings store. Check walks the
 * fields in the form's order, collects each passing value in an Accepted record and returns the
 * first refusal. Only when every check passes does ApplyTradeSettings copy the record into the
 * store, so a refused form changes nothing. The leverage arrays back the form's "1:N" list by
 * index.
 */
#include "core/trading/trade_settings.h"

#include "core/trading/account_queries.h"
#include "core/trading/settings_store.h"

#include <array>
#include <cmath>

namespace tickvane {
namespace {

// Each entry is the N of a "1:N" choice, in list order; LeverageChoiceIndex returns positions in
// these arrays.
constexpr std::array<int32_t, 8> StockLeverages { 1, 2, 3, 4, 5, 10, 20, 50 };
constexpr std::array<int32_t, 8> ForexLeverages { 10, 20, 25, 40, 50, 100, 150, 200 };

// The values that pass every check, set together at the end.
struct Accepted {
    int32_t startCash = 0;
    // Each optional stays empty unless its check ran and passed. So ApplyTradeSettings writes only
    // the fields of the form's kind, and writes leverage only when an entry was chosen.
    std::optional<double> stockLeverage;
    std::optional<double> forexLeverage;
    std::optional<double> commissionCents;
    std::optional<int32_t> spread;
    std::optional<int32_t> units;
    std::optional<int32_t> contracts;
};

FormRefusal Refuse(TradeSettingsField field, const char* text)
{
    return FormRefusal { field, text };
}

// A leverage other than the one the open position was taken with is refused; none chosen keeps
// the current value.
std::optional<FormRefusal> CheckLeverage(const PriceSeries& series, const TradeSettingsEntries& entries,
    double current, std::optional<double>& accepted)
{
    if (!entries.leverage)
        return std::nullopt;
    const double chosen = *entries.leverage;
    // The stored value is truncated before the comparison, so a stored 10.0 with 10 chosen passes
    // while a position is open. With no open position, any choice is accepted.
    if (chosen != std::trunc(current) && HasOpenPosition(series))
        return Refuse(TradeSettingsField::Leverage, trade_settings_messages::LeverageWithOpenPosition);
    accepted = chosen;
    return std::nullopt;
}

std::optional<FormRefusal> CheckCommission(const TradeSettingsEntries& entries, Accepted& accepted)
{
    using namespace trade_settings_messages;
    if (!entries.commission)
        return Refuse(TradeSettingsField::Commission, CommissionRange);
    const double dollars = *entries.commission;
    if (dollars < 0)
        return Refuse(TradeSettingsField::Commission, NegativeCommission);
    // Written as a negated comparison so that a NaN entry is also refused as out of range.
    if (!(dollars <= MaxCommission))
        return Refuse(TradeSettingsField::Commission, CommissionRange);
    // Stored in whole cents: 2.5 dollars becomes 250.
    accepted.commissionCents = std::round(dollars * 100);
    return std::nullopt;
}

std::optional<FormRefusal> Check(
    SettingsStore& settings, TradeSettingsKind kind, const TradeSettingsEntries& entries, Accepted& accepted)
{
    using namespace trade_settings_messages;
    const PriceSeries& series = settings.series;
    // Only turning short selling off while short is refused. The futures form has no short-selling
    // question, and its stored setting is left as it was.
    if (kind != TradeSettingsKind::Futures && !entries.shorting && IsShort(series))
        return Refuse(TradeSettingsField::Shorting, ShortingWhileShort);

    if (!entries.startCash || *entries.startCash > MaxStartCash)
        return Refuse(TradeSettingsField::StartCash, StartCashRange);
    // Any amount below 11, including a negative one, becomes 100,000; an amount of 11 stays 11.
    accepted.startCash
        = *entries.startCash < StartCashFloor ? DefaultStartCash : static_cast<int32_t>(*entries.startCash);

    switch (kind) {
    case TradeSettingsKind::Futures:
        if (auto refusal = CheckCommission(entries, accepted))
            return refusal;
        if (entries.asManyContractsAsPossible) {
            // -1 is the stored mark for as many contracts as possible; the contracts field is not
            // read in that case.
            accepted.contracts = -1;
        } else {
            if (!entries.contracts || *entries.contracts < 0 || *entries.contracts > MaxContracts)
                return Refuse(TradeSettingsField::Contracts, ContractsRange);
            // 0 contracts means one: 0 becomes 1, while 5 stays 5.
            accepted.contracts = *entries.contracts == 0 ? 1 : static_cast<int32_t>(*entries.contracts);
        }
        return std::nullopt;
    case TradeSettingsKind::Forex:
        if (auto refusal = CheckLeverage(series, entries, settings.forexLeverage, accepted.forexLeverage))
            return refusal;
        if (!entries.spread || *entries.spread < 0 || *entries.spread > MaxSpread)
            return Refuse(TradeSettingsField::Spread, SpreadRange);
        // The spread is accepted before the units are checked. A units refusal still leaves the
        // store untouched, because nothing is written until Check returns.
        accepted.spread = static_cast<int32_t>(*entries.spread);
        // Text that does not read is no number of units either.
        if (!entries.units || *entries.units <= 0)
            return Refuse(TradeSettingsField::Units, NoUnits);
        if (*entries.units > MaxUnits)
            return Refuse(TradeSettingsField::Units, UnitsRange);
        accepted.units = static_cast<int32_t>(*entries.units);
        return std::nullopt;
    case TradeSettingsKind::Stocks:
        if (auto refusal = CheckLeverage(series, entries, settings.stockLeverage, accepted.stockLeverage))
            return refusal;
        return CheckCommission(entries, accepted);
    }
    return std::nullopt;
}

} // namespace

TradeSettingsKind TradeSettingsKindOf(const PriceSeries& series)
{
    // Forex is tested first, so a series flagged as both forex and futures gets the forex form.
    if (series.isForex)
        return TradeSettingsKind::Forex;
    if (!series.isFutures)
        return TradeSettingsKind::Stocks;
    return TradeSettingsKind::Futures;
}

const char* TradeSettingsTitle(TradeSettingsKind kind)
{
    switch (kind) {
    case TradeSettingsKind::Forex:
        return "Forex Trade Settings";
    case TradeSettingsKind::Futures:
        return "Futures Trade Settings";
    case TradeSettingsKind::Stocks:
        break;
    }
    return "Stock Trade Settings";
}

std::span<const int32_t> LeverageChoices(TradeSettingsKind kind)
{
    switch (kind) {
    case TradeSettingsKind::Stocks:
        return StockLeverages;
    case TradeSettingsKind::Forex:
        return ForexLeverages;
    case TradeSettingsKind::Futures:
        break;
    }
    // Futures get an empty list, so LeverageChoiceIndex returns -1 for any futures leverage.
    return {};
}

int LeverageChoiceIndex(TradeSettingsKind kind, double leverage)
{
    // std::round rounds half away from zero.
    const double rounded = std::round(leverage);
    const std::span<const int32_t> choices = LeverageChoices(kind);
    // For example, a stored 2.5 rounds to 3, which is index 2 in the stock list; a stored 7
    // matches no stock entry and gives -1.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == rounded)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<FormRefusal> ApplyTradeSettings(
    SettingsStore& settings, TradeSettingsKind kind, const TradeSettingsEntries& entries)
{
    Accepted accepted;
    if (auto refusal = Check(settings, kind, entries, accepted))
        return refusal;
    if (kind != TradeSettingsKind::Futures)
        settings.shorting = entries.shorting ? 1 : 0;
    // Twice-per-day is written for every kind, and short selling for every kind but futures.
    settings.twicePerDay = entries.twicePerDay ? 1 : 0;
    settings.startCash = accepted.startCash;
    if (accepted.stockLeverage)
        settings.stockLeverage = *accepted.stockLeverage;
    if (accepted.forexLeverage)
        settings.forexLeverage = *accepted.forexLeverage;
    if (accepted.commissionCents)
        settings.commission = *accepted.commissionCents;
    if (accepted.spread)
        settings.forexSpread = *accepted.spread;
    if (accepted.units)
        settings.numForex = *accepted.units;
    if (accepted.contracts)
        settings.numContracts = *accepted.contracts;
    return std::nullopt;
}

} // namespace tickvane
