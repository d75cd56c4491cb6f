#pragma once

#include "core/trading/account_queries.h"
#include "core/trading/trade_buttons.h"

#include <cstdint>
#include <functional>

namespace tickvane {

class SettingsStore;
class UiHost;

namespace account_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* NotEnoughForUnits
    = "You do not have enough cash to purchase %d units of currency.\r\nGo to the settings dialog and either "
      "increase your leverage or decrease your number of units.";
inline constexpr const char* NotEnoughForContracts
    = "You do not have enough cash to purchase %d contracts.\r\nGo to the settings dialog and reduce your "
      "number of contracts.";
inline constexpr const char* NotEnoughForAContract
    = "You do not have enough cash to purchase a contract at this time.\r\nTry waiting for lower margin "
      "rates when the day session begins.";
// A stored figure that the order would divide by is 0: the order is refused instead.
inline constexpr const char* NoMarginAtThisTime
    = "This contract has no margin for this time of day, so it cannot be traded now.\r\nCheck the "
      "contract's day and night margins.";
inline constexpr const char* NoTickSize
    = "This contract has no tick size, so its gains and losses cannot be counted.\r\nIt cannot be "
      "traded until its tick size is set.";
inline constexpr const char* NoForexLeverage
    = "Your leverage is 0, so no currency can be purchased.\r\nGo to the settings dialog and increase "
      "your leverage.";
} // namespace account_messages

// The orders on the simulated account, whose members live in the settings store's series. An
// order that cannot be carried out (no cash, a position already open or none to close, a
// quantity of 0) does nothing and says nothing; only ContractsToBuy explains a refusal. Every
// change of cash is truncated toward zero. UI thread.
class TradingAccount {
public:
    TradingAccount(SettingsStore& settings, UiHost* ui);

    PriceSeries& Series() { return series; }
    const PriceSeries& Series() const { return series; }

    // Futures and forex order size; -1 after telling the user why there is none, also when a margin,
    // tick size or leverage the position would be valued by is not above 0.
    int32_t ContractsToBuy();
    // Open a long or short position at `price` (the caller passes CurrentPrice or a point's fill).
    void Buy(float price);
    void Short(float price);
    // Close the long or short position at `price`.
    void Sell(float price);
    void Cover(float price);
    // After the clock moved `current` back one bar: undo every trade at or after the new current
    // bar, newest first.
    void StepBack();

    double MarginRequired() const;
    TradeButtons Buttons() const;

    // The exit level the method overlay suggests for a new position of that side; 0 for none.
    // Unset: no suggestion.
    std::function<float(PositionSide)> suggestedExit;
    // After every order that changed something: the captions, menus and panels are refreshed.
    std::function<void()> changed;

private:
    enum class Side { Long, Short };
    void Open(float price, Side side);
    void Close(float price, Side side);
    void ChargeCommission();
    void RefundCommission();
    void Decide(const char* decision);
    void Changed();

    SettingsStore& settings;
    PriceSeries& series;
    UiHost* ui;
};

} // namespace tickvane
