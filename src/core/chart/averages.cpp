#include "core/chart/averages.h"

namespace tickvane {
namespace {

template <typename Value>
void Smooth(std::span<const Value> input, int32_t period, IndicatorList& out, float (*valueOf)(const Value&))
{
    const auto count = static_cast<int32_t>(input.size());
    if (period <= 0 || count < 3) {
        out.MakeEmpty();
        return;
    }
    const double alpha = 2.0 / (period + 1.0);
    out.SetSize(count);
    float previous = valueOf(input[0]);
    out[0] = { previous, -1 };
    for (int32_t k = 1; k < count; ++k) {
        previous
            = static_cast<float>(valueOf(input[static_cast<size_t>(k)]) * alpha + previous * (1.0 - alpha));
        out[k] = { previous, -1 };
    }
}

} // namespace

void ExponentialAverageOfCloses(std::span<const float> closes, int32_t period, IndicatorList& out)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    if (period <= 0 || current < period) {
        out.MakeEmpty();
        return;
    }
    const double alpha = 2.0 / (period + 1.0);
    out.SetSize(current + 1);
    float previous = closes[0];
    out[0] = { previous, -1 };
    for (int32_t b = 1; b <= current; ++b) {
        previous = static_cast<float>(closes[static_cast<size_t>(b)] * alpha + previous * (1.0 - alpha));
        out[b] = { previous, -1 };
    }
}

void ExponentialAverageOfList(std::span<const IndicatorPoint> input, int32_t period, IndicatorList& out)
{
    Smooth<IndicatorPoint>(input, period, out, [](const IndicatorPoint& point) { return point.value; });
}

void ExponentialAverageOfList(std::span<const float> input, int32_t period, IndicatorList& out)
{
    Smooth<float>(input, period, out, [](const float& value) { return value; });
}

void SimpleAverageOfCloses(
    std::span<const float> closes, int32_t period, IndicatorList& out, const ViewLimits* view)
{
    const auto current = static_cast<int32_t>(closes.size()) - 1;
    if (period <= 0 || current < period) {
        out.MakeEmpty();
        return;
    }
    out.SetSize(current - period);
    const auto close = [&](int32_t bar) { return static_cast<double>(closes[static_cast<size_t>(bar)]); };
    double sum = 0;
    bool summed = false;
    for (int32_t bar = current; bar >= period; --bar) {
        auto step = ViewLimits::Step::Compute;
        if (view) {
            step = view->Classify(view->BarX(current, bar) + view->barSpacing);
            if (step == ViewLimits::Step::Skip)
                continue;
        }
        if (!summed) {
            for (int32_t j = bar - period + 1; j <= bar; ++j)
                sum += close(j);
            summed = true;
        } else {
            sum -= close(bar + 1);
            sum += close(bar - period + 1);
        }
        out[bar - period] = { static_cast<float>(sum / period), bar };
        if (step == ViewLimits::Step::ComputeAndStop)
            break;
    }
}

IndicatorList SimpleAverageOfCloses(std::span<const float> closes, int32_t period)
{
    IndicatorList list;
    SimpleAverageOfCloses(closes, period, list, nullptr);
    return list;
}

} // namespace tickvane
