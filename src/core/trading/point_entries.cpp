/*
 * Gives the point dialogs their starting prices and checks the prices typed into them. A stored
 * point of 0 means unset and falls back to the price shown now, or 0 when there are no bars.
 */
#include "core/trading/point_entries.h"

namespace tickvane {
namespace {

float PriceNow(const PriceSeries& series)
{
    return series.bars.empty() ? 0 : series.CurrentPrice();
}

} // namespace

float OpenPointStartPrice(const PriceSeries& series)
{
    return series.openPoint != 0 ? series.openPoint : PriceNow(series);
}

ClosePointStart ClosePointStartPrices(const PriceSeries& series)
{
    ClosePointStart start;
    start.first = series.closePoint1 != 0 ? series.closePoint1 : PriceNow(series);
    start.second = series.closePoint2 != 0 ? series.closePoint2 : PriceNow(series);
    // When both points are unset at a price of 12.5, first is 12.5 and second becomes 0, so the
    // second field stays empty.
    if (start.second == start.first)
        start.second = 0;
    return start;
}

std::optional<float> PointPrice(std::optional<double> typed)
{
    // No number reads as 0, which means no point, and is not an error.
    if (!typed)
        return 0.0F;
    if (*typed < 0)
        return std::nullopt;
    // A price beyond what a bar can hold is no price either.
    if (!(*typed <= 1e9))
        return std::nullopt;
    return static_cast<float>(*typed);
}

} // namespace tickvane
