/*
 * Keeps the chart's indicator lists in step with a price series as its current bar moves.
 * RecalculateIndicators checks under the mutex whether the held lists still match the series and
 * settings. If they match, it rewinds every list to the bar before the older of the last and the
 * new current bar and extends from there; otherwise it forgets everything and starts from bar 0.
 * Compute builds the shown bars, with the current bar in its revealed form, and runs each
 * indicator with Reuse::HeldEntries. The Basis recorded afterwards is what the next call compares
 * against.
 */
#include "core/chart/chart_indicators.h"

#include "core/chart/averages.h"
#include "core/chart/bands.h"
#include "core/chart/revealed_bar.h"
#include "core/chart/swing_points.h"
#include "core/data/price_series.h"
#include "core/method/tick_index.h"
#include "core/trading/settings_store.h"

namespace tickvane {
namespace {

// out = field of bars 0 … c; values of bars 0 … knownThrough are already there.
void FillFrom(
    std::span<const PriceBar> bars, std::vector<float>& out, float PriceBar::*field, int32_t knownThrough)
{
    // The min keeps kept within what out already holds. For example, out holds 101 values (c was
    // 100), knownThrough is 99 and there are 102 bars: bars 100 and 101 are written, so a bar that
    // was only partly shown is redone.
    const size_t kept = std::min(out.size(), static_cast<size_t>(knownThrough + 1));
    out.resize(bars.size());
    for (size_t b = kept; b < bars.size(); ++b)
        out[b] = bars[b].*field;
}

bool ShownInPart(const PriceSeries& series)
{
    // Either value being set means the current bar is revealed only in part; Basis records this,
    // so StillHolds then compares only its time and open.
    return series.revealedOpen != 0 || series.midDayPrice != 0;
}

} // namespace

bool ChartIndicators::RecalculateIndicators(
    const PriceSeries& series, const IndicatorSettings& settings, std::optional<ViewLimits> view)
{
    if (series.bars.empty() || series.loadState.load() != PriceSeries::LoadState::Idle)
        return false;
    const int32_t current = series.current;
    if (current < 0 || static_cast<size_t>(current) >= series.bars.size())
        return false;
    {
        std::lock_guard guard(mutex);
        int32_t knownThrough = -1;
        if (StillHolds(series, settings, view.has_value())) {
            // The bar that was current may have been shown only in part: it is computed again.
            knownThrough = std::min(basis->current, current) - 1;
            RewindTo(knownThrough);
        } else {
            ForgetHeld();
        }
        Compute(series, settings, view, knownThrough);
        // shown.back() is the current bar as revealed, and it is what a later StillHolds compares
        // against.
        basis = Basis { &series, series.bars.data(), series.bars.front(), current, shown.back(),
            ShownInPart(series), series.symbol, settings, view.has_value() };
        if (overlay)
            overlay(series);
    }
    // The lock ended at the closing brace above, so this callback runs with the mutex free.
    if (onRecalculated)
        onRecalculated();
    return true;
}

bool ChartIndicators::RecalculateIndicators(const SettingsStore& store, std::optional<ViewLimits> view)
{
    return RecalculateIndicators(store.series, IndicatorSettings::From(store), view);
}

void ChartIndicators::SeriesReplaced()
{
    std::lock_guard guard(mutex);
    ForgetHeld();
    // Without a basis StillHolds fails, so the next call starts from bar 0 even for the same
    // series object and storage.
    basis.reset();
}

std::vector<IndicatorList*> ChartIndicators::AllLists()
{
    // Rewinding and forgetting reach only the lists named here; a list left out would keep entries
    // from an earlier computation.
    std::vector<IndicatorList*> lists { &results.macd, &results.macdSignal, &results.macdHist,
        &results.bollUpper, &results.bollMiddle, &results.bollLower, &results.keltUpper, &results.keltCentre,
        &results.keltLower, &results.rsi, &results.plusDI, &results.minusDI, &results.adx, &results.stoRawK,
        &results.stoSlowK, &results.stoD, &results.stoLowest, &results.stoHighest, &typical, &tickHighs,
        &tickLows, &macdWork.fast, &macdWork.slow, &rsiWork.gains, &rsiWork.losses, &rsiWork.averageGain,
        &rsiWork.averageLoss, &dmiWork.range, &dmiWork.plusMove, &dmiWork.minusMove, &dmiWork.smoothRange,
        &dmiWork.smoothPlus, &dmiWork.smoothMinus, &dmiWork.directional };
    for (MovingAverage& average : results.ma)
        lists.push_back(&average.list);
    return lists;
}

void ChartIndicators::ForgetHeld()
{
    for (IndicatorList* list : AllLists())
        list->Reset();
    // The swings and the bar copies are not IndicatorLists, so they are cleared one by one.
    results.swings.clear();
    closes.clear();
    highs.clear();
    lows.clear();
    shown.clear();
    stochastics.Forget();
}

void ChartIndicators::RewindTo(int32_t bar)
{
    // Every list counts its entries as c plus a constant, so a bar less is an entry less; the
    // swings and the stochastics keep their own account of the bars they have seen.
    const int32_t fewer = basis->current - bar;
    for (IndicatorList* list : AllLists())
        list->count = std::max(0, list->count - fewer);
    stochastics.RewindTo(bar);
}

bool ChartIndicators::StillHolds(
    const PriceSeries& series, const IndicatorSettings& settings, bool limited) const
{
    // A change in any of these means the held lists were computed from other data or with other
    // settings.
    if (!basis || basis->series != &series || basis->storage != series.bars.data()
        || basis->settings != settings || basis->limited != limited || basis->symbol != series.symbol
        || basis->firstBar != series.bars.front())
        return false;
    // After a step back the bar that was current lies in the future: it is not looked at.
    if (basis->current > series.current)
        return true;
    const PriceBar& now = series.bars[static_cast<size_t>(basis->current)];
    // The high, low and close of a bar shown in part may since have changed, but that bar is
    // recomputed anyway because knownThrough stops before it.
    if (basis->partial)
        return now.time == basis->currentBar.time && now.open == basis->currentBar.open;
    return now == basis->currentBar;
}

void ChartIndicators::Compute(const PriceSeries& series, const IndicatorSettings& settings,
    const std::optional<ViewLimits>& view, int32_t knownThrough)
{
    // Bars 0 … current as they are shown, and nothing after. Lists that were forgotten are empty,
    // so extending them computes them whole.
    const int32_t current = series.current;
    // knownThrough is at most current − 1, so from is at most current and the copy stops before
    // the current bar; with knownThrough −1 it starts at bar 0.
    const auto from = static_cast<size_t>(std::min(knownThrough + 1, current));
    shown.resize(static_cast<size_t>(current) + 1);
    std::copy(series.bars.begin() + static_cast<std::ptrdiff_t>(from), series.bars.begin() + current,
        shown.begin() + static_cast<std::ptrdiff_t>(from));
    shown.back() = RevealedBar(series);
    const std::span<const PriceBar> bars(shown);
    constexpr Reuse reuse = Reuse::HeldEntries;
    FillFrom(bars, closes, &PriceBar::close, knownThrough);
    const ViewLimits* limits = view ? &*view : nullptr;
    const std::array<int32_t, 3> periods { settings.avg1, settings.avg2, settings.avg3 };
    const std::array<int32_t, 3> exponential { settings.exp1, settings.exp2, settings.exp3 };
    // In this case only the first average is written; the second and third keep whatever period
    // and list they held.
    if (series.symbol == TickIndexSymbol && settings.exp1 != 0) {
        // The middle of the tick index's bars; the other two averages are left as they are.
        MovingAverage& first = results.ma[0];
        first.period = settings.avg1;
        first.exponential = true;
        FillFrom(bars, highs, &PriceBar::high, knownThrough);
        FillFrom(bars, lows, &PriceBar::low, knownThrough);
        MiddleOfHighsAndLows(highs, lows, settings.avg1, tickHighs, tickLows, first.list, reuse);
    } else {
        for (size_t k = 0; k < results.ma.size(); ++k) {
            MovingAverage& average = results.ma[k];
            average.period = periods[k];
            average.exponential = exponential[k] != 0;
            if (average.exponential)
                ExponentialAverageOfCloses(closes, periods[k], average.list, reuse);
            else
                SimpleAverageOfCloses(closes, periods[k], average.list, limits, reuse);
        }
    }

    ComputeMacd(closes, settings.macdFast, settings.macdSlow, settings.macdSignal, macdWork, results.macd,
        results.macdSignal, results.macdHist, reuse);
    ComputeBollinger(closes, settings.bolPeriod, settings.bolDeviation, view, results.bollMiddle,
        results.bollUpper, results.bollLower, reuse);
    ComputeKeltner(bars, settings.keltPeriod, settings.keltATR, settings.keltMult, view, typical,
        results.keltCentre, results.keltUpper, results.keltLower, reuse);
    FindSwingPoints(bars, settings.swingNumBars, results.swings, knownThrough);
    ComputeRsi(closes, settings.rsiPeriod, rsiWork, results.rsi, reuse);
    ComputeDmi(bars, settings.dmiPeriod, dmiWork, results.plusDI, results.minusDI, results.adx, reuse);

    // Empties all five stochastic lists and returns, so this block must stay last in Compute.
    if (settings.stoKPeriod <= 0) {
        for (IndicatorList* list :
            { &results.stoRawK, &results.stoSlowK, &results.stoD, &results.stoLowest, &results.stoHighest })
            list->MakeEmpty();
        stochastics.Forget();
        return;
    }
    stochastics.Update(bars, settings.stoKPeriod, results.stoLowest, results.stoHighest, results.stoRawK);
    // Fast mode takes %D straight from raw %K and empties slow %K; otherwise raw %K is first
    // averaged over 3 into slow %K, and %D is taken from that.
    if (settings.stoFast != 0) {
        results.stoSlowK.MakeEmpty();
        ExponentialAverageOfList(results.stoRawK.Counted(), settings.stoDPeriod, results.stoD, reuse);
    } else {
        ExponentialAverageOfList(results.stoRawK.Counted(), 3, results.stoSlowK, reuse);
        ExponentialAverageOfList(results.stoSlowK.Counted(), settings.stoDPeriod, results.stoD, reuse);
    }
}

} // namespace tickvane
