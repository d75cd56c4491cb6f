#pragma once

#include <optional>

namespace tickvane {

class RegistryStore;

// The main window's placement, stored by the user under the settings key as "x0", "y0", "width"
// and "height". The program only reads them.
struct WindowPlacement {
    static constexpr int DefaultWidth = 900;
    static constexpr int DefaultHeight = 700;

    std::optional<int> x0;
    std::optional<int> y0;
    std::optional<int> width;
    std::optional<int> height;

    static WindowPlacement Read(const RegistryStore& registry);
};

} // namespace tickvane
