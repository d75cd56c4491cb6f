#pragma once

#include "core/data/price_series.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tickvane {

class SettingsStore;

namespace trade_settings_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* ShortingWhileShort = "You cannot turn off short selling while you are currently "
                                                  "shorting a stock.  Cover your position and try again.";
inline constexpr const char* LeverageWithOpenPosition
    = "You must close your open position before you can change your leverage value.";
inline constexpr const char* NegativeCommission = "You cannot have a negative commission.";
inline constexpr const char* NoUnits
    = "You must select the number of contracts to purchase (default=100000).";
// Our own range checks on typed fields.
inline constexpr const char* StartCashRange
    = "Enter the starting cash as a whole number of dollars, at most 1,000,000,000.";
inline constexpr const char* CommissionRange = "Enter the commission in dollars, at most 1,000.00.";
inline constexpr const char* SpreadRange = "Enter the spread as a whole number of pips from 0 to 1,000.";
inline constexpr const char* UnitsRange = "Enter the number of currency units as a whole number, at most "
                                          "1,000,000,000.";
inline constexpr const char* ContractsRange
    = "Enter the number of contracts as a whole number from 0 to 100,000 (0 buys one contract).";
} // namespace trade_settings_messages

// Which of the three trade settings forms the instrument gets: currency pairs the forex form,
// stocks (neither flag) the stock form, futures the futures form.
enum class TradeSettingsKind { Stocks, Futures, Forex };
TradeSettingsKind TradeSettingsKindOf(const PriceSeries& series);
// The dialog's title for the kind: "Stock Trade Settings", "Futures Trade Settings", "Forex Trade
// Settings".
const char* TradeSettingsTitle(TradeSettingsKind kind);

// The leverage entries N of "1:N" offered for stocks and forex; none for futures.
std::span<const int32_t> LeverageChoices(TradeSettingsKind kind);
// The entry for a stored leverage rounded half away from zero, or -1 when the list has none.
int LeverageChoiceIndex(TradeSettingsKind kind, double leverage);

// The limits of the typed fields. Money in whole dollars, the commission in dollars.
inline constexpr int64_t MaxStartCash = 1'000'000'000;
inline constexpr int32_t StartCashFloor = 11; // below it the starting cash becomes DefaultStartCash
inline constexpr int32_t DefaultStartCash = 100'000;
inline constexpr double MaxCommission = 1000.0;
inline constexpr int64_t MaxSpread = 1000;
inline constexpr int64_t MaxUnits = 1'000'000'000;
inline constexpr int64_t MaxContracts = 100'000;

// What the trade settings form holds when OK is pressed. Numbers were read from the typed text
// with the user's locale; nullopt means the text did not read as a number of that kind (an empty
// field reads as 0). Fields the kind's form does not have are ignored.
struct TradeSettingsEntries {
    bool twicePerDay = false;
    bool shorting = false;
    std::optional<int64_t> startCash;
    std::optional<int> leverage; // N of the chosen "1:N"; nullopt: no entry chosen
    std::optional<double> commission; // dollars
    std::optional<int64_t> spread; // pips
    std::optional<int64_t> units;
    bool asManyContractsAsPossible = false;
    std::optional<int64_t> contracts;
};

// The field a refusal is about, so the form can put the focus there.
enum class TradeSettingsField { Shorting, StartCash, Leverage, Commission, Spread, Units, Contracts };

struct FormRefusal {
    TradeSettingsField field;
    std::string text; // shown with trade_settings_messages::Caption
};

// The form's OK. The checks run in the order the form shows its questions (short selling; the
// starting cash; futures: commission, contracts; forex: leverage, spread, units; stocks: leverage,
// commission); the first that fails is returned and nothing is changed. Otherwise every value is
// set in the store (a starting cash below 11 becomes 100,000, 0 contracts become one), and a
// changed leverage applies to the account at once. Nothing is written to the registry here: the
// caller saves the trade settings.
std::optional<FormRefusal> ApplyTradeSettings(
    SettingsStore& settings, TradeSettingsKind kind, const TradeSettingsEntries& entries);

} // namespace tickvane
