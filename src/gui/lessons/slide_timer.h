#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tickvane {

// The clock of the browser's slide transition. The control uses a QTimer; tests put in one they
// tick by hand, so a transition never depends on how fast the machine is.
class SlideTimer {
public:
    virtual ~SlideTimer() = default;
    virtual void Start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
};

class QtSlideTimer : public SlideTimer {
public:
    void Start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        QObject::disconnect(&timer, nullptr, nullptr, nullptr);
        QObject::connect(&timer, &QTimer::timeout, std::move(tick));
        timer.start(interval);
    }
    void Stop() override { timer.stop(); }
    bool Running() const override { return timer.isActive(); }

private:
    QTimer timer;
};

} // namespace tickvane
