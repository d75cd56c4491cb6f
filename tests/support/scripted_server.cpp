/*
 * Runs one background thread that accepts loopback connections one at a time, reads each request
 * head with bounded waits, records it, and then hands the connection to the test's script;
 * whatever socket the script leaves open gets an orderly close. The mutex and condition variable
 * are shared by the server thread, by tests waiting in WaitForRequests and by scripts waiting in
 * Hold, and the stopping flag set by the destructor ends both the accept loop and any hold.
 */
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane::test {

namespace {

// How long the server waits for a request's head. The clients here send it in one piece right
// after connecting, so only a client starved by a loaded machine takes more than a moment.
constexpr auto RequestReadLimit = std::chrono::seconds(10);

bool WaitReadable(int handle, int milliseconds)
{
    pollfd entry { handle, POLLIN, 0 };
    return poll(&entry, 1, milliseconds) > 0;
}

} // namespace

void ScriptedServer::Connection::Send(std::string_view bytes)
{
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the whole test program; on any error the rest is dropped silently.
        const ssize_t result = send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;
        sent += static_cast<size_t>(result);
    }
}

void ScriptedServer::Connection::Reset()
{
    // Lingering with a zero timeout makes close discard unsent data and send a reset instead of a
    // FIN. Setting handle to -1 tells Serve not to shut it down and close it again.
    linger option { 1, 0 };
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    close(handle);
    handle = -1;
}

void ScriptedServer::Connection::Hold(std::chrono::milliseconds duration)
{
    std::unique_lock lock(server.mutex);
    // Waits on the server's condition variable, so the destructor's notify_all cuts a long hold
    // short.
    server.changed.wait_for(lock, duration, [this] { return server.stopping; });
}

ScriptedServer::ScriptedServer(Script script)
    : script(std::move(script))
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, read back with getsockname; if bind or listen
    // fails, port stays 0.
    address.sin_port = 0;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && listen(listener, 16) == 0) {
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    // Started only once the listener is set up, because Serve polls it from its first pass.
    thread = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer()
{
    {
        std::lock_guard lock(mutex);
        // Set under the lock that Hold and Serve check it under; notify_all wakes any Hold at
        // once, Serve sees the flag within its 50 ms poll, and join waits for a running script to
        // return.
        stopping = true;
    }
    changed.notify_all();
    thread.join();
    close(listener);
}

std::string ScriptedServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + std::string(path);
}

std::string ScriptedServer::HostAndPort() const
{
    return "127.0.0.1:" + std::to_string(port);
}

std::vector<std::string> ScriptedServer::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

bool ScriptedServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] { return requests.size() >= count; });
}

std::string ScriptedServer::Reply(int status, std::string_view body, std::string_view extraHeaders)
{
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
    reply += extraHeaders;
    // Each line of extraHeaders must carry its own CRLF. With an exact Content-Length and
    // Connection: close, a client reading by length and one reading until close both get the whole
    // body.
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += body;
    return reply;
}

void ScriptedServer::Serve()
{
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        if (!WaitReadable(listener, 50))
            continue;
        const int handle = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (handle < 0)
            continue;
        Connection connection(*this, handle);
        const auto deadline = std::chrono::steady_clock::now() + RequestReadLimit;
        char block[4096];
        // Stops at the blank line ending the head, at end of stream, or after ten seconds; a body
        // past the head is not waited for, except what the short trailing read below catches.
        while (connection.request.find("\r\n\r\n") == std::string::npos
            && std::chrono::steady_clock::now() < deadline) {
            if (!WaitReadable(handle, 50))
                continue;
            const ssize_t got = recv(handle, block, sizeof block, 0);
            if (got <= 0)
                break;
            connection.request.append(block, static_cast<size_t>(got));
        }
        // Read what trails the blank line (the raw client sends one more line break) so that
        // closing does not turn into a reset the script did not ask for.
        while (WaitReadable(handle, 20)) {
            const ssize_t got = recv(handle, block, sizeof block, 0);
            if (got <= 0)
                break;
            connection.request.append(block, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex);
            requests.push_back(connection.request);
        }
        changed.notify_all();
        // The script runs on the server thread, so the next connection waits in the accept queue
        // until it returns.
        script(connection);
        if (connection.handle >= 0) {
            shutdown(connection.handle, SHUT_WR);
            close(connection.handle);
        }
    }
}

FullListener::FullListener()
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 0);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    // Never accepted: these fill the queue (a backlog of 0 still admits one).
    for (int& filler : fillers) {
        filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Nonblocking, so connect returns at once instead of waiting for a queue slot.
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
}

FullListener::~FullListener()
{
    for (const int filler : fillers)
        close(filler);
    close(listener);
}

std::string FullListener::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + std::string(path);
}

std::string ClosedLoopbackHostAndPort()
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size);
    close(handle);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

} // namespace tickvane::test
