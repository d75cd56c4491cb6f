/*
 * Turns a series' completed trades and its account into the end-of-session score and its one-line
 * summary. ScoreSession walks the trade list and skips trades without a close time. It adds each
 * trade's per-cent result from TradePercent to an overall total and to a loss or a win total. Mean
 * then turns each total into an optional average.
 */
#include "core/trading/session_score.h"

#include "core/trading/account_queries.h"
#include "core/util/format.h"

namespace tickvane {
namespace {

// An empty group gives no mean rather than a division by zero.
std::optional<float> Mean(double sum, int32_t count)
{
    if (count == 0)
        return std::nullopt;
    return static_cast<float>(sum / count);
}

} // namespace

double TradePercent(const TradeRecord& trade)
{
    // A zero entry price would divide by zero, so such a trade counts as 0 %, which the scoring
    // then treats as a win.
    if (trade.openPrice == 0)
        return 0;
    const double open = trade.openPrice;
    // Example: a short opened at 50 and closed at 45 gives a move of 5, so 5 × 100 ÷ 50 = +10 %.
    const double move = trade.quantity < 0 ? open - trade.closePrice : trade.closePrice - open;
    return move * 100 / open;
}

SessionScore ScoreSession(const PriceSeries& series, bool showBuyAndHold)
{
    SessionScore score;
    score.gainPercent = static_cast<float>(GainPercent(series));
    double all = 0, losses = 0, wins = 0;
    int32_t winning = 0;
    for (const TradeRecord& trade : series.trades) {
        if (trade.closeTime == 0)
            continue;
        const double percent = TradePercent(trade);
        ++score.trades;
        all += percent;
        // A result of exactly 0 % counts as winning.
        if (percent < 0) {
            ++score.losingTrades;
            losses += percent;
        } else {
            ++winning;
            wins += percent;
        }
    }
    score.avgLossPercent = Mean(losses, score.losingTrades);
    score.avgWinPercent = Mean(wins, winning);
    score.avgTradePercent = Mean(all, score.trades);
    score.buyHoldPercent = static_cast<float>(BuyAndHoldPercent(series));
    // The buy-and-hold figure is still computed when hidden; only the summary line leaves it out.
    score.hideBuyHold = series.hasTime || series.isForex || series.isFutures || !showBuyAndHold;
    return score;
}

std::string FinalGainLine(const SessionScore& score)
{
    if (score.hideBuyHold)
        return Format("Final gain: %.2f%%", static_cast<double>(score.gainPercent));
    return Format("Final gain: %.2f%% BuyNHold: %.2f%%", static_cast<double>(score.gainPercent),
        static_cast<double>(score.buyHoldPercent));
}

} // namespace tickvane
