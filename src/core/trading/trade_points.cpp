/*
 * Keeps a pending open point and two close points on the price series, and fills them as bars are
 * revealed. Each setter records its point together with whether the current price lay above it.
 * FillPendingPoints later uses that flag with the revealed part of the bar to decide whether the
 * bar reached the point and at what price. PointCaption turns the same fields into the panel's
 * text.
 */
#include "core/trading/trade_points.h"

#include "core/chart/revealed_bar.h"
#include "core/trading/account_orders.h"
#include "core/util/format.h"

#include <algorithm>
#include <optional>

namespace tickvane {
namespace {

std::string PriceText(const PriceSeries& series, float price)
{
    return Format("%.*f", series.PriceDecimals(), price);
}

// A point the price was below is reached when the high gets to it, and it fills at the larger of
// the open and the point: with a point of 10 and a bar gapping open at 12, the fill is 12. A point
// the price was above is the mirror case: the low must reach it, and it fills at the smaller of
// the two.
std::optional<float> FillPrice(float point, bool wasAbove, const PriceBar& bar)
{
    if (!wasAbove && point <= bar.high)
        return std::max(bar.open, point);
    if (wasAbove && point >= bar.low)
        return std::min(bar.open, point);
    return std::nullopt;
}

} // namespace

bool CanSetOpenPoint(const PriceSeries& series)
{
    return !series.bars.empty() && !HasOpenPosition(series);
}

bool CanSetClosePoints(const PriceSeries& series)
{
    return HasOpenPosition(series);
}

void SetOpenPoint(PriceSeries& series, float price, OpenSide side)
{
    series.openPointBuy = side == OpenSide::Buy;
    series.openPoint = price;
    series.openPointAbove = !series.bars.empty() && price < series.CurrentPrice();
}

void SetClosePoints(PriceSeries& series, float point1, float point2)
{
    // With both points equal only the first is kept, so one price cannot fire twice.
    if (point2 == point1)
        point2 = 0;
    series.closePoint1 = point1;
    series.closePoint2 = point2;
    // With no bars the current price counts as 0, so both above-flags come out false.
    const float now = series.bars.empty() ? 0 : series.CurrentPrice();
    series.closePoint1Above = point1 < now;
    series.closePoint2Above = point2 < now;
}

std::string PointCaption(const PriceSeries& series)
{
    if (!HasOpenPosition(series)) {
        if (series.openPoint == 0)
            return "Set Open Point";
        return Format(
            series.openPointBuy ? "Buy at %s" : "Short at %s", PriceText(series, series.openPoint).c_str());
    }
    if (series.closePoint1 != 0) {
        std::string caption = Format("Close at %s", PriceText(series, series.closePoint1).c_str());
        if (series.closePoint2 != 0)
            caption += "\r\n" + Format("or at %s", PriceText(series, series.closePoint2).c_str());
        return caption;
    }
    if (series.closePoint2 != 0)
        return Format("Close at %s", PriceText(series, series.closePoint2).c_str());
    return "Set Close Point";
}

void FillPendingPoints(TradingAccount& account)
{
    PriceSeries& series = account.Series();
    if (series.bars.empty())
        return;
    // Only what the user has seen of the bar can fill a point: a fill at a hidden low or high would
    // give that price away before it is shown.
    const PriceBar bar = RevealedBar(series);
    // The open point is tested first. The loop below checks the position again for each close
    // point, so a close point can close a position opened in this same step, and once one close
    // point closes the position the other is skipped.
    if (series.openPoint > 0 && !HasOpenPosition(series)) {
        if (const auto fill = FillPrice(series.openPoint, series.openPointAbove, bar)) {
            if (series.openPointBuy)
                account.Buy(*fill);
            else
                account.Short(*fill);
        }
    }
    for (int which = 1; which <= 2; ++which) {
        const float point = which == 1 ? series.closePoint1 : series.closePoint2;
        const bool wasAbove = which == 1 ? series.closePoint1Above : series.closePoint2Above;
        if (!(point > 0) || !HasOpenPosition(series))
            continue;
        if (const auto fill = FillPrice(point, wasAbove, bar)) {
            if (IsShort(series))
                account.Cover(*fill);
            else
                account.Sell(*fill);
        }
    }
}

} // namespace tickvane
