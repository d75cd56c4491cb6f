/*
 * Evaluates the pause alerts of daily data for the current bar against the previous bar's close,
 * and picks the alert to show. EvaluateAlerts clears the last result and then runs the enabled
 * AlertRun rules in a fixed order: trend lines, stop loss, moving averages, entry price, per cent
 * moves. A rule can claim the opening slot, which also stores the bar's open in
 * series.revealedOpen, or the mid-day slot, which stores a price in series.midDayPrice. A slot
 * taken by an earlier rule is not overwritten. CurrentAlert then chooses what to show from those
 * two fields.
 */
#include "core/trading/alerts.h"

#include "core/platform/ui_host.h"
#include "core/trading/account_queries.h"
#include "core/trading/settings_store.h"
#include "core/util/format.h"

#include <algorithm>

namespace tickvane {

AlertSettings AlertSettings::From(const SettingsStore& settings)
{
    return { settings.trendLine, settings.average, settings.posToNeg, settings.negToPos, settings.movePercent,
        settings.stopLoss, settings.trailing };
}

bool AlertsDialogAllowed(const PriceSeries& series, UiHost& ui)
{
    // Only daily data may edit alerts, since EvaluateAlerts skips intraday series.
    if (!series.hasTime)
        return true;
    ui.MessageBox("Error", IntradayAlertsRefused, UiHost::BoxKind::Error);
    return false;
}

std::optional<ShownAlert> CurrentAlert(const PriceSeries& series, const AlertSlots& alertSlots)
{
    // The opening alert takes precedence over the mid-day one, which is shown with whatever text
    // it stored.
    if (!alertSlots.opening.line1.empty() && series.revealedOpen != 0)
        return ShownAlert { OpeningAlertTitle, alertSlots.opening.line1, series.revealedOpen };
    if (series.midDayPrice != 0)
        return ShownAlert { MidDayAlertTitle, alertSlots.midDay.line1, series.midDayPrice };
    return std::nullopt;
}

namespace {

// One evaluation: the bar B, the bar before it P, the position, and the two slots to fill.
class AlertRun {
public:
    // previous is the bar before the current one, or the current bar itself on the first bar.
    // entry is 0 while no position is open.
    AlertRun(PriceSeries& series, AlertSlots& alertSlots)
        : series(series)
        , alertSlots(alertSlots)
        , bar(series.CurrentBar())
        , previous(series.bars[static_cast<size_t>(std::max(series.current - 1, 0))])
        , side(PositionSideOf(series))
        , entry(side == PositionSide::None ? 0.0 : series.trades.back().openPrice)
    {
    }

    void TrendLines(std::span<const TrendLine> lines);
    void StopLoss(int32_t percent, bool trailing);
    void Averages(const MovingAverages& averages);
    void EntryPrice(bool posToNeg, bool negToPos);
    void PercentMoves(int32_t percent);

private:
    // The first alert of each kind wins; the later rules only fill a slot still empty.
    bool Opening(const std::string& text)
    {
        // revealedOpen stays non-zero after the first opening alert, which blocks every later
        // opening alert in the same run.
        if (series.revealedOpen != 0)
            return false;
        series.revealedOpen = bar.open;
        alertSlots.opening = { text, "" };
        return true;
    }
    bool MidDay(const std::string& text, double price)
    {
        if (series.midDayPrice != 0)
            return false;
        series.midDayPrice = static_cast<float>(price);
        alertSlots.midDay = { text, "" };
        return true;
    }

