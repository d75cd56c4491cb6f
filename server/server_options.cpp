#include "server/server_options.h"

#include <charconv>
#include <cstring>

namespace tickvane::server {

namespace {

bool ReadInt(const char* text, int low, int high, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && value >= low && value <= high;
}

} // namespace

std::string ServerUsage()
{
    return "usage: tickvane-server [--host ADDRESS] [--port N] [--data DIR] [--db FILE] [--seed DIR] "
           "[--threads N] "
           "[--quiet]\n"
           "  --host ADDRESS  address to listen on (default 127.0.0.1)\n"
           "  --port N        port to listen on, 0 for any free one (default 8470)\n"
           "  --data DIR      folder whose files are served (default ./server-data)\n"
           "  --db FILE       SQLite database of usage sessions and actions (default ./tickvane-server.db)\n"
           "  --seed DIR      folder whose futureslist.txt seeds DATA/data/futureslist.txt when missing\n"
           "                  (default: the data files shipped with Tickvane)\n"
           "  --threads N     requests served at once (default 32)\n"
           "  --quiet         do not log one line per request\n"
           "usage: tickvane-server import SYMBOL FILE [--data DIR]\n"
           "  stores the daily history of a price file as DIR/histories/SYMBOL.csv\n";
}

ParsedOptions ParseServerOptions(std::span<char* const> args)
{
    ParsedOptions parsed;
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view flag = args[i];
        if (flag == "--help" || flag == "-h") {
            parsed.help = true;
            parsed.message = ServerUsage();
            return parsed;
        }
        if (flag == "--quiet") {
            options.logRequests = false;
            continue;
        }
        if (i + 1 >= args.size()) {
            parsed.message = "missing value after " + std::string(flag);
            return parsed;
        }
        const char* value = args[++i];
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port") {
            if (!ReadInt(value, 0, 65'535, options.port)) {
                parsed.message = "bad port: " + std::string(value);
                return parsed;
            }
        } else if (flag == "--threads") {
            if (!ReadInt(value, 1, 1'024, options.threads)) {
                parsed.message = "bad thread count: " + std::string(value);
                return parsed;
            }
        } else if (flag == "--data") {
            options.dataFolder = value;
        } else if (flag == "--db") {
            options.database = value;
        } else if (flag == "--seed") {
            options.seedFolder = value;
        } else {
            parsed.message = "unknown option " + std::string(flag);
            return parsed;
        }
    }
    if (options.host.empty() || options.dataFolder.empty() || options.database.empty()) {
        parsed.message = "empty value";
        return parsed;
    }
    parsed.options = options;
    return parsed;
}

} // namespace tickvane::server
