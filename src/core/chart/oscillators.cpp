#include "core/chart/oscillators.h"

#include "core/chart/averages.h"

#include <algorithm>
#include <cmath>

namespace tickvane {
namespace {

// The doubled DMI period, kept inside the integer range for absurd settings.
int32_t Doubled(int32_t period)
{
    return period > INT32_MAX / 2 ? INT32_MAX : period * 2;
}

} // namespace

void ComputeMacd(std::span<const float> closes, int32_t fast, int32_t slow, int32_t signalPeriod,
    OscillatorScratch& scratch, IndicatorList& line, IndicatorList& signal, IndicatorList& histogram)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    if (fast <= 0 || slow <= 0 || current < slow || current < fast) {
        line.MakeEmpty();
        signal.MakeEmpty();
        histogram.MakeEmpty();
        return;
    }
    IndicatorList& fastAverage = scratch.a;
    IndicatorList& slowAverage = scratch.b;
    ExponentialAverageOfCloses(closes, fast, fastAverage);
    ExponentialAverageOfCloses(closes, slow, slowAverage);
    line.SetSize(current + 1);
    for (int32_t b = 0; b <= current; ++b)
        line[b]
            = { static_cast<float>(static_cast<double>(fastAverage[b].value) - slowAverage[b].value), -1 };
    ExponentialAverageOfList(line.Counted(), signalPeriod, signal);
    if (signal.Empty()) {
        histogram.MakeEmpty();
        return;
    }
    histogram.SetSize(line.count);
    for (int32_t b = 0; b < line.count; ++b)
        histogram[b] = { static_cast<float>(static_cast<double>(line[b].value) - signal[b].value), -1 };
}

void ComputeRsi(std::span<const float> closes, int32_t period, OscillatorScratch& scratch, IndicatorList& rsi)
{
    if (period <= 0 || closes.empty()) {
        rsi.MakeEmpty();
        return;
    }
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    IndicatorList& gains = scratch.a;
    IndicatorList& losses = scratch.b;
    gains.SetSize(current + 1);
    losses.SetSize(current + 1);
    gains[0] = { 0, -1 };
    losses[0] = { 0, -1 };
    for (int32_t b = 1; b <= current; ++b) {
        const double change
            = static_cast<double>(closes[static_cast<size_t>(b)]) - closes[static_cast<size_t>(b - 1)];
        gains[b] = { change > 0 ? static_cast<float>(change) : 0.0f, -1 };
        losses[b] = { change < 0 ? static_cast<float>(-change) : 0.0f, -1 };
    }
    IndicatorList& averageGain = scratch.c;
    IndicatorList& averageLoss = scratch.d;
    ExponentialAverageOfList(gains.Counted(), period, averageGain);
    ExponentialAverageOfList(losses.Counted(), period, averageLoss);
    rsi.SetSize(averageGain.count);
    for (int32_t b = 0; b < averageGain.count; ++b) {
        const double gain = averageGain[b].value;
        const double sum = gain + averageLoss[b].value;
        rsi[b] = { sum == 0 ? NoValue : static_cast<float>(100.0 * gain / sum), -1 };
    }
}

void ComputeDmi(std::span<const PriceBar> bars, int32_t period, OscillatorScratch& scratch,
    IndicatorList& plusDI, IndicatorList& minusDI, IndicatorList& adx)
{
    if (period <= 0 || bars.empty()) {
        plusDI.MakeEmpty();
        minusDI.MakeEmpty();
        adx.MakeEmpty();
        return;
    }
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    IndicatorList& trueRange = scratch.a;
    IndicatorList& plusMove = scratch.b;
    IndicatorList& minusMove = scratch.c;
    trueRange.SetSize(current + 1);
    plusMove.SetSize(current + 1);
    minusMove.SetSize(current + 1);
    trueRange[0] = plusMove[0] = minusMove[0] = { 0, -1 };
    for (int32_t b = 1; b <= current; ++b) {
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        const PriceBar& previous = bars[static_cast<size_t>(b - 1)];
        const double high = bar.high;
        const double low = bar.low;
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
        trueRange[b] = { static_cast<float>(range), -1 };
        plusMove[b] = { static_cast<float>(up), -1 };
        minusMove[b] = { static_cast<float>(down), -1 };
    }
    const int32_t smoothing = Doubled(period);
    IndicatorList& smoothRange = scratch.d;
    IndicatorList& smoothPlus = scratch.e;
    IndicatorList& smoothMinus = scratch.f;
    ExponentialAverageOfList(trueRange.Counted(), smoothing, smoothRange);
    ExponentialAverageOfList(plusMove.Counted(), smoothing, smoothPlus);
    ExponentialAverageOfList(minusMove.Counted(), smoothing, smoothMinus);
    const int32_t count = smoothRange.count;
    plusDI.SetSize(count);
    minusDI.SetSize(count);
    IndicatorList& directional = scratch.g;
    directional.SetSize(count);
    for (int32_t b = 0; b < count; ++b) {
        const double range = smoothRange[b].value;
        if (range == 0) {
            // No range yet: neither line has a value, and the trend strength counts as none.
            plusDI[b] = minusDI[b] = { NoValue, -1 };
            directional[b] = { 0, -1 };
            continue;
        }
        const float plus = static_cast<float>(100.0 * smoothPlus[b].value / range);
        const float minus = static_cast<float>(100.0 * smoothMinus[b].value / range);
        plusDI[b] = { plus, -1 };
        minusDI[b] = { minus, -1 };
        const double sum = static_cast<double>(plus) + minus;
        const double dx
            = (b == 0 || sum == 0) ? 0.0 : 100.0 * std::fabs(static_cast<double>(plus) - minus) / sum;
        directional[b] = { static_cast<float>(dx), -1 };
    }
    ExponentialAverageOfList(directional.Counted(), smoothing, adx);
}

} // namespace tickvane
