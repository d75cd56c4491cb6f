#pragma once

#include <cmath>
#include <cstdint>

namespace tickvane {

// How the chart places bars and prices on its price pane at the moment, handed to the method's
// pixel rules (level hover, ladders, the price range) so that they work without painting.
// x(b) = xLast − (current − b)·S + O; y(p) = round((top − p)·scale + 1), halves away from zero.
struct LevelView {
    int32_t current = 0; // c
    int32_t xLast = 0; // x of the current bar
    int32_t scrollOffset = 0; // O
    int32_t barSpacing = 6; // S
    float top = 0; // price at the top of the pane (Pmax)
    float bottom = 0; // price at its bottom (Pmin)
    float scale = 1; // K, pixels per price unit
    int32_t paneHeight = 0; // Yp

    int32_t X(int32_t bar) const
    {
        return static_cast<int32_t>(
            xLast - (static_cast<int64_t>(current) - bar) * barSpacing + static_cast<int64_t>(scrollOffset));
    }
    // A price the pane cannot place (a flat range makes the scale infinite) lies far off it.
    int32_t Y(double price) const
    {
        const double y = std::round((static_cast<double>(top) - price) * scale + 1.0);
        if (!(y > -1e9))
            return -1'000'000'000;
        return static_cast<int32_t>(std::fmin(y, 1e9));
    }
    // Whether a level at this price is drawn: strictly inside the pane.
    bool ShowsLevel(double price) const
    {
        const int32_t y = Y(price);
        return 0 < y && y < paneHeight;
    }
    // The bar at the right end of the plot: c − ⌊O / S⌋.
    int32_t ReferenceBar() const
    {
        if (barSpacing <= 0)
            return current;
        const int32_t q = scrollOffset / barSpacing;
        const bool down = scrollOffset % barSpacing != 0 && scrollOffset < 0;
        return current - (down ? q - 1 : q);
    }
};

} // namespace tickvane
