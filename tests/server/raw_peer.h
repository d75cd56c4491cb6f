#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tickvane::test {

// One TCP connection to a server on 127.0.0.1 that sends exactly the bytes a test gives it: a
// peer that trickles, floods or never finishes its request. Every read is bounded.
class RawPeer {
public:
    explicit RawPeer(int port);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connected() const { return fd >= 0; }
    // False when the server has closed or reset the connection.
    bool Send(std::string_view bytes);
    // Reads until the server closes the connection or `limit` passes; what came.
    std::string ReadToClose(std::chrono::milliseconds limit);
    // Reads until `bytes` has come `count` times, the server closes, or `limit` passes.
    std::string ReadUntil(std::string_view bytes, int count, std::chrono::milliseconds limit);
    // True when the server has closed the connection (waits at most `limit` for it).
    bool ClosedWithin(std::chrono::milliseconds limit);

private:
    int fd = -1;
    std::string received;
    bool closed = false;
};

// Sends one request and reads the reply to the close.
std::string Exchange(
    int port, std::string_view request, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace tickvane::test
