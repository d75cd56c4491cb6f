#pragma once

#include "core/trading/alerts.h"

namespace tickvane {

// Where the session clock gets its indicators: the chart's indicator set in the program, simple
// averages in tickvane-cli, hand-made lists in tests.
class IndicatorSource {
public:
    virtual ~IndicatorSource() = default;
    // Recomputes the indicators up to the series' current bar; called after every move of it.
    virtual void Recalculate() = 0;
    // MA1–MA3 as of the last recalculation; the spans stay valid until the next one.
    virtual MovingAverages Averages() const = 0;
};

} // namespace tickvane
