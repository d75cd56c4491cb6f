#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tickvane::test {

// A tiny HTTP peer on 127.0.0.1 that answers each connection with a script, so tests can show
// the client replies no well-behaved server sends: broken chunking, lying lengths, resets,
// stalls. Connections are served one after another on one thread; every wait is bounded.
class ScriptedServer {
public:
    class Connection {
    public:
        // Every byte the client sent before the script ran: the request and whatever trailed it.
        const std::string& Request() const { return request; }
        void Send(std::string_view bytes);
        // Ends the connection with a reset instead of an orderly close.
        void Reset();
        // Waits this long, or less when the server is being stopped.
        void Hold(std::chrono::milliseconds duration);

    private:
        friend class ScriptedServer;
        Connection(ScriptedServer& server, int handle)
            : server(server)
            , handle(handle)
        {
        }
        ScriptedServer& server;
        int handle;
        std::string request;
    };
    using Script = std::function<void(Connection&)>;

    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t Port() const { return port; }
    // "http://127.0.0.1:<port>/<path>"; `path` without its leading "/".
    std::string Url(std::string_view path = "") const;
    // "127.0.0.1:<port>", the form the service-host setting takes.
    std::string HostAndPort() const;
    std::vector<std::string> Requests() const;
    // Waits (bounded) until at least `count` requests arrived.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

    // A whole reply with a status line, the given extra header lines and a Content-Length.
    static std::string Reply(int status, std::string_view body, std::string_view extraHeaders = "");

private:
    void Serve();

    Script script;
    int listener = -1;
    uint16_t port = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> requests;
    bool stopping = false;
    std::thread thread;
};

// A listener on 127.0.0.1 whose accept queue is full, so that further connection attempts hang
// until the client's own limit: a peer that never accepts, without leaving loopback.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    std::string Url(std::string_view path = "") const;

private:
    int listener = -1;
    int fillers[4] = { -1, -1, -1, -1 };
    uint16_t port = 0;
};

// "127.0.0.1:<port>" of a loopback port nobody listens on: bound once to learn a free number, then
// let go, so a connection there is refused at once.
std::string ClosedLoopbackHostAndPort();

} // namespace tickvane::test
