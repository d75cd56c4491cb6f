/*
 * Turns the method settings' four hour fields into a session window and finds the minute of day
 * five minutes before its end.
 */
#include "core/method/session_window.h"

#include "core/method/sorvik_settings.h"

namespace tickvane {

SessionWindow SessionWindow::From(const SorvikSettings& settings)
{
    SessionWindow window;
    window.startHour = settings[SorvikSettings::StartHour];
    window.startMinute = settings[SorvikSettings::StartMinute];
    window.endHour = settings[SorvikSettings::EndHour];
    window.endMinute = settings[SorvikSettings::EndMinute];
    // An unset end falls back to 16:00, as Load also does.
    if (window.endHour == -1) {
        window.endHour = 16;
        window.endMinute = 0;
    }
    if (window.startMinute == -1)
        window.startMinute = 0;
    return window;
}

int SessionWindow::PreCloseMinuteOfDay() const
{
    int hour = endHour;
    // An end of 16:00 gives minute -5, which borrows to 15:55, so the result is 955.
    int minute = endMinute - 5;
    if (minute < 0) {
        minute += 60;
        hour -= 1;
    }
    return hour * 60 + minute;
}

} // namespace tickvane
