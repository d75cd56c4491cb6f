#pragma once

#include <chrono>
#include <cstddef>
#include <netinet/in.h>

namespace tickvane {

// One TCP connection over IPv4. Non-blocking underneath so that connecting, sending and
// receiving each have a bound; owned handles are closed by the destructor.
class TcpSocket {
public:
    enum class ReadMode { FirstPart, Fully };
    enum class End { Data, Closed, TimedOut, Failed };

    struct Received {
        size_t bytes = 0;
        End end = End::Data; // why the receive stopped when fewer bytes than asked arrived
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Creates the handle; false when the system refuses one.
    bool Create();
    bool Connect(const sockaddr_in& address, std::chrono::milliseconds timeout);
    // Sends every byte. Waits while the peer's window is full, but gives up once nothing could be
    // sent for `stallLimit`.
    bool SendAll(const char* bytes, size_t count, std::chrono::milliseconds stallLimit);
    // Receives up to `count` bytes. FirstPart returns after the first read; Fully keeps reading
    // until `count` bytes, the peer's close, a failure or the time-out. A `receiveTimeout` below
    // zero waits without limit.
    Received Receive(char* buffer, size_t count);
    // Shuts down the sending side, then closes the handle.
    void Close();

    bool IsOpen() const { return handle >= 0; }

    ReadMode readMode = ReadMode::FirstPart;
    std::chrono::milliseconds receiveTimeout { -1 };

private:
    int handle = -1;
    bool owned = false;
    int slot = -1;
};

} // namespace tickvane
