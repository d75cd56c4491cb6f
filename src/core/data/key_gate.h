#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tickvane {

// Keeps a key that is still held down from the previous step from answering a question bubble:
// while the gate runs, the chart ignores the answer keys. Start() runs a short worker that waits
// for the key-release signal up to 600 ms, then up to 250 ms more, and then opens the gate.
class KeyGate {
public:
    static constexpr std::chrono::milliseconds FirstWait { 600 };
    static constexpr std::chrono::milliseconds SecondWait { 250 };

    KeyGate() = default;
    ~KeyGate();
    KeyGate(const KeyGate&) = delete;
    KeyGate& operator=(const KeyGate&) = delete;

    // Starts the worker unless it is already running. UI thread.
    void Start();
    // The key-up handler of the space bar and Enter: signals the worker while the gate runs.
    void KeyReleased();
    bool IsRunning() const { return running.load(); }

private:
    // Waits for the auto-reset release signal; true when it came (and is consumed).
    bool WaitForRelease(std::stop_token stop, std::chrono::milliseconds bound);

    std::mutex mutex;
    std::condition_variable_any signal;
    bool released = false;
    std::atomic<bool> running { false };
    std::jthread worker;
};

} // namespace tickvane
