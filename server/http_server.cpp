/*
 * Serves HTTP/1.x GET and HEAD requests with one epoll reactor thread and a pool of workers. The
 * reactor accepts sockets and reads each connection until ReadRequestHead and Content-Length show
 * the whole request is buffered, then moves the Connection into `ready`. A worker takes it, builds
 * an httplib request, runs the first matching route and writes the reply itself. A kept-alive
 * connection goes back through `returned`, and an eventfd write wakes the reactor to watch it
 * again. The queues and `serving` share queueMutex, and the per-address counts share countMutex.
 * Bind must succeed before Run, and Stop may be called from another thread.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tickvane::server {

namespace {

using Clock = std::chrono::steady_clock;

// A peer that was refused is given this long to take the answer before its connection goes.
constexpr std::chrono::milliseconds DrainTime { 1'000 };
// Bytes per recv. ReadFrom takes at most eight blocks (128 KiB) per wake-up.
constexpr size_t ReadBlock = 16 * 1024;

const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        // Statuses not listed get a generic phrase by class.
        return status < 400 ? "OK" : "Error";
    }
}

bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<size_t> ReadSize(std::string_view text)
{
    size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no sign, blanks or trailing text and reports overflow, so "12 ", "+5", ""
    // and values past size_t all give nullopt.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// True when the comma-separated field holds `token` (case-insensitive).
bool HasToken(std::string_view field, std::string_view token)
{
    while (!field.empty()) {
        const size_t comma = field.find(',');
        const std::string_view item = Trim(field.substr(0, comma));
        if (item.size() == token.size() && strncasecmp(item.data(), token.data(), token.size()) == 0)
            return true;
        if (comma == std::string_view::npos)
            break;
        field.remove_prefix(comma + 1);
    }
    return false;
}

std::string AddressText(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    return text;
}

int PortOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

} // namespace

// Returns status 0 while more bytes are needed, 200 with the parsed head, or the error status to
// answer. Leading line breaks left from an earlier request are skipped. head.length counts them
// too, so it is the byte offset just past the blank line.
HeadResult ReadRequestHead(std::string_view bytes, const HttpLimits& limits)
{
    HeadResult result;
    size_t start = 0;
    while (start < bytes.size() && (bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    const size_t lineEnd = bytes.find('\n', start);
    if (lineEnd == std::string_view::npos) {
        // A line still without its end is refused as soon as it is already too long, so a peer
        // cannot stretch it out byte by byte.
        result.status = bytes.size() - start > limits.maxRequestLine ? 414 : 0;
        return result;
    }
    std::string_view line = bytes.substr(start, lineEnd - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.size() > limits.maxRequestLine) {
        result.status = 414;
        return result;
    }
    const size_t firstSpace = line.find(' ');
    // With no second space, the target runs to the end of the line and the version stays empty,
    // which the check below answers with 400.
    const size_t secondSpace = line.find(' ', firstSpace == std::string_view::npos ? 0 : firstSpace + 1);
    RequestHead& head = result.head;
    if (firstSpace != std::string_view::npos) {
        head.method = line.substr(0, firstSpace);
        head.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        if (secondSpace != std::string_view::npos)
            head.version = line.substr(secondSpace + 1);
    }
    const auto badByte = [](std::string_view text) {
        return std::any_of(text.begin(), text.end(), [](char c) { return IsControl(c) || c == ' '; });
    };
    if (head.method.empty() || head.target.empty() || !head.version.starts_with("HTTP/1.")
        || badByte(head.method) || badByte(head.target) || badByte(head.version)) {
        result.status = 400;
        return result;
    }

    size_t position = lineEnd + 1;
    size_t headerBytes = 0;
    for (;;) {
        const size_t end = bytes.find('\n', position);
        if (end == std::string_view::npos) {
            // Counts include each line's terminator, so "Host: a\r\n" adds 9 bytes.
            result.status = headerBytes + (bytes.size() - position) > limits.maxHeaderBytes ? 431 : 0;
            return result;
        }
        headerBytes += end + 1 - position;
        std::string_view field = bytes.substr(position, end - position);
        if (field.ends_with('\r'))
            field.remove_suffix(1);
        position = end + 1;
        if (field.empty())
            break;
        if (headerBytes > limits.maxHeaderBytes || head.headers.size() >= limits.maxHeaderCount) {
            result.status = 431;
            return result;
        }
        const size_t colon = field.find(':');
        const std::string_view name = colon == std::string_view::npos ? field : field.substr(0, colon);
        // A header without a colon, or with an empty name, or with a blank or control byte in its
        // name, is malformed.
        if (colon == std::string_view::npos || name.empty() || badByte(name)) {
            result.status = 400;
            return result;
        }
        // Values lose surrounding blanks and any stray CR.
        head.headers.emplace(std::string(name), std::string(Trim(field.substr(colon + 1))));
    }
    head.length = position;
    result.status = 200;
    return result;
}

// Parses a single "bytes=" range for a body of `size` bytes. nullopt means the header is ignored
// and the whole body sent; {1, 0} is a well-formed range lying outside the body. With size 100,
// "bytes=-30" gives 70–99, "bytes=50-" and "bytes=50-200" give 50–99, "bytes=100-" gives {1, 0},
// and "bytes=60-40" or a list gives nullopt.
std::optional<ByteRange> ReadByteRange(std::string_view field, size_t size)
{
    field = Trim(field);
    constexpr std::string_view Unit = "bytes=";
    if (!field.starts_with(Unit) || field.find(',') != std::string_view::npos)
        return std::nullopt;
    field.remove_prefix(Unit.size());
    const size_t dash = field.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view firstText = Trim(field.substr(0, dash));
    const std::string_view lastText = Trim(field.substr(dash + 1));
    constexpr ByteRange Unsatisfiable { 1, 0 };
    if (firstText.empty()) {
        // The last n bytes.
        const std::optional<size_t> count = ReadSize(lastText);
        if (!count)
            return std::nullopt;
        // A suffix of zero bytes, or any suffix of an empty body, cannot be served.
        if (*count == 0 || size == 0)
            return Unsatisfiable;
        return ByteRange { size - std::min(*count, size), size - 1 };
    }
    const std::optional<size_t> first = ReadSize(firstText);
    const std::optional<size_t> last
        = lastText.empty() ? std::optional<size_t>(SIZE_MAX) : ReadSize(lastText);
    if (!first || !last || *last < *first)
        return std::nullopt;
    if (*first >= size)
        return Unsatisfiable;
    return ByteRange { *first, std::min(*last, size - 1) };
}

// One client socket and what has been read from it. The reactor owns it while reading and a worker
// while serving; it passes between them by unique_ptr through the queues.
struct HttpServer::Connection {
    int fd = -1;
    std::string address;
    int port = 0;
    // Bytes received and not yet consumed: the current request and any pipelined one after it.
    std::string buffer;
    // When Sweep ends the connection: requestTimeout after a request's first byte, idleTimeout
    // between requests, DrainTime after a refusal.
    Clock::time_point deadline;
    bool idle = true; // no byte of the next request has come yet
    bool draining = false; // answered with an error; reading away what the peer still sends
    bool counted = true; // holds a place in the connection counts
    RequestHead head;
    size_t bodyLength = 0;
};

// If eventfd fails, wakeup stays negative and Run returns false.
HttpServer::HttpServer(HttpLimits limits)
    : limits(limits)
    , wakeup(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

HttpServer::~HttpServer()
{
    Stop();
    if (listener >= 0)
        close(listener);
    if (wakeup >= 0)
        close(wakeup);
}

void HttpServer::Get(const std::string& pattern, Handler handler)
{
    // Routes are tried in the order added. The first whose pattern matches the whole path handles
    // it, for HEAD as well as GET.
    routes.emplace_back(std::regex(pattern), std::move(handler));
}

void HttpServer::RefuseHead(const std::string& pattern)
{
    // A HEAD to a path matching one of these patterns is answered 405 with Allow: GET.
    headRefused.emplace_back(pattern);
}

void HttpServer::SetLogger(Logger value)
{
    logger = std::move(value);
}

void HttpServer::SetErrorHandler(Handler handler)
{
    errorHandler = std::move(handler);
}

void HttpServer::SetExceptionHandler(Handler handler)
{
    exceptionHandler = std::move(handler);
}

// Returns the port actually bound, which differs from `port` when 0 lets the system choose.
// Returns -1 when no resolved address could be bound and listened on. The first address that works
// wins, and a successful Bind closes an earlier listener.
int HttpServer::Bind(const std::string& host, int port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return -1;
    int sock = -1;
    for (addrinfo* entry = found; entry && sock < 0; entry = entry->ai_next) {
        sock = socket(entry->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (sock < 0)
            continue;
        const int yes = 1;
        // Lets a restarted server bind while old connections on the port linger in TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(sock, entry->ai_addr, entry->ai_addrlen) != 0 || listen(sock, 1'024) != 0) {
            close(sock);
            sock = -1;
        }
    }
    freeaddrinfo(found);
    if (sock < 0)
        return -1;
    sockaddr_storage bound {};
    socklen_t size = sizeof bound;
    getsockname(sock, reinterpret_cast<sockaddr*>(&bound), &size);
    if (listener >= 0)
        close(listener);
    listener = sock;
    return PortOf(bound);
}

bool HttpServer::Admit(const std::string& address)
{
    std::lock_guard lock(countMutex);
    // operator[] makes a zero entry for a new address. If that address is refused, the entry is
    // erased again so refused addresses do not pile up.
    size_t& fromAddress = perAddress[address];
    if (open >= limits.maxConnections || fromAddress >= limits.maxConnectionsPerAddress) {
        if (fromAddress == 0)
            perAddress.erase(address);
        return false;
    }
    ++fromAddress;
    ++open;
    return true;
}

void HttpServer::Release(const std::string& address)
{
    std::lock_guard lock(countMutex);
    const auto entry = perAddress.find(address);
    // Refuse releases early and clears `counted`, so CloseConnection does not release the same
    // place twice.
    if (entry != perAddress.end() && --entry->second == 0)
        perAddress.erase(entry);
    --open;
}

void HttpServer::CloseConnection(std::unique_ptr<Connection> connection)
{
    // Bytes the peer sent past its last request (the program's raw client adds a line break)
    // would turn the close into a reset that can cost the peer the end of its reply: read them
    // away first, without waiting.
    char scrap[512];
    // At most 64 reads of 512 bytes, so a peer that keeps sending cannot hold the closing thread
    // here.
    for (int i = 0; i < 64 && recv(connection->fd, scrap, sizeof scrap, MSG_DONTWAIT) > 0; ++i) { }
    shutdown(connection->fd, SHUT_RDWR);
    close(connection->fd);
    if (connection->counted)
        Release(connection->address);
}

// The thread that accepts connections and reads requests. Every socket is non-blocking; a
// connection leaves for a worker only with its whole request in its buffer.
struct HttpServer::Reactor {
    HttpServer& server;
    int poller = -1;
    std::map<int, std::unique_ptr<Connection>> connections;

    explicit Reactor(HttpServer& server)
        : server(server)
        , poller(epoll_create1(EPOLL_CLOEXEC))
    {
    }
    ~Reactor()
    {
        for (auto& [fd, connection] : connections)
            server.CloseConnection(std::move(connection));
        close(poller);
    }

    // Level-triggered: a socket with unread bytes reports again on the next epoll_wait, which the
    // bounded loops in ReadFrom and AcceptAll rely on.
    void Watch(int fd) const
    {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
    }

    void Add(std::unique_ptr<Connection> connection)
    {
        const int fd = connection->fd;
        Watch(fd);
        Connection& added = *connection;
        connections[fd] = std::move(connection);
        // A connection coming back from a worker may already hold the next pipelined request in
        // its buffer, and no socket event would announce it.
        Examine(added);
    }

    void Drop(Connection& connection)
    {
        const int fd = connection.fd;
        // Unregistered while the fd is still open, so the poller never reports a closed number
        // that a later accept may reuse.
        epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
        auto entry = connections.find(fd);
        server.CloseConnection(std::move(entry->second));
        connections.erase(entry);
    }

    void AcceptAll()
    {
        // At most 256 per wake-up; the level-triggered listener reports again if more are waiting.
        for (int i = 0; i < 256; ++i) {
            sockaddr_storage peer {};
            socklen_t size = sizeof peer;
            const int fd = accept4(
                server.listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            auto connection = std::make_unique<Connection>();
            connection->fd = fd;
            connection->address = AddressText(peer);
            connection->port = PortOf(peer);
            // A new connection starts idle, so one that never sends a byte is dropped silently
            // after requestTimeout.
            connection->deadline = Clock::now() + server.limits.requestTimeout;
            if (!server.Admit(connection->address)) {
                // Answered without waiting for the request: it may never come.
                const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                                          "Content-Length: 30\r\nConnection: close\r\n\r\n"
                                          "503 Too many connections\r\n\r\n";
                send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                close(fd);
                // The refusal is still logged, with only the address and the 503 status.
                httplib::Request request;
                request.remote_addr = connection->address;
                httplib::Response response;
                response.status = 503;
                if (server.logger)
                    server.logger(request, response);
                continue;
            }
            const int yes = 1;
            // Disables Nagle's delay, so a reply written as head then body goes out at once.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            Watch(fd);
            connections[fd] = std::move(connection);
        }
    }

    // Answers an unreadable or unwanted request, then reads away what the peer still sends for a
    // moment, so that the answer is not lost to a reset.
    void Refuse(Connection& connection, int status, const HeadResult* read = nullptr)
    {
        // The error handler may set headers and a body. Content-Length and Connection are always
        // written here instead of its own.
        httplib::Request request;
        request.remote_addr = connection.address;
        request.remote_port = connection.port;
        if (read) {
            request.method = read->head.method;
            request.target = read->head.target;
        }
        httplib::Response response;
        response.status = status;
        if (status == 405)
            response.set_header("Allow", "GET, HEAD");
        if (server.errorHandler)
            server.errorHandler(request, response);
        std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
        for (const auto& [name, value] : response.headers) {
            if (strcasecmp(name.c_str(), "Content-Length") != 0
                && strcasecmp(name.c_str(), "Connection") != 0)
                reply += name + ": " + value + "\r\n";
        }
        reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        reply += response.body;
        send(connection.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        // Half-closing after the reply tells the peer nothing more is coming. Its remaining bytes
        // are still read and discarded until DrainTime runs out.
        shutdown(connection.fd, SHUT_WR);
        if (server.logger)
            server.logger(request, response);
        connection.buffer.clear();
        connection.buffer.shrink_to_fit();
        connection.draining = true;
        connection.deadline = Clock::now() + DrainTime;
        // A refused peer no longer counts against its address: one that comes straight back (or
        // a well-behaved client beside it) is not turned away for the second it takes to go.
        server.Release(connection.address);
        connection.counted = false;
    }

    void Examine(Connection& connection)
    {
        if (connection.draining) {
            connection.buffer.clear();
            return;
        }
        // Line breaks between requests are dropped first, so a kept-alive connection that sends
        // only blank lines stays idle and keeps its idle deadline.
        const size_t start = connection.buffer.find_first_not_of("\r\n");
        connection.buffer.erase(0, start == std::string::npos ? connection.buffer.size() : start);
        if (connection.buffer.empty())
            return;
        if (connection.idle) {
            connection.idle = false;
            // The request clock starts at the first byte and is not renewed by later bytes, which
            // is what ends a slow trickle.
            connection.deadline = Clock::now() + server.limits.requestTimeout;
        }
        const HeadResult read = ReadRequestHead(connection.buffer, server.limits);
        if (read.status == 0)
            return;
        if (read.status != 200)
            return Refuse(connection, read.status, &read);
        const RequestHead& head = read.head;
        if (head.method != "GET" && head.method != "HEAD")
            return Refuse(connection, 405, &read);
        // Only Content-Length bodies are read, so any request naming a Transfer-Encoding gets 501.
        if (head.headers.count("Transfer-Encoding") > 0)
            return Refuse(connection, 501, &read);
        size_t bodyLength = 0;
        const auto lengths = head.headers.equal_range("Content-Length");
        // Repeated Content-Length fields must all agree: "5" and "5" is accepted, "5" and "6" gets
        // 400.
        for (auto field = lengths.first; field != lengths.second; ++field) {
            const std::optional<size_t> length = ReadSize(field->second);
            if (!length || (field != lengths.first && *length != bodyLength))
                return Refuse(connection, 400, &read);
            bodyLength = *length;
        }
        if (bodyLength > server.limits.maxBody)
            return Refuse(connection, 413, &read);
        // Wait for the rest of the body; the bytes past head.length are what has arrived so far.
        if (connection.buffer.size() - head.length < bodyLength)
            return;
        connection.head = head;
        connection.bodyLength = bodyLength;
        const int fd = connection.fd;
        // Leaving the poller and the map hands the socket to a worker alone. The reactor sees it
        // again only through `returned`.
        epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
        std::unique_ptr<Connection> complete = std::move(connections[fd]);
        connections.erase(fd);
        {
            std::lock_guard lock(server.queueMutex);
            server.ready.push_back(std::move(complete));
        }
        server.queueChanged.notify_one();
    }

    void ReadFrom(Connection& connection)
    {
        char block[ReadBlock];
        // Bounded per wake-up so one fast sender cannot hold the thread.
        for (int i = 0; i < 8; ++i) {
            const ssize_t got = recv(connection.fd, block, sizeof block, 0);
            if (got > 0) {
                if (!connection.draining)
                    connection.buffer.append(block, static_cast<size_t>(got));
                // A short read means the socket is empty for now.
                if (static_cast<size_t>(got) < sizeof block)
                    break;
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            // Zero means the peer closed, and other errors also end the connection. Returning here
            // keeps Examine away from the destroyed connection.
            return Drop(connection);
        }
        Examine(connection);
    }

    // Ends the requests that ran out of time; returns the wait until the next deadline.
    int Sweep()
    {
        const auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        // Expired connections are gathered first because Drop erases from the map being walked.
        std::vector<Connection*> expired;
        for (auto& [fd, connection] : connections) {
            if (connection->deadline <= now)
                expired.push_back(connection.get());
            else
                next = std::min(next, connection->deadline);
        }
        for (Connection* connection : expired) {
            // Idle or draining connections simply go. One caught mid-request gets 408 and then a
            // drain deadline of its own.
            if (connection->idle || connection->draining)
                Drop(*connection);
            else
                Refuse(*connection, 408);
        }
        if (!expired.empty())
            next = now; // the refused ones have a deadline of their own now
        // Waits at most a second. The added millisecond keeps a rounded-down wait from waking just
        // before a deadline, and after any expiry the wait is 1 ms.
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
    }

    void Run()
    {
        Watch(server.listener);
        Watch(server.wakeup);
        epoll_event events[64];
        int wait = 0;
        while (!server.stopping) {
            const int count = epoll_wait(poller, events, 64, wait);
            for (int i = 0; i < count && !server.stopping; ++i) {
                const int fd = events[i].data.fd;
                if (fd == server.listener) {
                    AcceptAll();
                } else if (fd == server.wakeup) {
                    // Reading resets the eventfd counter so it stops reporting; it serves only to
                    // end epoll_wait.
                    uint64_t ignored = 0;
                    (void)!read(server.wakeup, &ignored, sizeof ignored);
                } else if (const auto entry = connections.find(fd); entry != connections.end()) {
                    ReadFrom(*entry->second);
                }
            }
            // Connections returned by workers are taken in one swap to keep the lock short.
            std::deque<std::unique_ptr<Connection>> back;
            {
                std::lock_guard lock(server.queueMutex);
                back.swap(server.returned);
            }
            for (auto& connection : back)
                Add(std::move(connection));
            wait = Sweep();
        }
    }
};

// Blocks until Stop. It starts at least one worker, runs the reactor on this thread, then unwinds
// in order. The reactor's destructor closes the connections it still reads, shutting down served
// sockets breaks workers out of blocked writes before they are joined, and whatever is still
// queued is closed last.
bool HttpServer::Run()
{
    if (listener < 0 || wakeup < 0)
        return false;
    for (int i = 0; i < std::max(1, limits.threads); ++i)
        workers.emplace_back([this] { WorkerLoop(); });
    {
        Reactor reactor(*this);
        // If Stop came before Run, Run starts and joins the workers and returns without serving.
        if (!stopping)
            reactor.Run();
    }
    close(listener);
    listener = -1;
    {
        std::lock_guard lock(queueMutex);
        for (const int fd : serving)
            shutdown(fd, SHUT_RDWR);
    }
    queueChanged.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    std::deque<std::unique_ptr<Connection>> left;
    {
        std::lock_guard lock(queueMutex);
        left.swap(ready);
        for (auto& connection : returned)
            left.push_back(std::move(connection));
        returned.clear();
    }
    for (auto& connection : left)
        CloseConnection(std::move(connection));
    return true;
}

void HttpServer::Stop()
{
    // Sockets being served are shut down so a worker blocked in WriteAll stops promptly, and the
    // eventfd write ends the reactor's epoll_wait.
    stopping = true;
    {
        std::lock_guard lock(queueMutex);
        for (const int fd : serving)
            shutdown(fd, SHUT_RDWR);
    }
    queueChanged.notify_all();
    const uint64_t one = 1;
    if (wakeup >= 0)
        (void)!write(wakeup, &one, sizeof one);
}

void HttpServer::WorkerLoop()
{
    for (;;) {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !ready.empty(); });
            // Stopping wins over queued work; Run closes what is left in `ready`.
            if (stopping)
                return;
            connection = std::move(ready.front());
            ready.pop_front();
            // Recorded so Stop can shut this socket down while a worker writes to it.
            serving.insert(connection->fd);
        }
        Serve(std::move(connection));
    }
}

void HttpServer::Dispatch(httplib::Request& request, httplib::Response& response)
{
    // GET routes serve HEAD too, and Answer later leaves out the body.
    const bool head = request.method == "HEAD";
    const auto refused = [&] {
        return std::any_of(headRefused.begin(), headRefused.end(),
            [&](const std::regex& pattern) { return std::regex_match(request.path, pattern); });
    };
    if (head && refused()) {
        response.status = 405;
        response.set_header("Allow", "GET");
    } else {
        bool routed = false;
        for (const auto& [pattern, handler] : routes) {
            if (!std::regex_match(request.path, request.matches, pattern))
                continue;
            routed = true;
            try {
                handler(request, response);
            } catch (...) {
                // A throwing handler's partial response is discarded for a fresh 500.
                response = httplib::Response();
                response.status = 500;
                if (exceptionHandler)
                    exceptionHandler(request, response);
            }
            break;
        }
        if (!routed)
            response.status = 404;
    }
    // A response left at httplib's default status of -1 counts as 200.
    if (response.status == -1)
        response.status = 200;
    // The error handler fills only error replies that have no body or content provider of their
    // own.
    if (response.status >= 400 && response.body.empty() && !response.content_provider_ && errorHandler)
        errorHandler(request, response);
}

void HttpServer::Serve(std::unique_ptr<Connection> connection)
{
    httplib::Request request;
    const RequestHead& head = connection->head;
    request.method = head.method;
    request.target = head.target;
    request.version = head.version;
    request.headers = head.headers;
    request.remote_addr = connection->address;
    request.remote_port = connection->port;
    // Takes the body and removes the whole request, leaving any pipelined bytes for Examine when
    // the connection returns.
    request.body = connection->buffer.substr(head.length, connection->bodyLength);
    connection->buffer.erase(0, head.length + connection->bodyLength);
    const size_t query = head.target.find('?');
    request.path = httplib::detail::decode_url(head.target.substr(0, query), false);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(head.target.substr(query + 1), request.params);

    const std::string connectionField = request.get_header_value("Connection");
    // HTTP/1.0 closes unless it asks for keep-alive. Other versions stay open unless they ask to
    // close, and a stopping server always closes.
    bool close = stopping || HasToken(connectionField, "close")
        || (head.version == "HTTP/1.0" && !HasToken(connectionField, "keep-alive"));
    httplib::Response response;
    Dispatch(request, response);
    Answer(*connection, request, response, close);

    {
        std::lock_guard lock(queueMutex);
        serving.erase(connection->fd);
    }
    if (close || stopping)
        return CloseConnection(std::move(connection));
    // Between requests the idle deadline applies; Sweep drops the connection silently if no new
    // request starts in time.
    connection->idle = true;
    connection->deadline = Clock::now() + limits.idleTimeout;
    {
        std::lock_guard lock(queueMutex);
        returned.push_back(std::move(connection));
    }
    const uint64_t one = 1;
    (void)!write(wakeup, &one, sizeof one);
}

void HttpServer::Answer(
    Connection& connection, httplib::Request& request, httplib::Response& response, bool& close)
{
    // A content provider announces its size in content_length_; otherwise the body string's size
    // counts.
    const bool provided = static_cast<bool>(response.content_provider_);
    const size_t size = provided ? response.content_length_ : response.body.size();
    size_t offset = 0;
    size_t length = size;
    std::string contentRange;
    // Ranges apply only to GETs answered 200. With a 1000-byte body, "bytes=200-299" gives 206,
    // offset 200, length 100 and Content-Range "bytes 200-299/1000". An unparsable header is
    // ignored and the whole body goes out with 200.
    if (request.method == "GET" && response.status == 200 && request.has_header("Range")) {
        const std::optional<ByteRange> range = ReadByteRange(request.get_header_value("Range"), size);
        if (range && range->Satisfiable()) {
            response.status = 206;
            offset = range->first;
            length = range->last - range->first + 1;
            contentRange = "bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) + "/"
                + std::to_string(size);
        } else if (range) {
            response = httplib::Response();
            response.status = 416;
            contentRange = "bytes */" + std::to_string(size);
            if (errorHandler)
                errorHandler(request, response);
            length = response.body.size();
        }
    }
    // HEAD still reports the full Content-Length but sends no body.
    const bool withBody = request.method != "HEAD";
    const bool body = withBody && length > 0;

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (strcasecmp(name.c_str(), "Content-Length") != 0 && strcasecmp(name.c_str(), "Connection") != 0)
            head += name + ": " + value + "\r\n";
    }
    if (!contentRange.empty())
        head += "Content-Range: " + contentRange + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    bool written = WriteAll(connection, head);
    if (written && body) {
        // A 416 reply is sent from its body string, not from a provider.
        written = response.content_provider_ && response.status != 416
            ? WriteBody(connection, response, offset, length)
            : WriteAll(connection, std::string_view(response.body).substr(offset, length));
    }
    if (!written)
        close = true;
    // The logger sees the number of body bytes the reply announced.
    response.content_length_ = length;
    if (logger)
        logger(request, response);
}

