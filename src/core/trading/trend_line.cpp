/*
 * Evaluates a drawn trend line at a bar time by linear interpolation between its anchors,
 * extrapolating past the second.
 */
#include "core/trading/trend_line.h"

namespace tickvane {

double TrendLineValue(const TrendLine& line, int32_t t)
{
    if (t <= line.time1 || line.time2 == line.time1)
        return NoTrendValue;
    const double run = static_cast<double>(line.time2) - line.time1;
    return line.price1
        + (static_cast<double>(line.price2) - line.price1) * (static_cast<double>(t) - line.time1) / run;
}

} // namespace tickvane
