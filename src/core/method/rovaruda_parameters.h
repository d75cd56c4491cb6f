#pragma once

namespace tickvane {

class IniFile;

// Real-time parameters of the Rovaruda signal, read from the section "Rovaruda" of
// "./TickvaneRT.ini" when the settings are built; a missing file or name keeps the default.
struct RovarudaParameters {
    static constexpr const char* FileName = "./TickvaneRT.ini";
    static constexpr const char* Section = "Rovaruda";

    int nLong = 20;
    int nShort = 15;
    int x = 35;
    int qLong = 125;
    int qShort = 225;
    int f = 285;
    int plus = 0;
    int minutesAgo = 8;

    static RovarudaParameters Read(const IniFile& ini);
    bool operator==(const RovarudaParameters&) const = default;
};

} // namespace tickvane
