/*
 * Shared helpers for the lesson browser tests: fixture page paths, an event-pumping wait, a slide
 * timer the test ticks by hand, and functions that find a link on screen and send it mouse events.
 * LinkPoint and SendMouse both use viewport coordinates, so a point from one can be passed to the
 * other.
 */
#pragma once

#include "gui/lessons/browser_ctrl.h"
#include "support/qt_test_app.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <optional>
#include <string>

namespace tickvane::test {

// The TICKVANE_FIXTURES variable overrides the fixture root built in from the source folder.
inline std::filesystem::path BrowserFixture(const std::string& name)
{
    const char* root = std::getenv("TICKVANE_FIXTURES");
    return std::filesystem::path(root ? root : TICKVANE_SOURCE_DIR "/tests/fixtures") / "lessons" / "browser" / name;
}

// Runs the event loop until `done` holds (bounded).
template <typename Done> bool PumpUntil(Done done)
{
    // Processes pending events before each check, so results posted to the event loop can arrive
    // while the wait goes on.
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return done();
    });
}

// The slide's clock, ticked by the test.
class ManualSlideTimer : public SlideTimer {
public:
    // Only records the interval and the callback; nothing runs until Tick.
    void Start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        this->interval = interval;
        this->tick = std::move(tick);
        running = true;
    }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    // A tick after Stop does nothing, like a stopped timer.
    void Tick()
    {
        if (running)
            tick();
    }

    std::chrono::milliseconds interval { 0 };
    bool running = false;

private:
    std::function<void()> tick;
};

// The middle of the first area of the link with this target, in viewport coordinates.
inline std::optional<QPoint> LinkPoint(const BrowserCtrl& browser, const std::string& target)
{
    for (const LaidOutText& text : browser.Layout().texts) {
        for (const LinkArea& area : text.links) {
            if (text.block->runs[static_cast<size_t>(area.run)].target == target)
                return browser.PageToViewport(area.rect.x + area.rect.width / 2, area.rect.y + area.rect.height / 2);
        }
    }
    return std::nullopt;
}

inline void SendMouse(BrowserCtrl& browser, QEvent::Type type, QPoint at)
{
    // A move reports no button. Press and release both report the left button, but only a press
    // lists it as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), browser.viewport()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.viewport(), &event);
}

inline void Click(BrowserCtrl& browser, QPoint at)
{
    SendMouse(browser, QEvent::MouseButtonPress, at);
    SendMouse(browser, QEvent::MouseButtonRelease, at);
}

inline std::string FileAddress(const std::filesystem::path& file)
{
    // generic_string gives forward slashes, so the address has the same form on every platform.
    return "file://" + file.generic_string();
}

} // namespace tickvane::test
