#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tickvane {

class RegistryStore;

// The method overlay's record: the regular session's hours and the feature switches, stored as
// DWORD values under its own key. The first four numbers are the series' session hours.
struct SorvikSettings {
    static constexpr const char* KeyPath = "Software\\Morrowgate\\TickvaneRT-Sorvik";
    static constexpr int FieldCount = 28;

    enum Field : int {
        StartHour,
        StartMinute,
        EndHour,
        EndMinute,
        Chicago,
        Opening,
        WP20,
        R3,
        EDS,
        ORC,
        WMD,
        VeruziIntra,
        Position,
        YOR,
        MP20,
        YP20,
        DailyR3,
        Veruzi,
        SwitchBlade,
        MacAttack,
        Wall,
        Zone,
        PowerPlay,
        UltraStability,
        DeriZ,
        Rovaruda,
        AttkRate,
        AttkExtra,
    };

    struct FieldInfo {
        const char* valueName; // registry value name
        int32_t defaultValue;
        const char* lessonKey; // key a lesson uses to switch it on; empty when none
    };
    static const std::array<FieldInfo, FieldCount> Fields;

    std::array<int32_t, FieldCount> values {};

    // Built with the defaults: the session 9:30 to 16:00, every switch off, AttkRate 60.
    SorvikSettings();

    int32_t& operator[](Field field) { return values[static_cast<size_t>(field)]; }
    int32_t operator[](Field field) const { return values[static_cast<size_t>(field)]; }
    bool On(Field field) const { return (*this)[field] != 0; }
    void Flip(Field field) { (*this)[field] = On(field) ? 0 : 1; }

    // Each value present under the key replaces its field; a missing key changes nothing. Then an
    // AttkRate of 0 becomes 60, a start hour of -1 becomes 9:30 and an end hour of -1 16:00.
    void Load(const RegistryStore& registry);
    // Writes all 28 values; false when the settings file could not be written.
    bool Save(RegistryStore& registry) const;

    // The field a lesson key names ("sorvikR3"), or -1.
    static int FieldForLessonKey(std::string_view key);
};

} // namespace tickvane
