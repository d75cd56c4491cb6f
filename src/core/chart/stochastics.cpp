/*
 * Computes each bar's lowest low, highest high and raw %K, resuming at computedThrough so that
 * older bars are not recomputed, and restarting from bar 0 when the period changes.
 */
#include "core/chart/stochastics.h"

#include <algorithm>

namespace tickvane {

void StochasticValues::Update(std::span<const PriceBar> bars, int32_t kPeriod, IndicatorList& lowest,
    IndicatorList& highest, IndicatorList& rawK)
{
    if (kPeriod != period) {
        period = kPeriod;
        // Values computed under another period are all invalid.
        computedThrough = -1;
    }
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    if (current < 0 || kPeriod <= 0) {
        lowest.MakeEmpty();
        highest.MakeEmpty();
        rawK.MakeEmpty();
        return;
    }
    // The last bar computed before is redone too, so prices that changed since the last call are
    // picked up.
    const int32_t start = computedThrough < 0 ? 0 : std::min(computedThrough, current);
    // Resizing keeps the values of the bars computed before.
    lowest.SetSize(current + 1);
    highest.SetSize(current + 1);
    rawK.SetSize(current);
    for (int32_t i = start; i <= current; ++i) {
        // With K = 5, bar 3 covers bars 1 … 3 and bar 10 covers bars 6 … 10; bar 0 uses only
        // itself.
        const int32_t oldest = i == 0 ? 0 : std::max(1, i - kPeriod + 1);
        float low = bars[static_cast<size_t>(i)].low;
        float high = bars[static_cast<size_t>(i)].high;
        for (int32_t j = oldest; j < i; ++j) {
            low = std::min(low, bars[static_cast<size_t>(j)].low);
            high = std::max(high, bars[static_cast<size_t>(j)].high);
        }
        lowest[i] = { low, -1 };
        highest[i] = { high, -1 };
        const double close = bars[static_cast<size_t>(i)].close;
        // With a lowest low of 90, a highest high of 110 and a close of 105, raw %K is 75.
        const float value = high == low
            ? 50.0f
            : static_cast<float>((close - low) * 100.0 / (static_cast<double>(high) - low));
        rawK[i] = { value, -1 };
    }
    computedThrough = current;
}

} // namespace tickvane
