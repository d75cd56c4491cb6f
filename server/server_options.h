#pragma once

#include "server/http_limits.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tickvane::server {

struct ServerOptions {
    static constexpr int DefaultPort = 8470;

    std::string host = "127.0.0.1";
    int port = DefaultPort; // 0: any free port
    std::filesystem::path dataFolder = "server-data";
    std::filesystem::path database = "tickvane-server.db";
    // Where the shipped futures list is copied from when the data folder has none; empty: the
    // program's own data files.
    std::filesystem::path seedFolder;
    // The lesson modules served under /Modules/; empty: the "Modules" folder of the program's own
    // data files.
    std::filesystem::path modulesFolder;
    int threads = 32;
    bool logRequests = true;
    // The clock that paces wrong chat keys; empty: the steady clock. Tests step their own.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // Sizes, time limits and connection caps per peer (its `threads` is the field above).
    HttpLimits limits;
};

struct ParsedOptions {
    std::optional<ServerOptions> options; // nullopt: print `message` and exit
    std::string message; // the usage error, or the help text
    bool help = false;
};

ParsedOptions ParseServerOptions(std::span<char* const> args);

std::string ServerUsage();

} // namespace tickvane::server