    PriceSeries& series;
    AlertSlots& alertSlots;
    const PriceBar bar;
    const PriceBar previous;
    const PositionSide side;
    const double entry;
};

void AlertRun::TrendLines(std::span<const TrendLine> lines)
{
    const double open = bar.open, high = bar.high, low = bar.low, yesterday = previous.close;
    for (const TrendLine& line : lines) {
        // Line values are rounded to float so they compare at the bars' precision.
        const double before = static_cast<float>(TrendLineValue(line, previous.time));
        const double now = static_cast<float>(TrendLineValue(line, bar.time));
        // With no position and the close below the line yesterday, a line under the open or under
        // the high alerts a rise. With a position and the close at or above it, a line over the
        // open or the low alerts a fall.
        if (side == PositionSide::None && yesterday < before) {
            if (now < open)
                Opening("Stock opened above your trend line");
            else if (now < high)
                MidDay("Stock has moved above your trend line", now);
        } else if (side != PositionSide::None && yesterday >= before) {
            if (now >= open)
                Opening("Stock opened below your trend line");
            else if (now >= low)
                MidDay("Stock has moved below your trend line", now);
        }
    }
}

void AlertRun::StopLoss(int32_t percent, bool trailing)
{
    if (side == PositionSide::None || series.stopHit)
        return;
    const bool isLong = side == PositionSide::Long;
    const double fraction = percent / 100.0;
    const float candidate = static_cast<float>((isLong ? 1 - fraction : 1 + fraction) * bar.high);
    // A trailing stop follows the bar's high. At 5 per cent a high of 110 gives 104.5, which
    // replaces a long stop of 95 and ends the check for this bar.
    if (trailing) {
        if (isLong ? candidate > series.stopPrice : candidate < series.stopPrice) {
            series.stopPrice = candidate;
            return;
        }
    }
    const double stop = series.stopPrice;
    // A stop of 0 is no stop: a short position would otherwise "open above" it every day.
    if (stop == 0)
        return;
    bool alerted = false;
    if (isLong) {
        if (stop >= bar.open)
            alerted = Opening("Stock opened below your stop loss");
        else if (stop >= bar.low)
            alerted = MidDay("Stock has moved below your stop loss", stop);
    } else {
        if (stop <= bar.open)
            alerted = Opening("Stock opened above your stop loss");
        else if (stop <= bar.high)
            alerted = MidDay("Stock has moved above your stop loss", stop);
    }
    // stopHit skips this rule until Close clears it, so a stop sounds once per position.
    if (alerted)
        series.stopHit = true;
}

void AlertRun::Averages(const MovingAverages& averages)
{
    const double yesterday = previous.close;
    for (const MovingAverageList& average : averages) {
        if (average.counted.empty())
            continue;
        const double last = average.counted.back();
        // The last two counted values are today's and yesterday's averages; with a single value
        // both are the same.
        const double beforeLast = average.counted.size() > 1 ? average.counted[average.counted.size() - 2]
                                                             : average.counted.front();
        const int32_t n = average.period;
        // A long that closed at or above the average yesterday looks for a drop under it. With no
        // position or a short, a close below it looks for a rise over it.
        if (side == PositionSide::Long && yesterday >= beforeLast) {
            if (bar.open < last)
                Opening(Format("Stock opened under its %d day MA", n));
            else if (bar.low < last)
                MidDay(Format("Stock moved under its %d day MA", n), last);
        } else if (side != PositionSide::Long && yesterday < beforeLast) {
            if (bar.open >= last)
                Opening(Format("Stock opened over its %d day MA", n));
            else if (bar.high >= last)
                MidDay(Format("Stock moved over its %d day MA", n), last);
        }
    }
}

void AlertRun::EntryPrice(bool posToNeg, bool negToPos)
{
    if (side == PositionSide::None)
        return;
    const double yesterday = previous.close;
    const bool isLong = side == PositionSide::Long;
    const char* word = isLong ? "buy" : "shorting";
    // Falling through the entry is a loss for a long position and a gain for a short one.
    if (isLong ? posToNeg : negToPos) {
        // Checked only when yesterday's close was at or above the entry, so the alert comes on the
        // day the price falls through it.
        if (entry <= yesterday) {
            if (entry > bar.open)
                Opening(Format("The stock opened under your %s price.", word));
            else if (entry > bar.low)
                MidDay(Format("The stock is trading under your %s price.", word), entry);
        }
    }
    if (isLong ? negToPos : posToNeg) {
        if (entry > yesterday) {
            if (entry < bar.open)
                Opening(Format("The stock opened over your %s price.", word));
            else if (entry < bar.high)
                MidDay(Format("The stock is trading over your %s price.", word), entry);
        }
    }
}

void AlertRun::PercentMoves(int32_t percent)
{
    const double yesterday = previous.close;
    if (!(yesterday > 0))
        return;
    // With yesterday's close at 50 and 4 per cent, an open of 52 is an up move of exactly 0.04 and
    // alerts. An open of 48 is a down move of 0.04 and does not.
    const double f = percent / 100.0;
    // Up moves alert at exactly the threshold; down moves only beyond it.
    const double up = (bar.open - yesterday) / yesterday;
    // The mid-day price is the threshold level, raised to the bar's low when the whole bar traded
    // above it.
    if (up >= f)
        Opening(Format("The stock opened up %.2f%% today.", 100 * up));
    else if ((bar.high - yesterday) / yesterday >= f)
        MidDay(Format("Stock went up more than %.2f%% today.", static_cast<double>(percent)),
            std::max((1 + f) * yesterday, static_cast<double>(bar.low)));
    const double down = (yesterday - bar.open) / yesterday;
    if (down > f)
        Opening(Format("The stock opened down %.2f%% today.", 100 * down));
    else if ((yesterday - bar.low) / yesterday > f)
        MidDay(Format("Stock dropped more than %.2f%% today.", static_cast<double>(percent)),
            std::min((1 - f) * yesterday, static_cast<double>(bar.high)));
}

} // namespace

void EvaluateAlerts(PriceSeries& series, AlertSlots& alertSlots, const AlertSettings& settings,
    const MovingAverages& averages, std::span<const TrendLine> lines)
{
    // Only an opening alert that was shown is reset with its price; the mid-day price is reset on
    // every call.
    if (!alertSlots.opening.line1.empty()) {
        alertSlots.opening = {};
        series.revealedOpen = 0;
    }
    series.midDayPrice = 0;
    // Intraday series and a current bar out of range leave both alerts cleared.
    if (series.hasTime || series.bars.empty() || series.current < 0
        || static_cast<size_t>(series.current) >= series.bars.size())
        return;

    AlertRun run(series, alertSlots);
    if (settings.trendLine != 0 && !lines.empty())
        run.TrendLines(lines);
    if (settings.stopLoss > 0)
        run.StopLoss(settings.stopLoss, settings.trailing != 0);
    if (settings.average != 0)
        run.Averages(averages);
    // The entry-price rule has no switch of its own; each side's flag is tested inside it.
    run.EntryPrice(settings.posToNeg != 0, settings.negToPos != 0);
    if (settings.movePercent > 0)
        run.PercentMoves(settings.movePercent);
}

} // namespace tickvane
