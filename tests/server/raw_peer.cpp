/*
 * A test's side of one plain TCP connection to a local port. A test writes raw bytes to it and
 * then reads the server's answer, with every read bounded by a time limit. Everything received
 * piles up in `received` across calls, and `closed` stays set once the server has ended the
 * connection, so later reads return at once. Exchange wraps a single connect, send and
 * read-to-close.
 */
#include "raw_peer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane::test {

RawPeer::RawPeer(int port)
{
    // If the socket or the connect fails, fd ends as -1 and Connected reports false.
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
}

RawPeer::~RawPeer()
{
    if (fd >= 0)
        close(fd);
}

bool RawPeer::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send on a connection the server has closed fail with an error
        // instead of raising SIGPIPE, which would end the test process.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::string RawPeer::ReadUntil(std::string_view bytes, int count, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto found = [&] {
        int seen = 0;
        // Searching again from at + 1 counts overlapping matches, so "aa" is found twice in "aaa".
        for (size_t at = received.find(bytes); at != std::string::npos; at = received.find(bytes, at + 1))
            ++seen;
        // An empty pattern never counts as found, which is how ReadToClose reads until the
        // connection closes or the time is up.
        return !bytes.empty() && seen >= count;
    };
    while (!closed && !found()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd entry { fd, POLLIN, 0 };
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char block[16 * 1024];
        const ssize_t got = recv(fd, block, sizeof block, 0);
        // A zero-byte read (orderly close) or an error both count as closed.
        if (got <= 0)
            closed = true;
        else
            received.append(block, static_cast<size_t>(got));
    }
    // Returns everything received on this connection so far, not only the bytes from this call.
    return received;
}

std::string RawPeer::ReadToClose(std::chrono::milliseconds limit)
{
    return ReadUntil({}, 1, limit);
}

bool RawPeer::ClosedWithin(std::chrono::milliseconds limit)
{
    ReadToClose(limit);
    return closed;
}

std::string Exchange(int port, std::string_view request, std::chrono::milliseconds limit)
{
    RawPeer peer(port);
    peer.Send(request);
    return peer.ReadToClose(limit);
}

} // namespace tickvane::test
