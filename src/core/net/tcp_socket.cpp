/*
 * Wraps one non-blocking IPv4 TCP handle and builds blocking, time-limited connect, send and
 * receive calls on poll. Create opens the handle and enters it in the SocketLayer table. Close
 * takes it out of the table before closing it, and the destructor calls Close. Callers set the
 * receiveTimeout and readMode fields before reading to shape how Receive behaves.
 */
#include "core/net/tcp_socket.h"

#include "core/net/socket_layer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` on the handle for at most `timeout` (below zero: without limit).
// Returns the poll result: >0 ready, 0 timed out, <0 failed.
int WaitFor(int handle, short events, std::chrono::milliseconds timeout)
{
    pollfd entry { handle, events, 0 };
    // The remaining time is recomputed on each pass, so a poll cut short by a signal resumes with
    // what is left: with 500 ms and a signal at 200 ms, the next poll waits about 300 ms.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int wait = -1;
        if (timeout.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        const int result = poll(&entry, 1, wait);
        if (result < 0 && errno == EINTR)
            continue;
        return result;
    }
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

} // namespace

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Create()
{
    // Creating again on the same object first releases its earlier handle.
    Close();
    handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    owned = true;
    // The slot is -1 when the table is full; Close passes it to Unregister, which ignores it.
    slot = SocketLayer::Instance().Register(handle);
    return true;
}

bool TcpSocket::Connect(const sockaddr_in& address, std::chrono::milliseconds timeout)
{
    if (handle < 0)
        return false;
    if (connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    // On the non-blocking handle, connect normally reports EINPROGRESS. Writability then means the
    // attempt has finished either way, and SO_ERROR tells success from refusal.
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    if (WaitFor(handle, POLLOUT, timeout) <= 0)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool TcpSocket::SendAll(const char* bytes, size_t count, std::chrono::milliseconds stallLimit)
{
    size_t sent = 0;
    auto lastProgress = Clock::now();
    while (sent < count) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // whose default action ends the process.
        const ssize_t result = send(handle, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<size_t>(result);
            lastProgress = Clock::now();
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 && !WouldBlock(errno))
            return false;
        // The stall limit counts from the last send that made progress, not from the start. A slow
        // transfer goes on as long as each send follows the last within the limit.
        if (Clock::now() - lastProgress >= stallLimit)
            return false;
        // The peer's window is full: wait a little (at most 20 ms) for room, then try again.
        WaitFor(handle, POLLOUT, std::chrono::milliseconds(20));
    }
    return true;
}

TcpSocket::Received TcpSocket::Receive(char* buffer, size_t count)
{
    Received received;
    while (received.bytes < count) {
        const int ready = WaitFor(handle, POLLIN, receiveTimeout);
        if (ready == 0) {
            received.end = End::TimedOut;
            return received;
        }
        if (ready < 0) {
            received.end = End::Failed;
            return received;
        }
        const ssize_t result = recv(handle, buffer + received.bytes, count - received.bytes, 0);
        if (result > 0) {
            received.bytes += static_cast<size_t>(result);
            // In FirstPart mode the first read that brings data ends the call. Otherwise the loop
            // goes on until count bytes are in, the peer closes, or a wait times out or fails.
            if (readMode == ReadMode::FirstPart)
                return received;
            continue;
        }
        if (result == 0) {
            received.end = End::Closed;
            return received;
        }
        if (errno == EINTR || WouldBlock(errno))
            continue;
        received.end = End::Failed;
        return received;
    }
    return received;
}

void TcpSocket::Close()
{
    if (handle < 0)
        return;
    SocketLayer::Instance().Unregister(slot);
    slot = -1;
    if (owned) {
        // Shutting down the write side before close sends end-of-stream to the peer; a handle that
        // is not owned is only forgotten, never closed.
        shutdown(handle, SHUT_WR);
        close(handle);
    }
    handle = -1;
    owned = false;
}

} // namespace tickvane
