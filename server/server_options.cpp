/*
 * Turns command-line arguments into ServerOptions, one flag and usually one value at a time, and
 * reports the first problem as a message instead of options. Numbers go through ReadInt with fixed
 * bounds, and the size limits are looked up in a table of pointers to HttpLimits members, so a new
 * size flag needs only a new table row. A later copy of a flag overwrites an earlier one.
 */
#include "server/server_options.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tickvane::server {

namespace {

// The whole text must be a number: "8470x", " 8470", "+1" and the empty text all fail, and for
// unsigned types so does "-1", since from_chars reads no leading '+' there and no '-' for unsigned
// types.
template <typename Number> bool ReadInt(const char* text, Number low, Number high, Number& value)
{
    // from_chars needs an end pointer, so the length comes from the terminating NUL of the
    // argument.
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && value >= low && value <= high;
}

// The size and connection limits: flag, field, smallest and largest value.
struct SizeOption {
    const char* flag;
    // A pointer to the HttpLimits member that the flag sets, applied to options.limits when
    // parsing.
    size_t HttpLimits::*field;
    size_t low;
    size_t high;
};
constexpr SizeOption SizeOptions[] = {
    { "--max-request-line", &HttpLimits::maxRequestLine, 256, 16 * 1024 * 1024 },
    { "--max-header-count", &HttpLimits::maxHeaderCount, 1, 100'000 },
    { "--max-header-bytes", &HttpLimits::maxHeaderBytes, 256, 16 * 1024 * 1024 },
    { "--max-body", &HttpLimits::maxBody, 0, size_t { 1 } << 32 },
    { "--max-per-address", &HttpLimits::maxConnectionsPerAddress, 1, 100'000 },
};

} // namespace

std::string ServerUsage()
{
    return "usage: tickvane-server [--host ADDRESS] [--port N] [--data DIR] [--db FILE] [--seed DIR] "
           "[--modules DIR] [--threads N] "
           "[--quiet] [limits]\n"
           "  --host ADDRESS  address to listen on (default 127.0.0.1)\n"
           "  --port N        port to listen on, 0 for any free one (default 8470)\n"
           "  --data DIR      folder whose files are served (default ./server-data)\n"
           "  --db FILE       SQLite database of usage sessions and actions (default ./tickvane-server.db)\n"
           "  --seed DIR      folder whose futureslist.txt seeds DATA/data/futureslist.txt when missing\n"
           "                  (default: the data files shipped with Tickvane)\n"
           "  --modules DIR   lesson modules served under /Modules/ (default: the Modules folder of the\n"
           "                  data files shipped with Tickvane)\n"
           "  --threads N     requests served at once (default 32)\n"
           "  --quiet         do not log one line per request\n"
           "  --max-request-line N  longest request line in bytes, else 414 (default 65536)\n"
           "  --max-header-count N  most header fields, else 431 (default 100)\n"
           "  --max-header-bytes N  most bytes of header fields, else 431 (default 32768)\n"
           "  --max-body N          largest request body in bytes, else 413 (default 1048576)\n"
           "  --request-timeout MS  time for a request's head and body to arrive, else 408 (default 10000)\n"
           "  --max-per-address N   connections open at once from one address (default 256)\n"
           "usage: tickvane-server import SYMBOL FILE [--data DIR]\n"
           "  stores the daily history of a price file as DIR/histories/SYMBOL.csv\n";
}

ParsedOptions ParseServerOptions(std::span<char* const> args)
{
    ParsedOptions parsed;
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view flag = args[i];
        // Help wins at once: arguments after it are not read, even invalid ones.
        if (flag == "--help" || flag == "-h") {
            parsed.help = true;
            parsed.message = ServerUsage();
            return parsed;
        }
        // "--quiet" is the only flag without a value, so it is handled before the value is
        // fetched.
        if (flag == "--quiet") {
            options.logRequests = false;
            continue;
        }
        // A flag in last position has no value to read; this also catches an unknown flag given
        // last.
        if (i + 1 >= args.size()) {
            parsed.message = "missing value after " + std::string(flag);
            return parsed;
        }
        // Advancing i here consumes the value, so the loop's own increment moves to the next flag;
        // a value that looks like a flag, as in "--host --quiet", is still taken as the value.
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
        } else if (flag == "--request-timeout") {
            int milliseconds = 0;
            if (!ReadInt(value, 100, 3'600'000, milliseconds)) {
                parsed.message = "bad time: " + std::string(value);
                return parsed;
            }
            // The limit is read as plain milliseconds between 100 and one hour.
            options.limits.requestTimeout = std::chrono::milliseconds(milliseconds);
        } else if (const auto* size = std::find_if(std::begin(SizeOptions), std::end(SizeOptions),
                       [&](const SizeOption& option) { return flag == option.flag; });
                   size != std::end(SizeOptions)) {
            // Parses straight into the member the table row points to; a value out of the row's
            // range leaves an error message and no options.
            if (!ReadInt(value, size->low, size->high, options.limits.*(size->field))) {
                parsed.message = "bad value for " + std::string(flag) + ": " + value;
                return parsed;
            }
        } else if (flag == "--data") {
            options.dataFolder = value;
        } else if (flag == "--db") {
            options.database = value;
        } else if (flag == "--seed") {
            options.seedFolder = value;
        } else if (flag == "--modules") {
            options.modulesFolder = value;
        } else {
            parsed.message = "unknown option " + std::string(flag);
            return parsed;
        }
    }
    // Empty values are refused only for these three; an empty seed or modules folder is allowed
    // and stands for the program's own data files.
    if (options.host.empty() || options.dataFolder.empty() || options.database.empty()) {
        parsed.message = "empty value";
        return parsed;
    }
    // options is set only here, so a returned message with no options always means an error or
    // help.
    parsed.options = options;
    return parsed;
}

} // namespace tickvane::server
