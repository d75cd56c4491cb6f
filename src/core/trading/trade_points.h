#pragma once

#include "core/data/price_series.h"

#include <string>

namespace tickvane {

class TradingAccount;

enum class OpenSide { Short = 0, Buy = 1 };

// Pending entry and exit prices that fill by themselves when a newly revealed bar trades through
// them. UI thread.

// The Edit menu offers the open point while a series is loaded and no position is open, the close
// points while a position is open.
bool CanSetOpenPoint(const PriceSeries& series);
bool CanSetClosePoints(const PriceSeries& series);

// The open-point dialog's OK: the side, the price (0 clears the point), and whether the price
// lay above the point. "The price" is CurrentPrice: while only a bar's open (or a mid-day price)
// is shown, the bar's close is still hidden and must not decide which way the point fills.
void SetOpenPoint(PriceSeries& series, float price, OpenSide side);
// The close-points dialog's OK: a second point equal to the first is cleared.
void SetClosePoints(PriceSeries& series, float point1, float point2);
// The right panel's point caption: "Set Open Point", "Buy at %s", "Short at %s", "Close at %s"
// (with "\r\n" "or at %s" for a second point) or "Set Close Point", prices with the instrument's
// decimals.
std::string PointCaption(const PriceSeries& series);
// After a step: fills the open point, then each close point, against the current bar as far as it
// is shown (see RevealedBar): its open alone while only the open is shown, so the rest of its range
// is tested at the step that shows it. A point the price was above fills when the low reaches it,
// at the smaller of the open and the point; one it was below when the high reaches it, at the
// greater. So a gap through a point fills at the open, never at a price the bar did not trade.
void FillPendingPoints(TradingAccount& account);

} // namespace tickvane
