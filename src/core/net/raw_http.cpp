#include "core/net/raw_http.h"

#include "core/net/socket_layer.h"
#include "core/net/tcp_socket.h"
#include "core/net/text_buffer.h"
#include "core/net/url_parts.h"
#include "core/util/text.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <vector>

namespace tickvane {

namespace {

constexpr size_t ReceiveBlockSize = 100'000;
constexpr size_t ReplyInitialCapacity = 100'000;
constexpr size_t ReplyGrowthStep = 20'000;

// A dotted IPv4 literal is used as is; any other host goes through getaddrinfo, limited to IPv4
// stream addresses, and the first result is taken.
std::optional<in_addr> Resolve(const std::string& host)
{
    in_addr address {};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return address;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

// Reads "0x" + the gathered size text as hexadecimal: the digits end at CR, LF or a blank, and any
// other character makes the whole size 0.
uint64_t ChunkSize(std::string_view sizeText)
{
    uint64_t size = 0;
    for (const char c : sizeText) {
        if (c == '\r' || c == '\n' || c == ' ')
            break;
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return 0;
        // Past this bound, one more multiplication by 16 would overflow 64 bits.
        if (size > (UINT64_MAX >> 4))
            return UINT64_MAX; // larger than any body: the copy below stops at the end
        size = size * 16 + static_cast<uint64_t>(digit);
    }
    return size;
}

} // namespace

std::optional<std::string> RawGet(std::string_view url, int defaultPort, const TransferLimits& limits)
{
    if (url.starts_with("https://"))
        return std::nullopt;
    // Out-of-range ports are refused before the narrowing cast to uint16_t.
    if (defaultPort < 0 || defaultPort > 65'534)
        return std::nullopt;
    const std::optional<UrlParts> parts = SplitRawUrl(url, static_cast<uint16_t>(defaultPort));
    if (!parts)
        return std::nullopt;

    TcpSocket socket;
    // When the first Create fails, the socket layer is started and creation is tried once more.
    if (!socket.Create()) {
        StartSockets();
        if (!socket.Create())
            return std::nullopt;
    }
    const std::optional<in_addr> address = Resolve(parts->host);
    if (!address)
        return std::nullopt;
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(parts->port);
    target.sin_addr = *address;
    if (!socket.Connect(target, limits.connect))
        return std::nullopt;

    TextBuffer request(1'000, 1'000);
    // The path is written after a fixed "/", so an empty path asks for the root.
    if (parts->path.empty())
        request.Append("GET / HTTP/1.1\r\n");
    else
        request.AppendFormat("GET /%s HTTP/1.1\r\n", parts->path.c_str());
    request.AppendFormat("Host: %s\r\n", parts->host.c_str());
    request.Append("Accept: */*\r\n");
    request.Append("Accept-Language: en-us\r\n");
    request.Append("User-Agent: Mozilla/4.0 compatible; MSIE 5.01; Windows NT 5.0\r\n");
    request.Append("Connection: Close\r\n\r\n");
    request.Append("\r\n");
    if (!socket.SendAll(request.Data(), request.Length(), limits.stall))
        return std::nullopt;

    // The reply ends when the server closes. A reply that stops arriving for the stall limit is
    // abandoned: what came so far cannot be told apart from a cut-off answer. So is one that
    // grows past the body limit.
    socket.receiveTimeout = limits.stall;
    socket.readMode = TcpSocket::ReadMode::FirstPart;
    TextBuffer reply(ReplyInitialCapacity, ReplyGrowthStep);
    std::vector<char> block(ReceiveBlockSize);
    for (;;) {
        // In FirstPart mode Receive returns as soon as any bytes arrive, so each pass appends one
        // read. The size check comes before the append, so the buffer never holds more than
        // limits.maxBody.
        const TcpSocket::Received received = socket.Receive(block.data(), block.size());
        if (received.end == TcpSocket::End::TimedOut || reply.Length() + received.bytes > limits.maxBody)
            return std::nullopt;
        reply.AppendBytes(block.data(), received.bytes);
        // A pass that brings no bytes ends the loop, whether the server closed or a wait or read
        // failed, and the reply so far is returned.
        if (received.bytes == 0)
            break;
    }
    socket.Close();
    return std::string(reply.View());
}

std::string Dechunk(std::string_view body)
{
    std::string out;
    std::string sizeText;
    size_t i = 0;
    while (i < body.size()) {
        const char c = body[i++];
        // Line breaks seen before any size text are the CRLF that closes the previous chunk's
        // data, so they are skipped.
        if (sizeText.empty() && (c == '\r' || c == '\n'))
            continue;
        if (c != '\n' || sizeText.empty()) {
            sizeText += c;
            continue;
        }
        // The size text still ends in the CR before this LF, and ChunkSize stops there. For
        // "4\r\nWiki\r\n0\r\n" the first size is 4, "Wiki" is copied, the CRLF is skipped, and
        // size 0 ends the loop.
        const uint64_t size = ChunkSize(sizeText);
        sizeText.clear();
        if (size == 0)
            break;
        // A chunk that claims more bytes than remain copies only what is left.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(size, body.size() - i));
        out.append(body.substr(i, take));
        i += take;
    }
    return out;
}

std::optional<std::string> FetchUrlRaw(
    std::string_view url, int32_t* length, int defaultPort, const TransferLimits& limits)
{
    const std::optional<std::string> reply = RawGet(url, defaultPort, limits);
    if (!reply)
        return std::nullopt;
    const std::string_view whole = *reply;
    const size_t headerEnd = whole.find("\r\n\r\n");
    std::string_view header;
    std::string_view body = whole;
    if (headerEnd != std::string_view::npos) {
        header = whole.substr(0, headerEnd);
        body = whole.substr(headerEnd + 4);
    }
    // The search is case-sensitive and matches that exact spelling anywhere in the header block.
    std::string result = header.find("Transfer-Encoding: chunked") != std::string_view::npos
        ? Dechunk(body)
        : std::string(body);
    if (length)
        *length = static_cast<int32_t>(std::min<size_t>(result.size(), INT32_MAX));
    return result;
}

} // namespace tickvane
