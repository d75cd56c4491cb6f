#pragma once

#include <chrono>
#include <thread>

namespace tickvane::test {

// Longest a test waits for something that is bound to happen on another thread. Only a broken
// component comes near it, so a loaded machine never does.
inline constexpr std::chrono::seconds Patience { 30 };

// Polls until `done` holds or `limit` has passed; whether `done` held in the end.
template <typename Done> bool WaitUntil(Done done, std::chrono::milliseconds limit = Patience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tickvane::test
