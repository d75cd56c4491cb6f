/*
 * Computes the exponential and simple averages that the indicators are made from, writing into an
 * IndicatorList. The exponential forms share Smooth, which seeds with the first input and carries
 * each float step into the next. With Reuse::HeldEntries, KeptEntries decides how many leading
 * entries stay, and only later entries are computed. The simple average slides one running sum
 * from the current bar down to the left, and with a view it stops where the chart no longer needs
 * values.
 */
#include "core/chart/averages.h"

namespace tickvane {
namespace {

template <typename Value>
void Smooth(std::span<const Value> input, int32_t period, IndicatorList& out, Reuse reuse,
    float (*valueOf)(const Value&))
{
    const auto count = static_cast<int32_t>(input.size());
    if (period <= 0 || count < 1) {
        out.MakeEmpty();
        return;
    }
    // For period 3, α = 0.5: inputs 10 and 20 give E0 = 10 and E1 = 20·0.5 + 10·0.5 = 15.
    const double alpha = 2.0 / (period + 1.0);
    const int32_t kept = KeptEntries(out, count, reuse);
    out.SetSize(count);
    // Only a fresh list is seeded; with kept entries the first stays as computed before.
    if (kept == 0)
        out[0] = { valueOf(input[0]), -1 };
    // The run continues from the last kept entry as stored in float, so extending gives the same
    // values as a full pass.
    float previous = out[std::max(kept, 1) - 1].value;
    for (int32_t k = std::max(kept, 1); k < count; ++k) {
        previous
            = static_cast<float>(valueOf(input[static_cast<size_t>(k)]) * alpha + previous * (1.0 - alpha));
        // Exponential entries carry -1 as their bar; entry k belongs to input k.
        out[k] = { previous, -1 };
    }
}

} // namespace

void ExponentialAverageOfCloses(
    std::span<const float> closes, int32_t period, IndicatorList& out, Reuse reuse)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    // With closes 0…2 (c = 2) and period 3 the result is empty.
    if (period <= 0 || current < period) {
        out.MakeEmpty();
        return;
    }
    Smooth<float>(closes, period, out, reuse, [](const float& close) { return close; });
}

// The smoothed lists need at least three entries; the average of closes only needs c ≥ n. A period
// of 0 (a signal or %D period left at 0) switches the smoothing off rather than smoothing with α = 2.
void ExponentialAverageOfList(
    std::span<const IndicatorPoint> input, int32_t period, IndicatorList& out, Reuse reuse)
{
    if (input.size() < 3) {
        out.MakeEmpty();
        return;
    }
    Smooth<IndicatorPoint>(
        input, period, out, reuse, [](const IndicatorPoint& point) { return point.value; });
}

void ExponentialAverageOfList(std::span<const float> input, int32_t period, IndicatorList& out, Reuse reuse)
{
    if (input.size() < 3) {
        out.MakeEmpty();
        return;
    }
    Smooth<float>(input, period, out, reuse, [](const float& value) { return value; });
}

void MiddleOfHighsAndLows(std::span<const float> highs, std::span<const float> lows, int32_t period,
    IndicatorList& highAverage, IndicatorList& lowAverage, IndicatorList& out, Reuse reuse)
{
    ExponentialAverageOfList(highs, period, highAverage, reuse);
    ExponentialAverageOfList(lows, period, lowAverage, reuse);
    // Both averages are sized like their inputs, so highAverage.count sets the size; an empty
    // average empties the result.
    const int32_t kept = KeptEntries(out, highAverage.count, reuse);
    out.SetSize(highAverage.count);
    for (int32_t e = kept; e < highAverage.count; ++e)
        out[e]
            = { static_cast<float>(0.5 * (static_cast<double>(highAverage[e].value) + lowAverage[e].value)),
                  -1 };
}

void SimpleAverageOfCloses(
    std::span<const float> closes, int32_t period, IndicatorList& out, const ViewLimits* view, Reuse reuse)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    if (period <= 0 || current < period) {
        out.MakeEmpty();
        return;
    }
    // With a view, every entry is treated as not kept, since entries outside the view were never
    // computed.
    const int32_t kept = view ? 0 : KeptEntries(out, current - period, reuse);
    out.SetSize(current - period);
    const auto close = [&](int32_t bar) { return static_cast<double>(closes[static_cast<size_t>(bar)]); };
    double sum = 0;
    bool summed = false;
    // The loop runs from the current bar leftwards and stops above the kept entries.
    for (int32_t bar = current; bar >= period + kept; --bar) {
        auto step = ViewLimits::Step::Compute;
        if (view) {
            // Entry b − n is drawn at x(b + 1), so the bar's x plus one spacing is what gets
            // classified; a skipped entry keeps its old value.
            step = view->Classify(view->BarX(current, bar) + view->barSpacing);
            if (step == ViewLimits::Step::Skip)
                continue;
        }
        if (!summed) {
            // The first computed bar sums its window in full; for period 3 and closes 1, 2, 3, 4,
            // 5 (c = 4) bar 4 gives 12, a mean of 4.
            for (int32_t j = bar - period + 1; j <= bar; ++j)
                sum += close(j);
            summed = true;
        } else {
            // Each step left drops the close that leaves on the right and adds the one that enters
            // on the left: 12 − 5 + 2 = 9, so bar 3 gets 3.
            sum -= close(bar + 1);
            sum += close(bar - period + 1);
        }
        out[bar - period] = { static_cast<float>(sum / period), bar };
        // ComputeAndStop ends the pass once the last entry the view needs has been written.
        if (step == ViewLimits::Step::ComputeAndStop)
            break;
    }
}

IndicatorList SimpleAverageOfCloses(std::span<const float> closes, int32_t period)
{
    IndicatorList list;
    // Without a view or reuse every entry from bar n to c is computed.
    SimpleAverageOfCloses(closes, period, list, nullptr, Reuse::Nothing);
    return list;
}

} // namespace tickvane
