/*
 * Reads the Rovaruda parameters from an ini file.
 */
#include "core/method/rovaruda_parameters.h"

#include "core/platform/ini_file.h"

namespace tickvane {

RovarudaParameters RovarudaParameters::Read(const IniFile& ini)
{
    RovarudaParameters p;
    // Each name passes the fresh struct's own default as the fallback, so a missing name keeps it.
    p.nLong = ini.GetInt(Section, "N_Long", p.nLong);
    p.nShort = ini.GetInt(Section, "N_Short", p.nShort);
    p.x = ini.GetInt(Section, "X", p.x);
    p.qLong = ini.GetInt(Section, "Q_Long", p.qLong);
    p.qShort = ini.GetInt(Section, "Q_Short", p.qShort);
    p.f = ini.GetInt(Section, "F", p.f);
    p.plus = ini.GetInt(Section, "Plus", p.plus);
    p.minutesAgo = ini.GetInt(Section, "MinutesAgo", p.minutesAgo);
    return p;
}

} // namespace tickvane
