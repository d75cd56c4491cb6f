#pragma once

#include "core/net/http_client.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tickvane {

// One request on the library transport, shared by the fetch, download and HEAD operations.
// The sink receives the body block by block and returns false to stop the transfer there.
struct CurlRequest {
    enum class Method { Get, Head };
    enum class Cache { Allowed, Bypass };

    std::string url;
    const char* agent = "";
    Method method = Method::Get;
    Cache cache = Cache::Allowed;
    const TransferControl* control = nullptr;
    std::function<bool(const char* bytes, size_t count)> sink;
};

struct CurlOutcome {
    bool completed = false; // the library finished the transfer without an error
    bool stoppedBySink = false; // the sink asked to stop
    bool callbackFailed = false; // a callback threw; the transfer was abandoned
    bool cancelled = false;
    long status = 0; // 0 when no reply header arrived
    int64_t contentLength = -1; // -1 when the reply declared none
    DateValue lastModified = 0; // of the final reply, 0 when absent or malformed
};

// Runs the request. The sink is first called once the final reply's headers are in, so
// `headersSoFar` (the same object the function returns) already has status, Content-Length and
// Last-Modified when it is.
CurlOutcome RunCurlRequest(const CurlRequest& request, CurlOutcome* headersSoFar = nullptr);

} // namespace tickvane
