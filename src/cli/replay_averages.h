#pragma once

#include "core/trading/indicator_source.h"
#include "core/trading/settings_store.h"

#include <array>
#include <vector>

namespace tickvane::cli {

// The moving averages the alerts read, for sessions replayed without the chart: simple averages
// of the closes with the periods `Avg1`–`Avg3`, held as their last two counted entries. The
// entry for bar b is the mean of the n closes up to and including b; the last counted entry
// belongs to the bar before the current one. The `Exp1`–`Exp3` switches are not followed here.
class ReplayAverages : public IndicatorSource {
public:
    explicit ReplayAverages(const SettingsStore& settings);
    void Recalculate() override;
    MovingAverages Averages() const override;

private:
    const SettingsStore& settings;
    std::array<std::vector<float>, 3> tails;
    std::array<int32_t, 3> periods {};
};

} // namespace tickvane::cli
