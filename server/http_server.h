#pragma once

#include "server/http_limits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tickvane::server {

// The head of one request as it came: the request line split in three and the header fields.
struct RequestHead {
    std::string method;
    std::string target;
    std::string version;
    httplib::Headers headers;
    size_t length = 0; // bytes of the head, its blank line included
};

// Reads a request head from the start of `bytes` (leading blank lines skipped, as a client may
// send one after its previous request). `status` is 0 while the head is incomplete and within the
// limits, 200 once it has been read, or the error to answer: 400 malformed, 414 request line too
// long, 431 too many or too large header fields.
struct HeadResult {
    int status = 0;
    RequestHead head;
};
HeadResult ReadRequestHead(std::string_view bytes, const HttpLimits& limits);

// The single byte range a GET asks for, applied to a body of `size` bytes: nullopt when the
// Range field is to be ignored (absent, not bytes, several ranges, malformed); an empty range
// (first > last) when it cannot be satisfied.
struct ByteRange {
    size_t first = 0;
    size_t last = 0; // inclusive
    bool Satisfiable() const { return first <= last; }
};
std::optional<ByteRange> ReadByteRange(std::string_view field, size_t size);

// A small HTTP/1.1 server for GET and HEAD. One thread waits on every connection that is still
// sending its request, so slow peers cost memory, not workers; a pool of `threads` workers runs
// the handlers and writes the replies. Handlers use the request and reply types of httplib.
class HttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    using Logger = std::function<void(const httplib::Request&, const httplib::Response&)>;

    explicit HttpServer(HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes are tried in the order given; `pattern` must match the whole decoded path.
    void Get(const std::string& pattern, Handler handler);
    // HEAD on a path matching `pattern` is answered 405 without running its handler: for
    // routes whose GET changes something.
    void RefuseHead(const std::string& pattern);
    // Called for every answer, the server's own error answers included.
    void SetLogger(Logger logger);
    // Called for answers of status 400 and above whose handler left the body empty.
    void SetErrorHandler(Handler handler);
    // Called when a handler throws; the reply is reset to 500 first.
    void SetExceptionHandler(Handler handler);

    // Binds and listens; the port (the chosen one for port 0), or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); false when Bind had not succeeded.
    bool Run();
    // Ends Run from any thread, before or while it runs: connections still sending a request
    // are closed, replies being written are cut off, and Run returns once the workers are done.
    void Stop();

private:
    struct Connection;
    struct Reactor;

    void Serve(std::unique_ptr<Connection> connection);
    void Answer(Connection& connection, httplib::Request& request, httplib::Response& response, bool& close);
    void Dispatch(httplib::Request& request, httplib::Response& response);
    bool WriteAll(Connection& connection, std::string_view bytes);
    bool WriteBody(Connection& connection, const httplib::Response& response, size_t offset, size_t length);
    void WorkerLoop();
    void CloseConnection(std::unique_ptr<Connection> connection);
    void Release(const std::string& address);
    bool Admit(const std::string& address);

    HttpLimits limits;
    std::vector<std::pair<std::regex, Handler>> routes;
    std::vector<std::regex> headRefused;
    Logger logger;
    Handler errorHandler;
    Handler exceptionHandler;
    int listener = -1;
    int wakeup = -1; // eventfd that interrupts the reactor's wait
    std::atomic<bool> stopping { false };

    std::mutex countMutex;
    std::map<std::string, size_t> perAddress;
    size_t open = 0;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::unique_ptr<Connection>> ready; // complete requests waiting for a worker
    std::deque<std::unique_ptr<Connection>> returned; // kept alive, back to the reactor
    std::set<int> serving; // sockets a worker is answering on; shut down by Stop
    std::vector<std::thread> workers;
};

} // namespace tickvane::server
