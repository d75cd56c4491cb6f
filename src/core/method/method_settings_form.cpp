/*
 * Converts between the method settings and the settings form's entries. The session start and end
 * are held as seconds from midnight and split into hours and minutes. The skip-after-hours flag
 * lives outside SorvikSettings as an integer.
 */
#include "core/method/method_settings_form.h"

namespace tickvane {

int AttkRateIndex(int32_t rate)
{
    // Gives the rate's position in the allowed range, for example MinAttkRate gives 0; rates
    // outside the range give -1.
    if (rate < MinAttkRate || rate > MaxAttkRate)
        return -1;
    return rate - MinAttkRate;
}

MethodSettingsEntries CurrentMethodEntries(const SorvikSettings& method, int32_t skipAfterHours)
{
    using F = SorvikSettings::Field;
    MethodSettingsEntries entries;
    entries.startSeconds = method[F::StartHour] * 3600 + method[F::StartMinute] * 60;
    entries.endSeconds = method[F::EndHour] * 3600 + method[F::EndMinute] * 60;
    entries.attkRate = method[F::AttkRate];
    entries.attkExtra = method.On(F::AttkExtra);
    entries.skipAfterHours = skipAfterHours != 0;
    return entries;
}

int32_t ApplyMethodEntries(SorvikSettings& method, const MethodSettingsEntries& entries)
{
    using F = SorvikSettings::Field;
    method[F::StartHour] = entries.startSeconds / 3600;
    // The minutes are the remainder within the hour: 34,200 seconds gives hour 9 and minute 30.
    method[F::StartMinute] = entries.startSeconds % 3600 / 60;
    method[F::EndHour] = entries.endSeconds / 3600;
    method[F::EndMinute] = entries.endSeconds % 3600 / 60;
    method[F::AttkRate] = entries.attkRate;
    method[F::AttkExtra] = entries.attkExtra ? 1 : 0;
    return entries.skipAfterHours ? 1 : 0;
}

} // namespace tickvane
