/*
 * Keeps two alarm prices, each with the side the price last stood on, and reports when a newly
 * shown bar reaches either one.
 */
#include "core/trading/alarm_points.h"

#include "core/chart/revealed_bar.h"

namespace tickvane {
namespace {

float PriceNow(const PriceSeries& series)
{
    return series.bars.empty() ? 0 : series.CurrentPrice();
}

// The bar traded at the point, or the price now stands on its other side (a skip over many bars).
bool Reached(float point, bool wasAbove, const PriceBar& bar, float now)
{
    // When the price stood above the point, a bar reaches it if its low is at or below it: a point
    // of 50 sounds for a low of 49.8.
    return wasAbove ? point >= bar.low || now < point : point <= bar.high || now > point;
}

} // namespace

void AlarmPoints::Set(const PriceSeries& series, float first, float second)
{
    const float now = PriceNow(series);
    price1 = first;
    price2 = second;
    above1 = now > first;
    above2 = now > second;
}

void AlarmPoints::Clear()
{
    price1 = price2 = 0;
    above1 = above2 = false;
}

bool AlarmPoints::Check(const PriceSeries& series)
{
    // The current index must lie inside the bars before the bar is read.
    if (series.bars.empty() || series.current < 0
        || series.current >= static_cast<int32_t>(series.bars.size()))
        return false;
    const PriceBar bar = RevealedBar(series);
    const float now = PriceNow(series);
    bool sounded = false;
    const auto check = [&](float point, bool& above) {
        if (!(point > 0) || !Reached(point, above, bar, now))
            return;
        sounded = true;
        // After it sounds, the side is taken again from the shown price, so the alarm waits for
        // the next crossing.
        above = now > point;
    };
    check(price1, above1);
    check(price2, above2);
    return sounded;
}

} // namespace tickvane
