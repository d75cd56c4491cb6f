#pragma once

#include "core/chart/averages.h"
#include "core/chart/indicator_list.h"
#include "core/data/price_bar.h"

#include <cstdint>
#include <span>

namespace tickvane {

// MACD over closes of bars 0 … c: computed when both periods are above 0 and c reaches both;
// otherwise all three lists are empty. Line[b] = EMA_fast[b] − EMA_slow[b] for b = 0 … c; the
// signal is the exponential average of the line; the histogram is line − signal (empty without a
// signal).
// Each oscillator keeps its working lists from one recomputation to the next, so that stepping
// extends them instead of computing them again.
struct MacdWork {
    IndicatorList fast, slow;
};
void ComputeMacd(std::span<const float> closes, int32_t fast, int32_t slow, int32_t signalPeriod,
    MacdWork& work, IndicatorList& line, IndicatorList& signal, IndicatorList& histogram,
    Reuse reuse = Reuse::Nothing);

// RSI over closes of bars 0 … c: gains and losses of each close against the one before (0 at bar
// 0), each smoothed with α = 2/(n+1); RSI = 100·G / (G + L), with no value where G + L = 0.
// c + 1 entries.
struct RsiWork {
    IndicatorList gains, losses, averageGain, averageLoss;
};
void ComputeRsi(std::span<const float> closes, int32_t period, RsiWork& work, IndicatorList& rsi,
    Reuse reuse = Reuse::Nothing);

// DMI over bars 0 … c: true range and directional movement (the larger of up and down kept, both
// dropped when both are negative, up winning a tie), each smoothed with the doubled period;
// ±DI = 100·s(±DM) / s(TR), with no value where s(TR) = 0; DX = 100·|+DI − −DI| / (+DI + −DI),
// 0 where that is undefined; ADX = DX smoothed with the doubled period. c + 1 entries each.
struct DmiWork {
    IndicatorList range, plusMove, minusMove, smoothRange, smoothPlus, smoothMinus, directional;
};
void ComputeDmi(std::span<const PriceBar> bars, int32_t period, DmiWork& work, IndicatorList& plusDI,
    IndicatorList& minusDI, IndicatorList& adx, Reuse reuse = Reuse::Nothing);

} // namespace tickvane
