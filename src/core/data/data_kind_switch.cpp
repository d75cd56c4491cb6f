/*
 * Decides what a click on a data-kind rectangle does for the loaded series. PlanKindSwitch
 * compares the kind asked for with the kind shown and answers None, Refuse with a message, or
 * Futures. FindContract finds the futures-list line that it consults.
 */
#include "core/data/data_kind_switch.h"

#include "core/data/price_series.h"
#include "core/util/format.h"

#include <algorithm>

namespace tickvane {

namespace {

KindSwitch Refused(std::string reason)
{
    return KindSwitch { KindSwitchAction::Refuse, std::move(reason) };
}

} // namespace

KindSwitch PlanKindSwitch(const PriceSeries& series, FuturesKind target, const FuturesContract* contract)
{
    // While the series is loading or holds no bars the answer is None, so no refusal appears
    // during a load.
    if (series.loadState.load() != PriceSeries::LoadState::Idle || series.bars.empty())
        return {};
    // The kind shown comes from whether the bars carry a time, not from the contract.
    const FuturesKind shown = series.hasTime ? FuturesKind::Intraday : FuturesKind::Daily;
    if (target == shown)
        return {};
    const bool toIntraday = target == FuturesKind::Intraday;
    namespace text = kind_switch_messages;
    // An imported file is what it is, whatever instrument it holds.
    if (series.isImport)
        return Refused(toIntraday ? text::ImportHasDailyOnly : text::ImportHasIntradayOnly);
    if (series.isFutures || series.isForex) {
        const std::string& code = contract ? contract->code : series.symbol;
        // A kind counts as available only when the contract gives a nonzero first date for it;
        // with no contract line the switch is refused, and the message uses the series symbol.
        const bool listed = contract && (toIntraday ? contract->intradayFirst : contract->dailyFirst) != 0;
        if (!listed)
            return Refused(Format(text::ContractLacksKind, toIntraday ? "intra-day" : "daily", code.c_str()));
        return KindSwitch { KindSwitchAction::Futures, {} };
    }
    // A downloaded stock: its history only comes as daily bars.
    if (toIntraday)
        return Refused(text::StocksAreDaily);
    // A stock whose bars carry a time, asked for daily bars, gets None.
    return {};
}

const FuturesContract* FindContract(const std::vector<FuturesContract>& contracts, const std::string& code)
{
    const auto found = std::find_if(
        contracts.begin(), contracts.end(), [&](const FuturesContract& c) { return c.code == code; });
    // The first line whose code matches exactly is returned; the pointer refers into `contracts`.
    return found == contracts.end() ? nullptr : &*found;
}

} // namespace tickvane
