/*
 * Turns a finished session's score into the plain results text, one line per figure, each
 * percentage printed to two decimals.
 */
#include "gui/app/session_summary.h"

#include "core/util/format.h"

namespace tickvane {

std::string SessionSummaryText(const SessionScore& score)
{
    std::string text = "Trading complete.\n\n";
    text += Format("Your gain: %.2f%%\n", score.gainPercent);
    if (!score.hideBuyHold)
        text += Format("Buy and hold: %.2f%%\n", score.buyHoldPercent);
    text += Format("Completed trades: %d (%d losing)\n", score.trades, score.losingTrades);
    // avgTradePercent is optional; when it holds no value the average-trade line is left out.
    if (score.avgTradePercent)
        text += Format("Average trade: %.2f%%\n", *score.avgTradePercent);
    return text;
}

} // namespace tickvane
