#pragma once

#include <filesystem>

namespace tickvane {

// Keeps a second copy of the program from running over the same data folder. The lock is an
// advisory lock on a file in the folder, so it vanishes with the process, even after a crash.
class InstanceLock {
public:
    static constexpr const char* FileName = "tickvane.lock";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock; false when another process holds it or the
    // file cannot be opened.
    bool Acquire(const std::filesystem::path& folder);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace tickvane
