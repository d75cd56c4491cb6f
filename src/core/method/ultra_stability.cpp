#include "core/method/ultra_stability.h"

#include <algorithm>
#include <array>
#include <span>

namespace tickvane {

namespace {

using Values = std::array<float, 5>; // newest first

enum class Swing { High, Low };

// The bar offset of a swing at v[1] (or the oldest bar of its plateau), or 0 when there is none.
template <Swing Kind> int SwingAt(const Values& v)
{
    const float c = v[1];
    const auto beyond
        = [c](float value) { return value >= 0 && (Kind == Swing::High ? value < c : value > c); };
    if (c < 0 || !beyond(v[0]))
        return 0;
    const double lowEdge = c == 0 ? -0.0000001 : 0.9999 * c;
    const double highEdge = c == 0 ? 0.0000001 : 1.0001 * c;
    int p = 1;
    while (p < 3 && v[static_cast<size_t>(p + 1)] > lowEdge && v[static_cast<size_t>(p + 1)] < highEdge)
        ++p;
    return beyond(v[static_cast<size_t>(p + 1)]) ? p : 0;
}

void Push(Values& v, float value)
{
    v[4] = v[3];
    v[3] = v[2];
    v[2] = v[1];
    v[1] = v[0];
    v[0] = value;
}

double Average(const PriceBar& bar)
{
    return (static_cast<double>(bar.open) + bar.high + bar.low + bar.close) / 4;
}

// Points in bar order. They arrive almost in order (a point lies at most three bars behind the
// bar that confirmed it), so an insertion sort costs next to nothing.
void SortByBar(std::vector<const StabilityPoint*>& points)
{
    for (size_t i = 1; i < points.size(); ++i) {
        const StabilityPoint* point = points[i];
        size_t j = i;
        for (; j > 0 && points[j - 1]->bar > point->bar; --j)
            points[j] = points[j - 1];
        points[j] = point;
    }
}

} // namespace

void StabilityWalk::Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t b,
    const SessionWindow& window, std::vector<StabilityPoint>& out)
{
    if (b < 3)
        return;
    Values highs = std::to_array(state.highs);
    Values lows = std::to_array(state.lows);
    if (!window.Contains(calendar[b])) {
        std::fill(std::begin(state.highs), std::end(state.highs), -1.0f);
        std::fill(std::begin(state.lows), std::end(state.lows), -1.0f);
        return;
    }
    const PriceBar& bar = bars[static_cast<size_t>(b)];
    Push(highs, bar.high);
    Push(lows, bar.low);
    std::copy(highs.begin(), highs.end(), state.highs);
    std::copy(lows.begin(), lows.end(), state.lows);
    const int highAt = SwingAt<Swing::High>(highs);
    const int lowAt = SwingAt<Swing::Low>(lows);
    const bool keepHigh = highAt > 0 && highs[1] > 0;
    const bool keepLow = lowAt > 0 && lows[1] > 0;
    if (keepHigh && keepLow && highAt == lowAt) {
        out.push_back({ highs[1], lows[1], b - highAt });
        return;
    }
    if (keepHigh)
        out.push_back({ highs[1], -1, b - highAt });
    if (keepLow)
        out.push_back({ -1, lows[1], b - lowAt });
}

void FindStabilityPoints(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<StabilityPoint>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    StabilityWalk walk;
    for (int32_t b = 3; b <= last; ++b)
        walk.Add(bars, calendar, b, window, out);
}

