#pragma once

#include "core/data/price_bar.h"
#include "core/trading/trend_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tickvane {

// The chart's drawing tools as plain rules: how a line starts, follows the mouse while dragged,
// is found under the mouse and where it is drawn. Times are bar times (seconds), prices are those
// of the price pane.

// A new line at the bar time `t` and price `price`: the second anchor on the first (one second
// after it for a horizontal line).
TrendLine StartLine(int32_t kind, int32_t t, float price);

// Moves the dragged end to (t, price). A line at an angle takes the new end (one day after the
// first anchor when the end is at or left of it); a horizontal line follows the mouse up and
// down; a vertical line moves to t.
void DragLineTo(TrendLine& line, int32_t t, float price);

// How close the mouse must come: two pixels of price, and 4 minutes of intraday data or 2 days of
// daily data.
struct LineTolerance {
    double price = 0;
    int32_t seconds = 0;

    static LineTolerance For(float pixelsPerPrice, bool intraday);
};

// Whether the mouse at (t, price) lies on the line. A vertical line is hit near its time; any
// other only right of its first anchor, near its price at t or near the time it reaches the
// mouse's price. Lines without a slope or without a time span skip the test they cannot make.
bool LineHit(const TrendLine& line, int32_t t, double price, const LineTolerance& tolerance);

// The first line of `lines` under the mouse, or none.
std::optional<size_t> FindLineAt(
    std::span<const TrendLine> lines, int32_t t, double price, const LineTolerance& tolerance);

// The bar whose time is exactly `t`, in bars sorted by time.
std::optional<int32_t> BarAtTime(std::span<const PriceBar> bars, int32_t t);

// A line as drawn: from its first anchor bar to the current bar, at the price the line reaches at
// the current bar's time.
struct LineSpan {
    int32_t firstBar = 0;
    double firstPrice = 0;
    double endPrice = 0;
};

// None for a vertical line, for a line whose anchors are not both bar times of bars 0 … current,
// and for one whose second anchor is not after its first.
std::optional<LineSpan> DrawnLineSpan(const TrendLine& line, std::span<const PriceBar> bars, int32_t current);

// The five Fibonacci prices F0–F4: F0 where the drag started, F4 at the mouse and the 38 %, 50 %
// and 67 % levels between them. All 0: nothing drawn.
struct FibonacciLevels {
    std::array<float, 5> prices {};

    void Start(float price);
    void DragTo(float price);
    bool Shown() const { return !(prices[0] == 0 && prices[4] == 0); }
    void Clear() { prices = {}; }
};

} // namespace tickvane
