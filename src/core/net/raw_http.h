#pragma once

#include "core/net/transfer_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

// The minimal HTTP/1.1 client on plain sockets, used for the polling protocols and for URLs too
// long for the library transport. Blocking; call it from a worker thread.

// Sends a GET for the URL and returns the whole reply (status line, headers, body) as it came,
// read until the server closes the connection. nullopt for "https://" URLs, a host that cannot
// be resolved or reached, a failed send, a reply that stalls longer than `limits.stall`, or one
// longer than `limits.maxBody`.
std::optional<std::string> RawGet(
    std::string_view url, int defaultPort = 80, const TransferLimits& limits = {});

// RawGet, then only the body: everything after the first blank line (the whole reply when it has
// none), de-chunked when the header says "Transfer-Encoding: chunked". The status line is not
// looked at and redirects are not followed. `length`, when given, receives the body's length.
std::optional<std::string> FetchUrlRaw(
    std::string_view url, int32_t* length = nullptr, int defaultPort = 80, const TransferLimits& limits = {});

// The body of a chunked reply: hexadecimal size lines, each followed by that many bytes, until a
// size of 0. A size line with anything but hexadecimal digits before its end (a chunk extension
// included) reads as 0 and ends the body.
std::string Dechunk(std::string_view body);

} // namespace tickvane
