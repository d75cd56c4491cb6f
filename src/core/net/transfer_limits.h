#pragma once

#include <chrono>

namespace tickvane {

// Bounds on how long one request may hang. A peer that does not accept the connection in
// `connect`, or that sends nothing for `stall` once connected, ends the request as a failure.
// Tests shorten both; the program keeps the defaults.
struct TransferLimits {
    std::chrono::milliseconds connect { 15'000 };
    std::chrono::milliseconds stall { 60'000 };
};

} // namespace tickvane
