#include "server/connection_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane::server {

namespace {

bool WaitFor(int sock, short events, time_t seconds, time_t microseconds)
{
    pollfd entry { sock, events, 0 };
    const int timeout = static_cast<int>(seconds * 1'000 + microseconds / 1'000);
    for (;;) {
        const int result = poll(&entry, 1, timeout);
        if (result < 0 && errno == EINTR)
            continue;
        return result > 0;
    }
}

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection as the library's request parser reads and writes it. Reads are buffered: the
// parser takes a request line one byte at a time.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(
        int sock, time_t readSeconds, time_t readMicroseconds, time_t writeSeconds, time_t writeMicroseconds)
        : sock(sock)
        , readSeconds(readSeconds)
        , readMicroseconds(readMicroseconds)
        , writeSeconds(writeSeconds)
        , writeMicroseconds(writeMicroseconds)
    {
    }

    bool is_readable() const override
    {
        return start < end || WaitFor(sock, POLLIN, readSeconds, readMicroseconds);
    }
    bool is_writable() const override { return WaitFor(sock, POLLOUT, writeSeconds, writeMicroseconds); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (start == end) {
            if (!is_readable())
                return -1;
            ssize_t got;
            do {
                got = recv(sock, buffer, sizeof buffer, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            start = 0;
            end = static_cast<size_t>(got);
        }
        const size_t take = std::min(size, end - start);
        std::memcpy(ptr, buffer + start, take);
        start += take;
        return static_cast<ssize_t>(take);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = send(sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t size = sizeof address;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            AddressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t size = sizeof address;
        if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            AddressOf(address, ip, port);
    }
    socket_t socket() const override { return sock; }

private:
    int sock;
    time_t readSeconds;
    time_t readMicroseconds;
    time_t writeSeconds;
    time_t writeMicroseconds;
    char buffer[4'096];
    size_t start = 0;
    size_t end = 0;
};

} // namespace

bool ConnectionServer::process_and_close_socket(socket_t sock)
{
    // Header and body leave in separate writes; without this the body would wait for the
    // client's delayed acknowledgement (tens of milliseconds per reply).
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    bool result = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!WaitFor(sock, POLLIN, keep_alive_timeout_sec_, 0))
            break;
        ConnectionStream stream(
            sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_);
        bool closedByLibrary = false;
        bool closeAsked = false;
        bool understood = false;
        result = process_request(stream, left == 1, closedByLibrary, [&](const httplib::Request& req) {
            understood = true;
            closeAsked = strcasecmp(req.get_header_value("Connection").c_str(), "close") == 0;
        });
        // A request the library could not read (a line too long, a malformed one) was answered
        // with an error; what follows it on the connection cannot be trusted, so it ends here.
        if (!result || closedByLibrary || closeAsked || !understood)
            break;
    }
    // Bytes the client sent past its last request (the raw client adds a line break) would turn
    // the close into a reset; read them away first, without waiting.
    char scrap[512];
    for (int i = 0; i < 64 && recv(sock, scrap, sizeof scrap, MSG_DONTWAIT) > 0; ++i) { }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return result;
}

} // namespace tickvane::server
