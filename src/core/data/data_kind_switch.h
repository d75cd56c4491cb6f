#pragma once

#include "core/data/futures_list.h"

#include <string>
#include <vector>

namespace tickvane {

class PriceSeries;

// The chart's two data-kind rectangles ask for the instrument shown with the other kind of bars
// (daily or intra-day). Which instruments have which kind: a downloaded stock has daily bars
// only (the quote service and the service host serve daily histories of stocks); an imported
// file has only the bars it holds; a futures contract or currency pair has the kinds the futures
// list gives dates for, and gets them through the futures download.
enum class KindSwitchAction {
    None, // nothing is loaded, or the series already has that kind
    Refuse, // the instrument has no bars of that kind: `reason` tells the user why
    Futures, // the contract's bars of that kind come through the futures download
};

struct KindSwitch {
    KindSwitchAction action = KindSwitchAction::None;
    std::string reason; // the message text for Refuse
};

namespace kind_switch_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* ImportHasDailyOnly
    = "The price file you are trading only contains daily prices.  To trade intra-day, import a file "
      "with a time of day on every line.";
inline constexpr const char* ImportHasIntradayOnly
    = "The price file you are trading only contains intra-day prices.  To trade daily bars, import a "
      "file of daily prices.";
inline constexpr const char* StocksAreDaily
    = "Intra-day prices are only available for futures and currency contracts.  Stocks are traded on "
      "daily prices.";
// With "intra-day" or "daily" and the contract's code.
inline constexpr const char* ContractLacksKind = "There is no %s data for %s.";
} // namespace kind_switch_messages

// What a click on the rectangle of `target` does for the series shown. `contract` is the futures
// list's line of a futures or currency series (null when the list has none). Reads only what a
// finished load leaves in place; UI thread.
KindSwitch PlanKindSwitch(const PriceSeries& series, FuturesKind target, const FuturesContract* contract);

// The line of `code` in `contracts`, or null.
const FuturesContract* FindContract(const std::vector<FuturesContract>& contracts, const std::string& code);

} // namespace tickvane
