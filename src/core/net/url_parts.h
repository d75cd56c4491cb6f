#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

// The library transport takes URLs up to this length; longer ones go over the raw socket
// transport (fetches) or are refused (downloads, HEAD).
constexpr size_t MaxLibraryUrlLength = 2'070;

struct UrlParts {
    std::string host; // without the port
    std::string path;
    uint16_t port = 80;
    bool secure = false; // "https://"
};

// Gives a URL without "http://" or "https://" (either case) the prefix "http://".
std::string NormaliseUrl(std::string_view url);

// The raw transport's splitter: a leading "http://" (exact case) is dropped, the host ends at the
// first "/", the path is what follows that "/" (without it), and a ":port" at the end of the host
// replaces `defaultPort`. Hosts shorter than 3 characters and bad ports are refused.
std::optional<UrlParts> SplitRawUrl(std::string_view url, uint16_t defaultPort);

// The library transport's splitter: "https://" sets `secure`, otherwise "http://" is skipped;
// the path keeps its leading "/" (empty when there is none); the port defaults to 80, or to 443
// for "https://".
std::optional<UrlParts> SplitLibraryUrl(std::string_view url);

} // namespace tickvane
