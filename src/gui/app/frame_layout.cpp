/*
 * Splits the client area into a full-width header 100 pixels high, the chart at left below it and
 * a 135-pixel panel at right. For an 800 × 600 client the chart is 0,100,665,500, the panel
 * 665,100,135,500 and the tips centre 375,300.
 */
#include "gui/app/frame_layout.h"

#include <algorithm>

namespace tickvane {

FrameLayout FrameLayout::ForClient(int width, int height)
{
    FrameLayout layout;
    const int below = std::max(0, height - HeaderHeight);
    const int chartWidth = std::max(0, width - PanelWidth);
    layout.header = { 0, 0, width, HeaderHeight };
    layout.chart = { 0, HeaderHeight, chartWidth, below };
    layout.panel = { width - PanelWidth, HeaderHeight, PanelWidth, below };
    layout.tipsX = width / 2 - 25;
    layout.tipsY = height / 2;
    return layout;
}

} // namespace tickvane