namespace {

// The pairs whose first point lies at or after bar `from`, from the points at or after it (in the
// order they were found), low pairs and high pairs merged by their first bars.
void PairsFrom(std::span<const StabilityPoint> points, int32_t from, const std::vector<PriceBar>& bars,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, std::vector<DirUzavPair>& out)
{
    const size_t before = out.size();
    std::vector<const StabilityPoint*> ofKind;
    size_t lowPairs = 0;
    for (const Swing kind : { Swing::Low, Swing::High }) {
        if (kind == Swing::High)
            lowPairs = out.size();
        const auto value
            = [&](const StabilityPoint& point) { return kind == Swing::High ? point.high : point.low; };
        ofKind.clear();
        for (const StabilityPoint& point : points)
            if (value(point) >= 0 && point.bar >= from)
                ofKind.push_back(&point);
        SortByBar(ofKind);
        for (size_t i = 0; i < ofKind.size(); ++i) {
            const StabilityPoint& first = *ofKind[i];
            const int32_t t = pairing.TickOf(first.bar);
            if (t < 0 || !pairing.hasDay[static_cast<size_t>(t)])
                continue;
            const double high = pairing.dayHigh[static_cast<size_t>(t)];
            const double low = pairing.dayLow[static_cast<size_t>(t)];
            const double middle = low + 0.5 * (high - low);
            const PriceBar& tick = ticks[static_cast<size_t>(t)];
            if (kind == Swing::Low ? !(tick.low < middle) : !(tick.high > middle))
                continue;
            // The partner: the nearest later point of the same kind.
            size_t j = i + 1;
            while (j < ofKind.size() && ofKind[j]->bar == first.bar)
                ++j;
            if (j == ofKind.size() || ofKind[j]->bar - first.bar > 10)
                continue;
            const StabilityPoint& second = *ofKind[j];
            const int32_t u = pairing.TickOf(second.bar);
            if (u < 0)
                continue;
            const double a1 = Average(tick);
            const double a2 = Average(ticks[static_cast<size_t>(u)]);
            const PriceBar& bar1 = bars[static_cast<size_t>(first.bar)];
            const PriceBar& bar2 = bars[static_cast<size_t>(second.bar)];
            const bool diverges
                = kind == Swing::Low ? a2 >= a1 && bar2.low <= bar1.low : a2 <= a1 && bar2.high >= bar1.high;
            if (diverges)
                out.push_back({ first.bar, second.bar, value(first), value(second), kind == Swing::High });
        }
    }
    // Low pairs and high pairs, merged in the order of their first points.
    std::inplace_merge(out.begin() + static_cast<std::ptrdiff_t>(before),
        out.begin() + static_cast<std::ptrdiff_t>(lowPairs), out.end(),
        [](const DirUzavPair& a, const DirUzavPair& b) { return a.firstBar < b.firstBar; });
}

// A point is found at most this many bars after its own bar, and its partner lies at most this
// many bars after it.
constexpr int32_t PointDelay = 3;
constexpr int32_t PartnerReach = 10;

} // namespace

void FindDirUzavPairs(const std::vector<StabilityPoint>& points, const std::vector<PriceBar>& bars,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, std::vector<DirUzavPair>& out)
{
    out.clear();
    PairsFrom(points, 0, bars, ticks, pairing, out);
}

void UpdateDirUzavPairs(const std::vector<StabilityPoint>& points, const std::vector<PriceBar>& bars,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, int32_t walked,
    int32_t& settledBefore, std::vector<DirUzavPair>& out)
{
    const int32_t from = std::max(0, settledBefore);
    if (from == 0)
        out.clear();
    while (!out.empty() && out.back().firstBar >= from)
        out.pop_back();
    // Points arrive nearly in bar order (at most PointDelay bars late), so the points at or after
    // `from` all lie after the last one that is more than PointDelay bars before it.
    size_t start = points.size();
    while (start > 0 && points[start - 1].bar >= from - PointDelay)
        --start;
    PairsFrom(std::span(points).subspan(start), from, bars, ticks, pairing, out);
    // Every point of bars up to walked − 1 − PointDelay is known, and with it every partner of a
    // first point more than PartnerReach bars before that.
    settledBefore = std::max(from, walked - 1 - PointDelay - PartnerReach - 1);
}

} // namespace tickvane
