#pragma once

#include "core/method/sorvik_settings.h"

#include <cstdint>

namespace tickvane {

// The method settings form: the session's start and end as times of day, the attack rate chosen
// from a list of minutes, and two boxes.
inline constexpr int32_t MinAttkRate = 2;
inline constexpr int32_t MaxAttkRate = 90;

// The list entry of an attack rate (rate − 2), or -1 when the list does not hold it.
int AttkRateIndex(int32_t rate);

struct MethodSettingsEntries {
    int32_t startSeconds = 0; // seconds after midnight
    int32_t endSeconds = 0;
    int32_t attkRate = 0; // the chosen entry's minutes; 0 when none is chosen
    bool attkExtra = false;
    bool skipAfterHours = false;
};

MethodSettingsEntries CurrentMethodEntries(const SorvikSettings& method, int32_t skipAfterHours);
// The form's OK: hours and minutes of the two times, the rate and the box into the record; the
// second box is the `SkipAfterHours` setting, returned for the caller to store.
int32_t ApplyMethodEntries(SorvikSettings& method, const MethodSettingsEntries& entries);

} // namespace tickvane
