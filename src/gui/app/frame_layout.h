#pragma once

namespace tickvane {

// Where the main window's three child areas sit in a client area of width × height pixels.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameRect&) const = default;
};

struct FrameLayout {
    static constexpr int HeaderHeight = 100;
    static constexpr int PanelWidth = 135;

    FrameRect header;
    FrameRect chart;
    FrameRect panel;
    int tipsX = 0; // where the tips window is centred
    int tipsY = 0;

    static FrameLayout ForClient(int width, int height);
};

} // namespace tickvane
