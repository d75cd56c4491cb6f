#pragma once

#include "core/data/price_series.h"
#include "core/trading/session_score.h"
#include "core/trading/trade_buttons.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tickvane::cli {

// How the replay prints the session's figures: prices as their shortest decimal text, times as
// local "YYYY-MM-DD HH:MM:SS", missing figures as null.
nlohmann::json ButtonJson(const TradeButtonState& button);
// The current bar's date: year-month-day for daily data, with the time for intraday data.
std::string BarDateText(const PriceSeries& series);
nlohmann::json ScoreJson(const SessionScore& score);
nlohmann::json TradesJson(const PriceSeries& series);

} // namespace tickvane::cli
