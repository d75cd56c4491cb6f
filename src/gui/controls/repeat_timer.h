#pragma once

#include <QTimer>

#include <functional>

namespace tickvane {

// A one-shot timer for a held button's repeat. The button starts it again only after its command
// has returned, so at most one step is ever outstanding, however slow the step is. Tests put a
// hand-driven timer in its place.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;

    std::function<void()> fired;
};

class QtRepeatTimer : public RepeatTimer {
public:
    QtRepeatTimer();
    void Start(int milliseconds) override;
    void Stop() override;
    bool Running() const override;

private:
    QTimer timer;
};

// How long a held button waits before it repeats and between repeats, from the keyboard's
// settings, so the button and a held key step at the same pace.
struct RepeatTiming {
    int initialDelay = 500; // ms before the first repeat, on top of one interval
    int interval = 33; // ms between repeats

    // `divisor` speeds the repeat up (> 1) or slows it down (< 1).
    static RepeatTiming FromKeyboard(float divisor = 1.0f);
    static RepeatTiming FromRate(int repeatsPerSecond, int delayMilliseconds, float divisor);
};

} // namespace tickvane
