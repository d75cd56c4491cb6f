#pragma once

#include "core/chart/chart_geometry.h"
#include "core/chart/price_scale.h"
#include "core/method/method_overlay.h"

#include <optional>
#include <string>

namespace tickvane {

struct SorvikSettings;

enum class DataKind { Daily, Intraday };

// Widens the chart's price range by the method's levels at the reference bar (the bar at the right
// end of the plot), before the chart adds its 20 % margin: the day record's levels of the switches
// that are on, the R3 band, the previous week's ladder (when 3·w exceeds the range, the range
// becomes its midpoint ± 1.2·w) and on daily data the latest half-year opening range. This is the
// chart's PriceRangeContribution.
void WidenPriceRange(const MethodResults& results, const SorvikSettings& settings, DataKind kind,
    int32_t referenceBar, PriceRange& range);

// Whether a level at this price is drawn: strictly between the top of the price pane and its
// bottom Yp.
bool LevelShown(const PriceScale& scale, int32_t priceBottom, double price);

// The label box of a level under the mouse.
struct LevelLabel {
    int32_t x = 0;
    int32_t y = 0;
    std::string text;
    bool operator==(const LevelLabel&) const = default;
};

// The first level line within one pixel of the mouse's y (day records, then R3 bands, then weekly
// ladders, each walked from the newest record that the mouse lies over), or none. Nothing is
// searched unless the pane's top and bottom prices are both above 0.
std::optional<LevelLabel> FindHoveredLevel(const MethodResults& results, const SorvikSettings& settings,
    DataKind kind, const ChartGeometry& geometry, const PriceScale& scale, int32_t mouseX, int32_t mouseY,
    const std::string& priceFormat);

} // namespace tickvane
