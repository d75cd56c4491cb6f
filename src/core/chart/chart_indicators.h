#pragma once

#include "core/chart/indicator_list.h"
#include "core/chart/indicator_settings.h"
#include "core/chart/oscillators.h"
#include "core/chart/stochastics.h"
#include "core/chart/view_limits.h"
#include "core/data/price_bar.h"

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tickvane {

class PriceSeries;
class SettingsStore;

// One moving average of the price pane and what it was computed with.
struct MovingAverage {
    IndicatorList list;
    int32_t period = 0; // 0: off
    bool exponential = false;
};

// Every indicator list of a chart, as the drawing and the moving-average alerts read them.
// Counted entries per list (c current bar, n period):
//   simple average, Bollinger upper/middle/lower: c − n, entry e for bar e + n (last: c − 1);
//   exponential average, MACD line/signal/histogram, RSI, +DI, −DI, ADX: c + 1, entry e for bar e;
//   Keltner upper/centre/lower, raw %K, slow %K, %D: c, entry e for bar e (last: c − 1);
//   lowest-low, highest-high: c + 1.
// The chart draws the last counted entry of each at the current bar and each earlier one a bar
// further left.
struct IndicatorResults {
    std::array<MovingAverage, 3> ma;
    IndicatorList macd, macdSignal, macdHist;
    IndicatorList bollUpper, bollMiddle, bollLower;
    IndicatorList keltUpper, keltCentre, keltLower;
    IndicatorList rsi;
    IndicatorList plusDI, minusDI, adx;
    IndicatorList stoRawK, stoSlowK, stoD, stoLowest, stoHighest;
    std::vector<SwingPoint> swings;
};

// The chart's indicator computation. Everything is computed from bars 0 … current only: a bar
// after the current one is never read, and the current bar only as far as it is shown (its open
// alone while trading at the open, up to the mid-day price while the day is paused; see
// RevealedBar). UI thread; the recomputation mutex keeps two recomputations from overlapping.
//
// Every value depends only on bars at or before its own, so after a step the lists are extended
// rather than computed again (the stochastics' incremental rule, applied to every list), starting
// with the bar that was current before, which may have been shown only in part; the values are
// the same as those of a computation from bar 0. Another series, other settings, or switching
// between a view-limited and a full computation start again from bar 0.
class ChartIndicators {
public:
    // The method overlay's recomputation, run under the same mutex right after the indicators; it
    // decides from the series (intraday or daily) and its own switches what it has to do.
    using OverlayRecompute = std::function<void(const PriceSeries&)>;

    void SetOverlayRecompute(OverlayRecompute recompute) { overlay = std::move(recompute); }
    // Runs after every recomputation, with the mutex released (the chart repaints).
    void SetInvalidate(std::function<void()> invalidate) { onRecalculated = std::move(invalidate); }

    // Recomputes every list from the series up to its current bar. With a view, the simple
    // averages and the Bollinger and Keltner bands are computed only where the chart can show
    // them (the values shown are the same as without a view); entries outside keep what they
    // held for this series and these settings. Does nothing, and returns false, when the series
    // has no bars, is loading, or its current bar lies outside its bars.
    bool RecalculateIndicators(const PriceSeries& series, const IndicatorSettings& settings,
        std::optional<ViewLimits> view = std::nullopt);
    // The same with the settings and the series of the store.
    bool RecalculateIndicators(const SettingsStore& store, std::optional<ViewLimits> view = std::nullopt);

    // A new instrument or session: the next recomputation starts from bar 0 and nothing held is
    // kept. A load that puts new bars in place, and other bars under the first bar or under the
    // last current bar, are noticed without this call.
    void SeriesReplaced();

    const IndicatorResults& Results() const { return results; }

private:
    // What the held lists were computed from. A series is told from another without reading past
    // the current bar: by its bar storage (a load puts new storage in place), its first bar and the
    // bar that was current at the last recomputation.
    struct Basis {
        const PriceSeries* series = nullptr;
        const PriceBar* storage = nullptr;
        PriceBar firstBar;
        int32_t current = -1;
        PriceBar currentBar; // as shown then
        bool partial = false; // the current bar was shown only in part
        std::string symbol;
        IndicatorSettings settings;
        bool limited = false;
    };

    // Brings every list up to the series' current bar; bars 0 … `knownThrough` are those the held
    // lists were computed with (-1: none).
    void Compute(const PriceSeries& series, const IndicatorSettings& settings,
        const std::optional<ViewLimits>& view, int32_t knownThrough);
    std::vector<IndicatorList*> AllLists();
    void ForgetHeld();
    // Back to what the lists held when `bar` was the current bar (bar < the last current bar).
    void RewindTo(int32_t bar);
    bool StillHolds(const PriceSeries& series, const IndicatorSettings& settings, bool limited) const;

    std::mutex mutex;
    IndicatorResults results;
    StochasticValues stochastics;
    MacdWork macdWork;
    RsiWork rsiWork;
    DmiWork dmiWork;
    IndicatorList typical, tickHighs, tickLows;
    std::vector<PriceBar> shown; // bars 0 … current as the user sees them
    std::vector<float> closes, highs, lows;
    std::optional<Basis> basis;
    OverlayRecompute overlay;
    std::function<void()> onRecalculated;
};

} // namespace tickvane
