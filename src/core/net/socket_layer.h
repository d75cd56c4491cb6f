#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace tickvane {

// The process-wide record of the raw socket transport: whether it was started, the local host's
// name and IPv4 address, and a table of the connections open right now so that stopping the
// layer can break every one of them at exit.
class SocketLayer {
public:
    static constexpr int SlotCount = 1'000;

    static SocketLayer& Instance();

    // Records the local host's name and its last IPv4 address and sets the started flag.
    void Start();
    // Shuts down every connection still in the table, waits 200 ms for their owners to notice,
    // then clears the started flag.
    void Stop();

    bool Started() const { return started.load(); }
    int StartError() const { return startError.load(); }
    std::string LocalHostName() const;
    std::string LocalAddress() const; // dotted IPv4, empty when the host has none

    // A connection enters the table when it opens and leaves it before its handle is closed.
    // -1 when the table is full (the connection still works, only Stop cannot reach it).
    int Register(int handle);
    void Unregister(int slot);

private:
    SocketLayer();

    std::atomic<bool> started { false };
    std::atomic<int> startError { 0 };
    mutable std::mutex mutex;
    std::string hostName;
    std::string address;
    std::array<int, SlotCount> handles {};
};

// The program's start-up and exit calls.
void StartSockets();
void StopSockets();
bool SocketsStarted();

} // namespace tickvane
