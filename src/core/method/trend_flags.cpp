/*
 * Marks bars where three simple averages of the close all rise, or all fall, from the bar before.
 * The free functions clamp `current` to the last bar, build a TrendFlagWalk of the chosen kind,
 * call Add for bars 0 to that bar in order, and then Finish clears that bar's flag. Add resizes
 * the output to i + 1 entries itself, so calls must come with i rising one at a time; the walk
 * keeps no state between calls. PowerPlay adds a test on where the close sits in the bar's range;
 * Position does not.
 */
#include "core/method/trend_flags.h"

#include <algorithm>

namespace tickvane {

namespace {

// Sums in double in bar order and rounds once to float; needs last − n + 1 ≥ 0.
float MeanOfCloses(const std::vector<PriceBar>& bars, int32_t last, int32_t n)
{
    double sum = 0;
    for (int32_t j = last - n + 1; j <= last; ++j)
        sum += bars[static_cast<size_t>(j)].close;
    return static_cast<float>(sum / n);
}

void FindFlags(
    const std::vector<PriceBar>& bars, int32_t current, TrendFlagWalk::Kind kind, std::vector<float>& out)
{
    out.clear();
    const int32_t c = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    const TrendFlagWalk walk(kind);
    for (int32_t i = 0; i <= c; ++i)
        walk.Add(bars, i, out);
    TrendFlagWalk::Finish(c, out);
}

} // namespace

TrendFlagWalk::TrendFlagWalk(Kind kind)
    : periods(
        kind == Kind::PowerPlay ? std::array<int32_t, 3> { 3, 5, 10 } : std::array<int32_t, 3> { 5, 10, 20 })
    , closeTest(kind == Kind::PowerPlay)
{
}

void TrendFlagWalk::Add(const std::vector<PriceBar>& bars, int32_t i, std::vector<float>& out) const
{
    out.resize(static_cast<size_t>(i) + 1, 0.0f);
    // The first bar flagged has the averages of itself and the bar before it.
    if (i < periods[2] + 1)
        return;
    int rising = 0;
    int falling = 0;
    for (const int32_t n : periods) {
        const float now = MeanOfCloses(bars, i, n);
        const float before = MeanOfCloses(bars, i - 1, n);
        // Equal averages count as neither rising nor falling, so a flat average blocks both flags.
        rising += now > before;
        falling += now < before;
    }
    const PriceBar& bar = bars[static_cast<size_t>(i)];
    const double range = static_cast<double>(bar.high) - bar.low;
    // With high 110 and low 100, a strong close needs more than 101.5 and a weak close less than
    // 108.5; Position sets both true.
    const bool strongClose = !closeTest || bar.close > bar.low + range * 0.15;
    const bool weakClose = !closeTest || bar.close < bar.high - range * 0.15;
    float flag = 0;
    if (rising == 3 && strongClose)
        flag = -1;
    else if (falling == 3 && weakClose)
        flag = 1;
    out[static_cast<size_t>(i)] = flag;
}

void TrendFlagWalk::Finish(int32_t current, std::vector<float>& out)
{
    // The current bar never carries a flag: its averages are not complete.
    if (current >= 0 && static_cast<size_t>(current) < out.size())
        out[static_cast<size_t>(current)] = 0;
}

void FindPowerPlayFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out)
{
    FindFlags(bars, current, TrendFlagWalk::Kind::PowerPlay, out);
}

void FindPositionFlags(const std::vector<PriceBar>& bars, int32_t current, std::vector<float>& out)
{
    FindFlags(bars, current, TrendFlagWalk::Kind::Position, out);
}

} // namespace tickvane
