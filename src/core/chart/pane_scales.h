#pragma once

#include "core/chart/chart_geometry.h"
#include "core/chart/indicator_list.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// y of an indicator value in a pane whose scale runs from 0 to `scaleTop`:
// bottom − v·(75 − 2)/top, rounded half away from zero.
int32_t PaneValueToY(double value, int32_t paneBottom, double scaleTop);

// The MACD pane: the range runs from min(0, smallest) to max(0, largest) of the MACD line and
// histogram values drawn between x = 0 and x = W.
struct MacdScale {
    double minimum = 0;
    double maximum = 0;
    double step = 0.1;

    // bottom − (v − minimum)·(75 − 2)/(maximum − minimum); a range of nothing but 0 puts every
    // value on the bottom line.
    int32_t ValueToY(double value, int32_t paneBottom) const;
    // 0, step, 2·step … up to the maximum, then −step, −2·step … down to the minimum.
    std::vector<double> GuideLines() const;
};

// 0.1 below a range of 0.5, 0.2 below 1, 0.25 below 2, 0.5 below 4, 1 below 8, 2 below 12, else 4.
double MacdGridStep(double range);
MacdScale ComputeMacdScale(
    const IndicatorList& line, const IndicatorList& histogram, const ChartGeometry& geometry);

// The DMI pane's scale top: (⌊max/10⌋ + 1)·10 and at least 30, max being the largest of the +DI,
// −DI and ADX values (as whole numbers) drawn between x = 0 and x = W.
int32_t DmiScaleTop(const IndicatorList& plusDI, const IndicatorList& minusDI, const IndicatorList& adx,
    const ChartGeometry& geometry);
// 10, 20, … up to and including the top.
std::vector<int32_t> DmiGuideLines(int32_t scaleTop);

} // namespace tickvane
