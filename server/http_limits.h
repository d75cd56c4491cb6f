#pragma once

#include <chrono>
#include <cstddef>

namespace tickvane::server {

// What one peer may ask of the server. Requests past a size limit are answered 413, 414 or 431
// and their connection closed; a request whose head and body have not arrived within
// `requestTimeout` gets 408 and is closed, however busily it trickles.
struct HttpLimits {
    size_t maxRequestLine = 64 * 1024; // bytes of "GET <target> HTTP/1.1"
    size_t maxHeaderCount = 100;
    size_t maxHeaderBytes = 32 * 1024; // every header line together
    size_t maxBody = 1024 * 1024;
    std::chrono::milliseconds requestTimeout { 10'000 };
    std::chrono::milliseconds idleTimeout { 5'000 }; // a kept-alive connection waiting for its next request
    std::chrono::milliseconds writeTimeout { 10'000 }; // a reply that the peer does not read
    size_t maxConnectionsPerAddress = 256;
    size_t maxConnections = 1'000;
    int threads = 32; // requests answered at once
};

} // namespace tickvane::server
