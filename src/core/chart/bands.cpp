#include "core/chart/bands.h"

#include "core/chart/averages.h"

#include <cmath>

namespace tickvane {
namespace {

// √(Σ (centre − close[j])² / n) over the closes of bars newest − n + 1 … newest.
template <typename CloseOf> double Deviation(double centre, CloseOf closeOf, int32_t newest, int32_t period)
{
    double sum = 0;
    for (int32_t j = newest - period + 1; j <= newest; ++j) {
        const double difference = centre - closeOf(static_cast<size_t>(j));
        sum += difference * difference;
    }
    return std::sqrt(sum / period);
}

// Walks the band entries from the right down to entry `kept`, entry e of step k being paired with
// the window that ends on bar c − k and drawn at x(c − k); `compute(e, newest)` fills one pair of
// entries. Returns the entry at which the walk stopped for want of a full window (-1 when it did
// not).
template <typename Compute>
int32_t WalkBands(int32_t current, int32_t lastEntry, int32_t kept, int32_t period,
    const std::optional<ViewLimits>& view, Compute compute)
{
    for (int32_t k = 0;; ++k) {
        const int32_t entry = lastEntry - k;
        if (entry < std::max(kept, 0))
            return -1;
        const int32_t newest = current - k;
        if (newest - period + 1 < 0)
            return entry;
        auto step = ViewLimits::Step::Compute;
        if (view) {
            step = view->Classify(view->BarX(current, newest));
            if (step == ViewLimits::Step::Skip)
                continue;
        }
        compute(entry, newest);
        if (step == ViewLimits::Step::ComputeAndStop)
            return -1;
    }
}

void MakeAllEmpty(IndicatorList& a, IndicatorList& b, IndicatorList& c)
{
    a.MakeEmpty();
    b.MakeEmpty();
    c.MakeEmpty();
}

} // namespace

void ComputeBollinger(std::span<const float> closes, int32_t period, double deviation,
    std::optional<ViewLimits> view, IndicatorList& middle, IndicatorList& upper, IndicatorList& lower,
    Reuse reuse)
{
    if (period <= 0) {
        MakeAllEmpty(middle, upper, lower);
        return;
    }
    SimpleAverageOfCloses(closes, period, middle, view ? &*view : nullptr, reuse);
    const int32_t kept = view ? 0 : KeptEntries(upper, middle.count, reuse);
    upper.SetSize(middle.count);
    lower.SetSize(middle.count);
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    WalkBands(current, middle.count - 1, kept, period, view, [&](int32_t entry, int32_t newest) {
        const double centre = middle[entry].value;
        const auto closeOf = [&](size_t j) { return closes[j]; };
        const double width = Deviation(centre, closeOf, newest, period) * deviation;
        upper[entry] = { static_cast<float>(centre + width), -1 };
        lower[entry] = { static_cast<float>(centre - width), -1 };
    });
}

void ComputeKeltner(std::span<const PriceBar> bars, int32_t period, int32_t atr, int32_t mult,
    std::optional<ViewLimits> view, IndicatorList& typical, IndicatorList& centre, IndicatorList& upper,
    IndicatorList& lower, Reuse reuse)
{
    if (period <= 0 || bars.empty()) {
        MakeAllEmpty(centre, upper, lower);
        return;
    }
    const auto current = static_cast<int32_t>(bars.size()) - 1;
    constexpr float Third = 0.33333334f;
    // The current bar's typical price is written past the count: the centre ends on bar c − 1.
    const int32_t keptTypical = KeptEntries(typical, current, reuse);
    typical.SetSize(current);
    for (int32_t b = keptTypical; b <= current; ++b) {
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        typical[b]
            = { static_cast<float>((static_cast<double>(bar.close) + bar.high + bar.low) * Third), -1 };
    }
    ExponentialAverageOfList(typical.Counted(), period, centre, reuse);
    const int32_t kept = view ? 0 : KeptEntries(upper, centre.count, reuse);
    upper.SetSize(centre.count);
    lower.SetSize(centre.count);
    if (centre.Empty())
        return;
    const double factor = static_cast<double>(static_cast<int64_t>(atr) * mult);
    const int32_t stoppedAt
        = WalkBands(current, current - 1, kept, period, view, [&](int32_t entry, int32_t newest) {
              const double middle = centre[entry].value;
              const auto closeOf = [&](size_t j) { return bars[j].close; };
              const double width = Deviation(middle, closeOf, newest, period) * factor;
              upper[entry] = { static_cast<float>(middle + width), -1 };
              lower[entry] = { static_cast<float>(middle - width), -1 };
          });
    // Entries this close to the first bar never have a full window: no line is drawn for them.
    for (int32_t entry = stoppedAt; entry >= 0; --entry) {
        upper[entry] = { NoValue, -1 };
        lower[entry] = { NoValue, -1 };
    }
}

} // namespace tickvane
