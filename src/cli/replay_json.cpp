/*
 * Turns a replayed session's buttons, current bar date, score and trades into JSON values. Each
 * function reads only the object it is given. Prices go through ShortestDouble, times through
 * LocalTimeText, and figures that are absent become null.
 */
#include "cli/replay_json.h"

#include "cli/json_values.h"
#include "core/util/dates.h"

namespace tickvane::cli {
namespace {

nlohmann::json OptionalNumber(const std::optional<float>& value)
{
    // An empty optional, as for an average with no trades to average, prints as null rather than
    // 0.
    return value ? nlohmann::json(ShortestDouble(*value)) : nlohmann::json(nullptr);
}

} // namespace

nlohmann::json ButtonJson(const TradeButtonState& button)
{
    // The colour prints as a three-element array, red, green and blue in that order.
    return { { "label", button.label },
        { "colour", { button.colour.red, button.colour.green, button.colour.blue } },
        { "enabled", button.enabled }, { "visible", button.visible } };
}

std::string BarDateText(const PriceSeries& series)
{
    const int32_t time = series.CurrentBar().time;
    // Intraday data shows the bar's local date and time; otherwise only the date is printed.
    return series.hasTime ? LocalTimeText(time) : FormatDate(time, 2);
}

nlohmann::json ScoreJson(const SessionScore& score)
{
    return { { "gainPercent", ShortestDouble(score.gainPercent) }, { "trades", score.trades },
        { "losingTrades", score.losingTrades }, { "avgLossPercent", OptionalNumber(score.avgLossPercent) },
        { "avgWinPercent", OptionalNumber(score.avgWinPercent) },
        { "avgTradePercent", OptionalNumber(score.avgTradePercent) },
        { "buyHoldPercent", ShortestDouble(score.buyHoldPercent) }, { "hideBuyHold", score.hideBuyHold } };
}

nlohmann::json TradesJson(const PriceSeries& series)
{
    nlohmann::json trades = nlohmann::json::array();
    for (const TradeRecord& trade : series.trades) {
        // A close time of 0 marks a trade still open, so both of its close fields print as null.
        const bool closed = trade.closeTime != 0;
        trades.push_back(
            { { "openTime", LocalTimeText(trade.openTime) }, { "openPrice", ShortestDouble(trade.openPrice) },
                { "closeTime",
                    closed ? nlohmann::json(LocalTimeText(trade.closeTime)) : nlohmann::json(nullptr) },
                { "closePrice",
                    closed ? nlohmann::json(ShortestDouble(trade.closePrice)) : nlohmann::json(nullptr) },
                { "quantity", trade.quantity } });
    }
    return trades;
}

} // namespace tickvane::cli
