#pragma once

#include "core/chart/chart_indicators.h"
#include "core/chart/view_limits.h"
#include "core/trading/indicator_source.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tickvane {

class SettingsStore;

// The chart's indicators as the session clock sees them: recomputed from the store's settings and
// series after every move of the current bar, with MA1–MA3 handed to the alerts. UI thread.
class ChartIndicatorSource : public IndicatorSource {
public:
    // The part of the series the chart shows, read at every recomputation; none (the default)
    // computes every list in full.
    using ViewProvider = std::function<std::optional<ViewLimits>()>;

    ChartIndicatorSource(const SettingsStore& settings, ChartIndicators& indicators, ViewProvider view = {});

    // The chart sets the view once it knows its geometry; until then every list is computed in full.
    void SetViewProvider(ViewProvider provider) { view = std::move(provider); }
    ChartIndicators& Indicators() { return indicators; }
    const ChartIndicators& Indicators() const { return indicators; }

    void Recalculate() override;
    // The last two counted entries of each average (fewer when the list has fewer) and its period.
    MovingAverages Averages() const override;

private:
    const SettingsStore& settings;
    ChartIndicators& indicators;
    ViewProvider view;
    std::array<std::vector<float>, 3> tails;
    std::array<int32_t, 3> periods {};
};

} // namespace tickvane
