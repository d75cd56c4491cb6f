#pragma once

#include <chrono>
#include <cstddef>

namespace tickvane {

// Bounds on one request. A peer that does not accept the connection in `connect`, or that sends
// nothing for `stall` once connected, ends the request as a failure; so does a reply body that
// grows past `maxBody` bytes, whatever length the reply declared. Tests shorten them; the program
// keeps the defaults (the largest price history is a few megabytes).
struct TransferLimits {
    std::chrono::milliseconds connect { 15'000 };
    std::chrono::milliseconds stall { 60'000 };
    size_t maxBody = 128 * 1024 * 1024;
};

} // namespace tickvane
