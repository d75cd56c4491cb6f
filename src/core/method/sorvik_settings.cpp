/*
 * Keeps the method's settings table, giving each field's registry value name, default and lesson
 * key in Field order. It loads, saves and looks up those fields under one registry key. Load lays
 * stored values over the current ones, then repairs unset hours and a zero AttkRate.
 */
#include "core/method/sorvik_settings.h"

#include "core/platform/registry_store.h"

namespace tickvane {

// Entries must follow the Field enum's order, since values are indexed by it. A field with no
// lesson key cannot be switched on by a lesson.
const std::array<SorvikSettings::FieldInfo, SorvikSettings::FieldCount> SorvikSettings::Fields = { {
    { "Sorvik-StartHour", 9, "" },
    { "Sorvik-StartMinute", 30, "" },
    { "Sorvik-EndHour", 16, "" },
    { "Sorvik-EndMinute", 0, "" },
    { "Sorvik-Chicago", 0, "sorvikChicago" },
    { "Sorvik-Opening", 0, "sorvikOpening" },
    { "Sorvik-WP20", 0, "sorvikWP20" },
    { "Sorvik-R3", 0, "sorvikR3" },
    { "Sorvik-EDS", 0, "sorvikEDS" },
    { "Sorvik-ORC", 0, "sorvikORC" },
    { "Sorvik-WMD", 0, "sorvikWMD" },
    { "Sorvik-VeruziIntra", 0, "sorvikVeruziIntra" },
    { "Sorvik-Position", 0, "sorvikPosition" },
    { "Sorvik-YOR", 0, "sorvikYOR" },
    { "Sorvik-MP20", 0, "sorvikMP20" },
    { "Sorvik-YP20", 0, "sorvikYP20" },
    { "Sorvik-DailyR3", 0, "sorvikDailyR3" },
    { "Sorvik-Veruzi", 0, "sorvikVeruzi" },
    { "Sorvik-SwitchBlade", 0, "sorvikSwitchBlade" },
    { "Sorvik-macATTK", 0, "" },
    { "Sorvik-Wall", 0, "sorvikWall" },
    { "Sorvik-Zone", 0, "sorvikZone" },
    { "Sorvik-PowerPlay", 0, "sorvikPowerPlay" },
    { "Sorvik-UltraStability", 0, "" },
    { "Sorvik-DeriZ", 0, "" },
    { "Sorvik-Rovaruda", 0, "" },
    { "Sorvik-AttkRate", 60, "" },
    { "Sorvik-AttkExtra", 0, "" },
} };

SorvikSettings::SorvikSettings()
{
    for (size_t i = 0; i < Fields.size(); ++i)
        values[i] = Fields[i].defaultValue;
}

void SorvikSettings::Load(const RegistryStore& registry)
{
    // Without the key every value stays as it was.
    if (!registry.KeyExists(KeyPath))
        return;
    for (size_t i = 0; i < Fields.size(); ++i) {
        // A value the registry does not return leaves its field unchanged.
        if (const auto stored = registry.ReadDword(KeyPath, Fields[i].valueName))
            values[i] = *stored;
    }
    SorvikSettings& self = *this;
    if (self[AttkRate] == 0)
        self[AttkRate] = 60;
    // A start hour of -1 also resets the minute, so a stored -1:45 becomes 9:30, not 9:45.
    if (self[StartHour] == -1) {
        self[StartHour] = 9;
        self[StartMinute] = 30;
    }
    if (self[EndHour] == -1) {
        self[EndHour] = 16;
        self[EndMinute] = 0;
    }
}

bool SorvikSettings::Save(RegistryStore& registry) const
{
    bool saved = true;
    // The write comes first so every field is attempted even after a failure. The result is false
    // if any write failed.
    for (size_t i = 0; i < Fields.size(); ++i)
        saved = registry.WriteDword(KeyPath, Fields[i].valueName, values[i]) && saved;
    return saved;
}

int SorvikSettings::FieldForLessonKey(std::string_view key)
{
    // An empty key never matches, so fields without a lesson key cannot be found this way.
    if (key.empty())
        return -1;
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (key == Fields[i].lessonKey)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace tickvane
