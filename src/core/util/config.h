#pragma once

#include <filesystem>
#include <string>

namespace tickvane {

// The values left to configuration: where the service hosts are, the quote service's address and
// key, the maker's web pages and the support address. Read from "tickvane.conf" in the data
// folder; the environment variables TICKVANE_SERVICE_HOST, TICKVANE_SECURE_HOST,
// TICKVANE_QUOTE_HOST and TICKVANE_QUOTE_KEY override the file.
struct Config {
    static constexpr const char* FileName = "tickvane.conf";
    static constexpr const char* DefaultServiceHost = "127.0.0.1:8470";

    std::string serviceHost = DefaultServiceHost; // host[:port] of the service host (plain HTTP)
    std::string secureHost = DefaultServiceHost; // host[:port] of the lesson host
    std::string quoteHost; // quote service; empty = not used
    std::string quoteKey; // quote service key; empty = not used
    std::string webLogPage = "http://127.0.0.1:8470/blog.html";
    std::string manualPage = "http://127.0.0.1:8470/manual.html";
    std::string videoPage = "http://127.0.0.1:8470/video.html";
    std::string supportEmail = "support@tickvane.invalid";

    // Defaults, then the file (when present), then the environment.
    static Config Load(const std::filesystem::path& file = FileName);
};

} // namespace tickvane
