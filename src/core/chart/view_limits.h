#pragma once

#include <cstdint>

namespace tickvane {

// What the overlays of the price pane need to know about the view to compute only what can be
// seen: bar b of a series whose current bar is c lies at x = xLast − (c − b)·S + O (pixels).
struct ViewLimits {
    int32_t xLast = 0;
    int32_t scrollOffset = 0;
    int32_t barSpacing = 1;
    int32_t width = 0;

    int64_t BarX(int32_t current, int32_t bar) const
    {
        return static_cast<int64_t>(xLast) - static_cast<int64_t>(current - bar) * barSpacing + scrollOffset;
    }

    enum class Step { Skip, Compute, ComputeAndStop };
    // For a walk from the right over entries drawn at `drawnX`: entries right of the window whose
    // left neighbour is right of it too are skipped; the first entry left of x = 0 is the last one
    // computed. The neighbours on both sides are included so that the line segments reaching into
    // the window have their true ends.
    Step Classify(int64_t drawnX) const
    {
        if (drawnX - barSpacing > width)
            return Step::Skip;
        if (drawnX < 0)
            return Step::ComputeAndStop;
        return Step::Compute;
    }
};

} // namespace tickvane
