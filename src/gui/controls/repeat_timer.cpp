/*
 * Wraps a QTimer behind the RepeatTimer interface and derives repeat timing from the platform's
 * keyboard auto-repeat rate. Because the timer is single-shot, each Start produces at most one
 * fired call.
 */
#include "gui/controls/repeat_timer.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

// Qt reports the keyboard's repeat rate but not its delay; half a second is the desktops' usual
// setting.
constexpr int KeyboardRepeatDelay = 500;

} // namespace

QtRepeatTimer::QtRepeatTimer()
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // Checking fired first means a timeout with no handler set does nothing.
        if (fired)
            fired();
    });
}

void QtRepeatTimer::Start(int milliseconds)
{
    timer.start(milliseconds);
}

void QtRepeatTimer::Stop()
{
    timer.stop();
}

bool QtRepeatTimer::Running() const
{
    return timer.isActive();
}

RepeatTiming RepeatTiming::FromKeyboard(float divisor)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    // When there are no style hints, a rate of 30 repeats per second is assumed.
    return FromRate(hints ? hints->keyboardAutoRepeatRate() : 30, KeyboardRepeatDelay, divisor);
}

RepeatTiming RepeatTiming::FromRate(int repeatsPerSecond, int delayMilliseconds, float divisor)
{
    const double rate = std::clamp(repeatsPerSecond, 1, 100);
    const double speed = divisor > 0 ? divisor : 1.0;
    RepeatTiming timing;
    timing.initialDelay = std::max(0, delayMilliseconds);
    // For example, a rate of 30 with divisor 1 gives 1000/30 = 33.3, which rounds to 33 ms, and
    // divisor 2 gives 16.7, which rounds to 17 ms. The rate clamp of 1–100 and the floor of 1 keep
    // the interval at least 1 ms. A divisor of zero or less counts as 1.
    timing.interval = std::max(1, static_cast<int>(std::lround(1000.0 / rate / speed)));
    return timing;
}

} // namespace tickvane
