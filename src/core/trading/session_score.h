#pragma once

#include "core/data/price_series.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tickvane {

// The figures of an ended session, as the results dialog shows them and the usage log records
// them. Percentages are per cent.
struct SessionScore {
    float gainPercent = 0; // (final account value − starting cash) × 100 ÷ starting cash
    int32_t trades = 0; // completed trades
    int32_t losingTrades = 0;
    // Means of the trades' per-cent results over the losing, the winning and all completed trades;
    // a group without trades has no mean.
    std::optional<float> avgLossPercent;
    std::optional<float> avgWinPercent;
    std::optional<float> avgTradePercent;
    float buyHoldPercent = 0;
    bool hideBuyHold = false; // intraday, currency pairs, futures, or `ShowBuyAndHold` off
};

// A completed trade's result in per cent of its entry: (close − open) × 100 ÷ open for a long
// trade, (open − close) × 100 ÷ open for a short one, so a short that fell counts as a win.
double TradePercent(const TradeRecord& trade);

// Scores the session from the trade list and the account (with any position already closed).
SessionScore ScoreSession(const PriceSeries& series, bool showBuyAndHold);

// "Final gain: %.2f%% BuyNHold: %.2f%%" when buy and hold is shown, else "Final gain: %.2f%%".
std::string FinalGainLine(const SessionScore& score);

} // namespace tickvane
