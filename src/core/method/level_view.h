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

    int32_t X(int32_t bar) const { return xLast - (current - bar) * barSpacing + scrollOffset; }
    int32_t Y(double price) const
    {
        return static_cast<int32_t>(std::round((static_cast<double>(top) - price) * scale + 1.0));
    }
    // The bar at the right end of the plot: c − ⌊O / S⌋.
    int32_t ReferenceBar() const
    {
        const int32_t q = scrollOffset / barSpacing;
        const bool down = (scrollOffset % barSpacing != 0) && ((scrollOffset < 0) != (barSpacing < 0));
        return current - (down ? q - 1 : q);
    }
};

} // namespace tickvane
