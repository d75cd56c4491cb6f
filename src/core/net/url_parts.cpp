/*
 * Splits and normalises URLs for the two transports; both splitters cut the host at the first '/',
 * then TakePort moves a trailing ':digits' from the host into the port, leaving the default port
 * when the host has no colon.
 */
#include "core/net/url_parts.h"

#include <charconv>
#include <strings.h>

namespace tickvane {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The length check comes first so strncasecmp never reads past the end of `text`.
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Splits "host:port" at the last colon when digits follow it; false when the port is not a
// valid number.
bool TakePort(std::string& host, uint16_t& port)
{
    // For "quotes.example:8080" the host becomes "quotes.example" and the port 8080; "host:",
    // "host:0" and "host:70000" are refused.
    const size_t colon = host.rfind(':');
    if (colon == std::string::npos)
        return true;
    const std::string_view digits = std::string_view(host).substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0
        || value > 65'535)
        return false;
    port = static_cast<uint16_t>(value);
    host.resize(colon);
    return true;
}

} // namespace

std::string NormaliseUrl(std::string_view url)
{
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"))
        return std::string(url);
    return "http://" + std::string(url);
}

std::optional<UrlParts> SplitRawUrl(std::string_view url, uint16_t defaultPort)
{
    if (url.starts_with("http://"))
        url.remove_prefix(7);
    const size_t slash = url.find('/');
    UrlParts parts;
    parts.port = defaultPort;
    parts.host = std::string(url.substr(0, slash));
    if (slash != std::string_view::npos)
        parts.path = std::string(url.substr(slash + 1));
    if (parts.host.size() < 3 || !TakePort(parts.host, parts.port) || parts.host.empty())
        return std::nullopt;
    return parts;
}

std::optional<UrlParts> SplitLibraryUrl(std::string_view url)
{
    UrlParts parts;
    // An explicit port still replaces the 443 set here, since TakePort runs afterwards.
    if (StartsWithNoCase(url, "https://")) {
        parts.secure = true;
        parts.port = 443;
        url.remove_prefix(8);
    } else if (StartsWithNoCase(url, "http://")) {
        url.remove_prefix(7);
    }
    const size_t slash = url.find('/');
    parts.host = std::string(url.substr(0, slash));
    if (slash != std::string_view::npos)
        parts.path = std::string(url.substr(slash));
    if (!TakePort(parts.host, parts.port) || parts.host.empty())
        return std::nullopt;
    return parts;
}

} // namespace tickvane