// Blocking send on a non-blocking socket: when the send buffer is full it waits up to writeTimeout
// for room. It fails on that timeout, on a peer error or on a send of zero bytes.
bool HttpServer::WriteAll(Connection& connection, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd entry { connection.fd, POLLOUT, 0 };
            if (poll(&entry, 1, static_cast<int>(limits.writeTimeout.count())) > 0
                && (entry.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

bool HttpServer::WriteBody(
    Connection& connection, const httplib::Response& response, size_t offset, size_t length)
{
    // Calls the provider repeatedly for what remains, starting at offset + done. The sink cuts
    // anything past `length`, so a provider that writes too much sends only the range.
    size_t done = 0;
    bool written = true;
    httplib::DataSink sink;
    sink.write = [&](const char* bytes, size_t count) {
        const size_t take = std::min(count, length - done);
        written = WriteAll(connection, std::string_view(bytes, take));
        done += take;
        return written;
    };
    sink.is_writable = [] { return true; };
    sink.done = [] {};
    while (written && done < length && !stopping) {
        const size_t before = done;
        // A provider that fails or adds nothing ends the body, which keeps a stuck provider from
        // looping forever.
        if (!response.content_provider_(offset + done, length - done, sink) || done == before)
            return false;
    }
    return written && done == length;
}

} // namespace tickvane::server
