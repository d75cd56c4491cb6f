/*
 * Reads the four placement values from the program's registry settings key into one
 * WindowPlacement, one value per field; nothing is written back.
 */
#include "gui/app/window_placement.h"

#include "core/platform/registry_store.h"

namespace tickvane {

namespace {
constexpr const char* SettingsKey = "Software\\Morrowgate\\Tickvane";
}

WindowPlacement WindowPlacement::Read(const RegistryStore& registry)
{
    WindowPlacement placement;
    placement.x0 = registry.ReadDword(SettingsKey, "x0");
    placement.y0 = registry.ReadDword(SettingsKey, "y0");
    placement.width = registry.ReadDword(SettingsKey, "width");
    placement.height = registry.ReadDword(SettingsKey, "height");
    return placement;
}

} // namespace tickvane
