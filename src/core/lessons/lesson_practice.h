#pragma once

#include "core/chart/indicator_settings.h"
#include "core/lessons/session_link.h"
#include "core/trading/session_choice.h"

#include <cstdint>
#include <string>

namespace tickvane {

class SettingsStore;

// The session setup's choice for a lesson's practice link: a price file (the module's own copy,
// already on disk at `priceFile`) is an import over the link's dates; a ticker is a stock from
// its start date. The learner still sees the setup and presses "Trade".
SessionChoice LessonSessionChoice(const LessonSession& session, const std::string& priceFile);

// The last traded day of a lesson session: its end date, else the start plus its duration in
// days; 0 when it has neither.
DateValue LessonSessionEnd(const LessonSession& session);

// The chart and account settings a lesson session replaces while it runs, and puts back when the
// session is left. UI thread.
struct LessonSettingsCopy {
    IndicatorSettings indicators;
    int32_t candleSticks = 0;
    int32_t zoom = 2;
    int32_t startCash = 10000;
    int32_t trendLineAlert = 0;
    int32_t averageAlert = 0;

    static LessonSettingsCopy From(const SettingsStore& store);
    // Writes the copy into the store's memory (nothing is written to the registry).
    void ApplyTo(SettingsStore& store) const;
};

// What the lesson's link sets: its indicators, candles, zoom level, starting cash (when given)
// and, with alerts on, the trend line and average alerts.
LessonSettingsCopy LessonSettings(const LessonSession& session, const LessonSettingsCopy& current);

} // namespace tickvane
