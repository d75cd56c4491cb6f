#include "core/data/key_gate.h"

namespace tickvane {

KeyGate::~KeyGate()
{
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

void KeyGate::Start()
{
    if (running.exchange(true))
        return;
    // A previous worker has cleared `running` as its last act; it is gone or about to be.
    if (worker.joinable())
        worker.join();
    worker = std::jthread([this](std::stop_token stop) {
        WaitForRelease(stop, FirstWait);
        WaitForRelease(stop, SecondWait);
        running.store(false);
    });
}

void KeyGate::KeyReleased()
{
    if (!running.load())
        return;
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    signal.notify_one();
}

bool KeyGate::WaitForRelease(std::stop_token stop, std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex);
    const bool came = signal.wait_for(lock, stop, bound, [this] { return released; });
    released = false;
    return came;
}

} // namespace tickvane
