/*
 * Copies the indicator settings out of the settings store into a standalone IndicatorSettings
 * value, field by field and with no checking or clamping, so the indicators can be computed and
 * compared apart from the store.
 */
#include "core/chart/indicator_settings.h"

#include "core/trading/settings_store.h"

namespace tickvane {

IndicatorSettings IndicatorSettings::From(const SettingsStore& store)
{
    IndicatorSettings s;
    s.avg1 = store.avg1;
    s.avg2 = store.avg2;
    s.avg3 = store.avg3;
    s.exp1 = store.exp1;
    s.exp2 = store.exp2;
    s.exp3 = store.exp3;
    s.macdSlow = store.macdSlow;
    s.macdFast = store.macdFast;
    s.macdSignal = store.macdSignal;
    s.rsiPeriod = store.rsiPeriod;
    s.dmiPeriod = store.dmiPeriod;
    s.stoKPeriod = store.stoKPeriod;
    s.stoDPeriod = store.stoDPeriod;
    s.stoFast = store.stoFast;
    s.bolPeriod = store.bolPeriod;
    // The deviation stays a double here, keeping any fraction that the dialog shows truncated.
    s.bolDeviation = store.bolDeviation;
    s.keltPeriod = store.keltPeriod;
    s.keltATR = store.keltATR;
    s.keltMult = store.keltMult;
    s.swingNumBars = store.swingNumBars;
    s.showVolume = store.showVolume;
    return s;
}

} // namespace tickvane
