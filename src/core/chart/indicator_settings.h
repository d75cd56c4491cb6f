#pragma once

#include <cstdint>

namespace tickvane {

class SettingsStore;

// The settings the indicators are computed from, named after their registry values (`Avg1`,
// `MACDSlow`, `BolDeviation`, …). Every period is a bar count; 0 (or less) switches that
// indicator off.
struct IndicatorSettings {
    int32_t avg1 = 50, avg2 = 0, avg3 = 0;
    int32_t exp1 = 0, exp2 = 0, exp3 = 0; // non-zero: that average is exponential
    int32_t macdSlow = 0, macdFast = 0, macdSignal = 0;
    int32_t rsiPeriod = 0;
    int32_t dmiPeriod = 0;
    int32_t stoKPeriod = 0, stoDPeriod = 0;
    int32_t stoFast = 0; // non-zero: fast stochastics
    int32_t bolPeriod = 0;
    double bolDeviation = 0.0;
    int32_t keltPeriod = 0, keltATR = 0, keltMult = 0;
    int32_t swingNumBars = 0;
    int32_t showVolume = 1;

    bool operator==(const IndicatorSettings&) const = default;

    static IndicatorSettings From(const SettingsStore& store);
};

} // namespace tickvane
