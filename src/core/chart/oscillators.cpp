/*
 * Computes MACD, RSI and DMI by building per-bar input lists from closes or bars and passing them
 * through ExponentialAverageOfCloses and ExponentialAverageOfList. Each oscillator keeps its
 * intermediate lists in its Work struct. Every per-bar loop starts at the entry that Resize
 * reports as the first to compute, so with reuse, entries kept from the previous pass are not
 * recomputed. An input that is too short or a period of 0 or less empties the outputs by count and
 * leaves their points in place.
 */
#include "core/chart/oscillators.h"

#include <algorithm>
#include <cmath>

namespace tickvane {
namespace {

// The doubled DMI period, kept inside the integer range for absurd settings.
int32_t Doubled(int32_t period)
{
    // For example, 14 gives 28; any period above INT32_MAX / 2 gives INT32_MAX instead of
    // overflowing.
    return period > INT32_MAX / 2 ? INT32_MAX : period * 2;
}

// Resizes a per-bar list to `count` and returns the first entry that has to be computed.
int32_t Resize(IndicatorList& list, int32_t count, Reuse reuse)
{
    // KeptEntries is asked before SetSize changes the count, so it sees the size the list had
    // after the previous computation.
    const int32_t kept = KeptEntries(list, count, reuse);
    list.SetSize(count);
    return kept;
}

} // namespace

void ComputeMacd(std::span<const float> closes, int32_t fast, int32_t slow, int32_t signalPeriod,
    MacdWork& work, IndicatorList& line, IndicatorList& signal, IndicatorList& histogram, Reuse reuse)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    // c must reach both periods; with a slow period of 26, at least 27 closes are needed.
    if (fast <= 0 || slow <= 0 || current < slow || current < fast) {
        line.MakeEmpty();
        signal.MakeEmpty();
        histogram.MakeEmpty();
        return;
    }
    ExponentialAverageOfCloses(closes, fast, work.fast, reuse);
    ExponentialAverageOfCloses(closes, slow, work.slow, reuse);
    for (int32_t b = Resize(line, current + 1, reuse); b <= current; ++b)
        line[b] = { static_cast<float>(static_cast<double>(work.fast[b].value) - work.slow[b].value), -1 };
    ExponentialAverageOfList(line.Counted(), signalPeriod, signal, reuse);
    // Without a signal there is nothing to subtract, so the histogram is emptied as well.
    if (signal.Empty()) {
        histogram.MakeEmpty();
        return;
    }
    for (int32_t b = Resize(histogram, line.count, reuse); b < line.count; ++b)
        histogram[b] = { static_cast<float>(static_cast<double>(line[b].value) - signal[b].value), -1 };
}

void ComputeRsi(std::span<const float> closes, int32_t period, RsiWork& work, IndicatorList& rsi, Reuse reuse)
{
    if (period <= 0 || closes.empty()) {
        rsi.MakeEmpty();
        return;
    }
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    // The losses are sized before the loop, which fills both lists from the first entry that the
    // gains report.
    Resize(work.losses, current + 1, reuse);
    for (int32_t b = Resize(work.gains, current + 1, reuse); b <= current; ++b) {
        const double change = b == 0
            ? 0.0
            : static_cast<double>(closes[static_cast<size_t>(b)]) - closes[static_cast<size_t>(b - 1)];
        // For example, closes of 10, 12 and 11 give gains of 0, 2, 0 and losses of 0, 0, 1.
        work.gains[b] = { change > 0 ? static_cast<float>(change) : 0.0f, -1 };
        work.losses[b] = { change < 0 ? static_cast<float>(-change) : 0.0f, -1 };
    }
    ExponentialAverageOfList(work.gains.Counted(), period, work.averageGain, reuse);
    ExponentialAverageOfList(work.losses.Counted(), period, work.averageLoss, reuse);
    const int32_t count = work.averageGain.count;
    for (int32_t b = Resize(rsi, count, reuse); b < count; ++b) {
        const double gain = work.averageGain[b].value;
        const double sum = gain + work.averageLoss[b].value;
        rsi[b] = { sum == 0 ? NoValue : static_cast<float>(100.0 * gain / sum), -1 };
    }
}

void ComputeDmi(std::span<const PriceBar> bars, int32_t period, DmiWork& work, IndicatorList& plusDI,
    IndicatorList& minusDI, IndicatorList& adx, Reuse reuse)
{
    if (period <= 0 || bars.empty()) {
        plusDI.MakeEmpty();
        minusDI.MakeEmpty();
        adx.MakeEmpty();
        return;
    }
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    Resize(work.plusMove, current + 1, reuse);
    Resize(work.minusMove, current + 1, reuse);
    for (int32_t b = Resize(work.range, current + 1, reuse); b <= current; ++b) {
        if (b == 0) {
            // Bar 0 has no previous bar, so its range and both moves are 0.
            work.range[0] = work.plusMove[0] = work.minusMove[0] = { 0, -1 };
            continue;
        }
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        const PriceBar& previous = bars[static_cast<size_t>(b - 1)];
        const double high = bar.high;
        const double low = bar.low;
        // For example, a previous bar with high 10, low 8 and close 9, then a bar with high 11 and
        // low 9.5, give a range of max(1.5, 2, −0.5) = 2. The moves are up 1 and down −1.5, and
        // only up is kept.
        const double range = std::max({ high - low, high - previous.close, previous.close - low });
        double up = high - previous.high;
        double down = static_cast<double>(previous.low) - low;
        if (up < 0 && down < 0) {
            up = 0;
            down = 0;
        } else if (up >= down) {
            down = 0;
        } else {
            up = 0;
        }
        work.range[b] = { static_cast<float>(range), -1 };
        work.plusMove[b] = { static_cast<float>(up), -1 };
        work.minusMove[b] = { static_cast<float>(down), -1 };
    }
    const int32_t smoothing = Doubled(period);
    ExponentialAverageOfList(work.range.Counted(), smoothing, work.smoothRange, reuse);
    ExponentialAverageOfList(work.plusMove.Counted(), smoothing, work.smoothPlus, reuse);
    ExponentialAverageOfList(work.minusMove.Counted(), smoothing, work.smoothMinus, reuse);
    const int32_t count = work.smoothRange.count;
    Resize(minusDI, count, reuse);
    Resize(work.directional, count, reuse);
    for (int32_t b = Resize(plusDI, count, reuse); b < count; ++b) {
        const double range = work.smoothRange[b].value;
        if (range == 0) {
            // No range yet: neither line has a value, and the trend strength counts as none.
            plusDI[b] = minusDI[b] = { NoValue, -1 };
            work.directional[b] = { 0, -1 };
            continue;
        }
        const auto plus = static_cast<float>(100.0 * work.smoothPlus[b].value / range);
        const auto minus = static_cast<float>(100.0 * work.smoothMinus[b].value / range);
        plusDI[b] = { plus, -1 };
        minusDI[b] = { minus, -1 };
        const double sum = static_cast<double>(plus) + minus;
        const double dx
            = (b == 0 || sum == 0) ? 0.0 : 100.0 * std::fabs(static_cast<double>(plus) - minus) / sum;
        work.directional[b] = { static_cast<float>(dx), -1 };
    }
    // ADX is smoothed over the same doubled period as the moves.
    ExponentialAverageOfList(work.directional.Counted(), smoothing, adx, reuse);
}

} // namespace tickvane
