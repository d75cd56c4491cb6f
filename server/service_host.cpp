/*
 * Hosts the HTTP service: Open prepares the data folder, seeds the futures list, loads the known
 * symbols, finds the modules folder, opens the three stores on one database file, registers routes
 * and binds; Run then serves until Stop. Requests under /tc are dispatched by their "action"
 * parameter to the usage log, chat, intraday and score handlers; other paths serve stored or
 * generated histories, lesson modules, or files of the data folder. Every file path from a request
 * passes through ResolveInside or ContainedFile, which resolve links and refuse anything outside
 * the canonical root, and IsDatabaseFile keeps the database and its side files from being served.
 */
#include "server/service_host.h"

#include "core/data/futures_list.h"
#include "core/data/instrument_lists.h"
#include "core/net/http_date.h"
#include "core/util/data_folder.h"
#include "core/util/format.h"
#include "core/util/text.h"
#include "server/futures_generator.h"
#include "server/history_generator.h"
#include "server/history_import.h"
#include "server/http_server.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <httplib.h>
#include <sys/stat.h>
#include <thread>

namespace tickvane::server {

namespace {

namespace fs = std::filesystem;

// Longest login, product or version accepted by SM_StartSession.
constexpr size_t MaxFieldLength = 1'000;
// Longest action2 text accepted by SM_LogAction.
constexpr size_t MaxActionLength = 32'000;
constexpr const char* PlainText = "text/plain";

void Answer(httplib::Response& res, int status, const std::string& body, const char* type = PlainText)
{
    res.status = status;
    res.set_content(body, type);
}

void NotFound(httplib::Response& res)
{
    Answer(res, 404, ServiceHost::NotFoundPage, "text/html");
}

// The extension is compared as written, so ".TXT" or ".PNG" fall through to the generic binary
// type.
const char* ContentType(const fs::path& file)
{
    const std::string extension = file.extension().string();
    if (extension == ".txt" || extension == ".lst")
        return "text/plain";
    if (extension == ".csv")
        return "text/csv";
    if (extension == ".html" || extension == ".htm")
        return "text/html";
    if (extension == ".png")
        return "image/png";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".wav")
        return "audio/wav";
    return "application/octet-stream";
}

// `file` with every link resolved, or nullopt when that lies outside `root` (a canonical path).
std::optional<fs::path> ContainedFile(const fs::path& root, const fs::path& file)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error)
        return std::nullopt;
    // Compares whole path components, not characters: with root /srv/data, /srv/data2/x is refused
    // because its second component differs.
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end())
        return std::nullopt;
    return resolved;
}

// The file below `root` that a request path names, or nullopt when the path tries to leave the
// folder: ".." segments, backslashes, NUL bytes, or a link that points outside.
std::optional<fs::path> ResolveInside(const fs::path& root, const std::string& requestPath)
{
    // Rejected before any file system call, so such paths never reach weakly_canonical.
    if (requestPath.empty() || requestPath[0] != '/' || requestPath.find('\0') != std::string::npos
        || requestPath.find('\\') != std::string::npos)
        return std::nullopt;
    fs::path relative;
    size_t start = 1;
    // "<=" lets a final empty segment after a trailing slash be read; "/a//./b/" yields "a", "",
    // ".", "b", "" and the relative path "a/b", while "/" alone names the root itself.
    while (start <= requestPath.size()) {
        const size_t end = std::min(requestPath.find('/', start), requestPath.size());
        const std::string segment = requestPath.substr(start, end - start);
        // Refused outright instead of being resolved, even when the result would stay inside the
        // root.
        if (segment == "..")
            return std::nullopt;
        if (!segment.empty() && segment != ".")
            relative /= segment;
        start = end + 1;
    }
    // Symbolic links are still checked here, since a plain segment can name a link that points
    // outside.
    return ContainedFile(root, root / relative);
}

// Streams a file of the data folder with its modification time; 404 when it is no regular file.
void ServeFile(httplib::Response& res, const fs::path& file)
{
    struct stat info { };
    // A directory or missing path, including the root requested as "/", ends as a 404 here.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return NotFound(res);
    // Shared with the provider callback, which runs after this function returns and must keep the
    // stream open.
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*stream)
        return NotFound(res);
    res.status = 200;
    res.set_header("Last-Modified", FormatHttpDate(info.st_mtime));
    // The size is taken from stat; if the file shrinks while being sent, a read returns nothing
    // and the callback ends the response.
    const auto size = static_cast<size_t>(info.st_size);
    res.set_content_provider(
        size, ContentType(file), [stream](size_t offset, size_t length, httplib::DataSink& sink) {
            char block[64 * 1024];
            // Each call seeks to the offset it is given, so the callback does not rely on the
            // stream's current position.
            stream->seekg(static_cast<std::streamoff>(offset));
            const auto wanted = static_cast<std::streamsize>(std::min(length, sizeof block));
            stream->read(block, wanted);
            const std::streamsize got = stream->gcount();
            // Returning false stops the transfer when no byte could be read.
            if (got <= 0)
                return false;
            return sink.write(block, static_cast<size_t>(got));
        });
}

// A text from a request as one line of the log: control characters, blanks and backslashes
// become "\xNN", so a request can neither break a line nor forge one, nor colour a terminal.
std::string EscapeForLog(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x20 is escaped too, so a space becomes "\x20" and the fields of a log line stay
        // space-separated; "a b" logs as "a\x20b".
        if (byte < 0x21 || byte == 0x7f || c == '\\')
            out += Format("\\x%02x", byte);
        else
            out += c;
    }
    return out;
}

// Generated data changes only when the list it comes from does.
void SetListTime(httplib::Response& res, const fs::path& list)
{
    // When the list cannot be stat'ed the answer simply has no Last-Modified header.
    struct stat info { };
    if (stat(list.c_str(), &info) == 0)
        res.set_header("Last-Modified", FormatHttpDate(info.st_mtime));
}

} // namespace

namespace {

HttpLimits LimitsOf(const ServerOptions& options)
{
    // The thread count lives in ServerOptions, so it overrides whatever the copied limits held.
    HttpLimits limits = options.limits;
    limits.threads = options.threads;
    return limits;
}

} // namespace

// The HTTP server exists from the start: Stop may come from another thread (a signal) at any
// moment, also while Open runs.
ServiceHost::ServiceHost(ServerOptions options, std::FILE* log)
    : options(std::move(options))
    , log(log)
    , server(std::make_unique<HttpServer>(LimitsOf(this->options)))
    , keyGuard(this->options.clock)
{
}

ServiceHost::~ServiceHost()
{
    // Stopping first keeps the server from serving while the stores are torn down.
    Stop();
}

bool ServiceHost::Open(std::string& message)
{
    std::error_code error;
    // The error here is not checked on its own: canonical below fails, and sets error, when the
    // folder still does not exist.
    fs::create_directories(options.dataFolder, error);
    dataRoot = fs::canonical(options.dataFolder, error);
    if (error) {
        message = "cannot use the data folder " + options.dataFolder.string() + ": " + error.message();
        return false;
    }
    // Seeding runs before any request can read the futures list.
    SeedFuturesList();
    LoadKnownSymbols();
    // An explicit modules folder wins; otherwise the Modules folder of the seed folder, or of the
    // program's data files when no seed folder is set.
    const fs::path modules = options.modulesFolder.empty()
        ? (options.seedFolder.empty() ? ResourceDataPath() : options.seedFolder) / "Modules"
        : options.modulesFolder;
    modulesRoot = fs::canonical(modules, error);
    // A missing modules folder is not fatal: module requests then find only the data folder's own
    // copies.
    if (error)
        modulesRoot.clear();
    // Kept in the same resolved form that ResolveInside returns, so IsDatabaseFile can compare
    // paths as strings.
    databaseFile = fs::weakly_canonical(options.database, error);
    // All three stores open the same file; the first that fails stops the chain and its message is
    // reported.
    if (!store.Open(options.database, message) || !scores.Open(options.database, message)
        || !chats.Open(options.database, message)) {
        message = "cannot open the database " + options.database.string() + ": " + message;
        return false;
    }
    // Routes are registered before binding, so no request arrives without a handler.
    Route();
    // The bound port is kept, which is how a requested port of 0 learns the port actually chosen.
    port = server->Bind(options.host, options.port);
    if (port <= 0) {
        message = Format("cannot listen on %s:%d", options.host.c_str(), options.port);
        return false;
    }
    return true;
}

bool ServiceHost::Run()
{
    // A Stop that came before Run makes Run return true at once without serving.
    return stopRequested || (server && server->Run());
}

void ServiceHost::Stop()
{
    stopRequested = true;
    if (server)
        server->Stop();
}

fs::path ServiceHost::FuturesListFile() const
{
    return dataRoot / "data" / FuturesList::FileName;
}

void ServiceHost::SeedFuturesList()
{
    std::error_code error;
    const fs::path list = FuturesListFile();
    // An existing list is never overwritten, so an operator's edits survive restarts.
    if (fs::exists(list, error))
        return;
    const fs::path seed
        = (options.seedFolder.empty() ? ResourceDataPath() : options.seedFolder) / FuturesList::FileName;
    if (!fs::is_regular_file(seed, error))
        return;
    fs::create_directories(list.parent_path(), error);
    // Seeding failures are ignored; requests needing the list then find no contracts.
    fs::copy_file(seed, list, error);
}

void ServiceHost::LoadKnownSymbols()
{
    InstrumentLists lists;
    lists.Load(options.seedFolder.empty() ? ResourceDataPath() : options.seedFolder);
    for (const auto* list : { &lists.WholeMarket(), &lists.Dow30(), &lists.Nasdaq100() }) {
        for (const StockListEntry& entry : *list) {
            // Stored in normalised form, the same form /GetData looks symbols up in; entries that
            // do not normalise are skipped.
            if (const std::optional<std::string> symbol = NormaliseSymbol(entry.symbol))
                knownSymbols.insert(*symbol);
        }
    }
}

std::optional<FuturesContract> ServiceHost::FindContract(const std::string& code, FuturesKind kind) const
{
    // The list is loaded from disk on every call, so edits to it take effect without a restart;
    // the first contract with the code wins.
    for (FuturesContract& contract : FuturesList::Load(FuturesListFile(), kind).contracts) {
        if (contract.code == code)
            return std::move(contract);
    }
    return std::nullopt;
}

void ServiceHost::ServeIntraday(const httplib::Request& req, httplib::Response& res) const
{
    Day from;
    Day to;
    if (!ParseDay(req.get_param_value("startDate"), from) || !ParseDay(req.get_param_value("endDate"), to))
        return Answer(res, 400, "400 Bad Request: startDate and endDate are YYYY-MM-DD\n");
    // Both ends count: the same start and end date give a span of 1.
    const int64_t span = DaysFromCivil(to) - DaysFromCivil(from) + 1;
    if (span < 1)
        return Answer(res, 400, "400 Bad Request: endDate is before startDate\n");
    if (span > MaxIntradayRequestDays)
        return Answer(
            res, 400, Format("400 Bad Request: at most %d days per request\n", MaxIntradayRequestDays));
    const std::optional<FuturesContract> contract
        = FindContract(req.get_param_value("name"), FuturesKind::Intraday);
    if (!contract)
        return NotFound(res);
    const std::vector<PriceBar> bars = GenerateFuturesMinutes(*contract, from, to);
    // A contract and range that produce no bars answer 404 rather than an empty body.
    if (bars.empty())
        return NotFound(res);
    SetListTime(res, FuturesListFile());
    Answer(res, 200, EncodeRawBars(bars), "application/octet-stream");
}

// A lesson file: the data folder's "Modules/" copy when it has one (an operator's own lessons),
// else the shipped modules. The lists are asked for as ".lst" and kept as ".txt".
void ServiceHost::ServeModuleFile(const std::string& rest, httplib::Response& res) const
{
    std::error_code error;
    // The data folder's copy takes precedence over the shipped file at the same relative path.
    if (const std::optional<fs::path> own = ResolveInside(dataRoot, "/Modules/" + rest);
        own && fs::is_regular_file(*own, error))
        return IsDatabaseFile(*own) ? Answer(res, 403, "403 Forbidden\n") : ServeFile(res, *own);
    if (modulesRoot.empty())
        return NotFound(res);
    std::string shipped = rest;
    // Only "Modules.lst" at the top and "_Index.lst" at the end of a path are renamed;
    // "Lesson/_Index.lst" becomes "Lesson/_Index.txt" by replacing its last four characters.
    if (shipped == "Modules.lst")
        shipped = "Modules.txt";
    else if (shipped.ends_with("/_Index.lst"))
        shipped.replace(shipped.size() - 4, 4, ".txt");
    const std::optional<fs::path> file = ResolveInside(modulesRoot, "/" + shipped);
    // A path that escapes the folder answers 403, while a missing file inside it reaches ServeFile
    // and answers 404.
    if (!file || IsDatabaseFile(*file))
        return Answer(res, 403, "403 Forbidden\n");
    ServeFile(res, *file);
}

bool ServiceHost::IsDatabaseFile(const fs::path& file) const
{
    const std::string name = file.string();
    const std::string database = databaseFile.string();
    // Covers the write-ahead log, shared-memory and rollback-journal files SQLite keeps beside the
    // database.
    return name == database || name == database + "-wal" || name == database + "-shm"
        || name == database + "-journal";
}

void ServiceHost::LogRequest(const std::string& method, const std::string& target, int status, size_t bytes,
    const std::string& address)
{
    // Logging is skipped when disabled or when no log stream was given.
    if (!options.logRequests || !log)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    const auto orDash
        = [](const std::string& text) { return text.empty() ? std::string("-") : EscapeForLog(text); };
    // One lock per line keeps lines from concurrent requests from interleaving.
    std::lock_guard lock(logMutex);
    std::fprintf(log, "%04d-%02d-%02dT%02d:%02d:%02dZ %s %s %s %d %zu\n", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, orDash(address).c_str(), orDash(method).c_str(),
        orDash(target).c_str(), status, bytes);
    // Flushed at once, so each request appears in the log as soon as it is answered.
    std::fflush(log);
}

void ServiceHost::Route()
{
    server->SetLogger([this](const httplib::Request& req, const httplib::Response& res) {
        // Streamed file answers leave the body empty, so their size comes from the content length
        // instead.
        const size_t bytes = res.body.empty() ? res.content_length_ : res.body.size();
        LogRequest(req.method, req.target, res.status, bytes, req.remote_addr);
    });
    // Answers the server itself gives (a bad request line, a URI too long, no route) get a page
    // too; the handlers' own bodies stay.
    server->SetErrorHandler([](const httplib::Request&, httplib::Response& res) {
        // Handler answers that already have a body or a streamed file are left untouched.
        if (!res.body.empty() || res.content_provider_)
            return;
        if (res.status == 404)
            NotFound(res);
        else
            Answer(res, res.status, Format("%d Error\n", res.status));
    });
    server->SetExceptionHandler([](const httplib::Request&, httplib::Response& res) {
        Answer(res, 500, "500 Internal Server Error\n");
    });
    // The usage log's actions change the database: HEAD must not run them.
    server->RefuseHead("/tc");

    // All usage-log, chat, intraday and score actions share this one path and are told apart by
    // the "action" parameter.
    server->Get("/tc", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.get_param_value("action");
        // One timestamp per request, taken before any action runs.
        const std::int64_t now = std::time(nullptr);
        if (action == "SM_StartSession") {
            const std::string login = req.get_param_value("login");
            const std::string product = req.get_param_value("product");
            const std::string version = req.get_param_value("version");
            const std::optional<int64_t> valid = ParseWholeNumber<int64_t>(req.get_param_value("valid"));
            if (!valid || login.size() > MaxFieldLength || product.size() > MaxFieldLength
                || version.size() > MaxFieldLength)
                return Answer(res, 400, "400 Bad Request: login, product, version or valid\n");
            const std::optional<int64_t> session
                = store.StartSession(login, product, version, *valid, req.remote_addr, now);
            if (!session)
                return Answer(res, 500, "500 Internal Server Error\n");
            return Answer(res, 200, Format("<Response>%lld</Response>", static_cast<long long>(*session)));
        }
        if (action == "SM_LogAction") {
            const std::optional<int64_t> session = ParseWholeNumber<int64_t>(req.get_param_value("sessionId"));
            // action2 must be present but may be empty.
            if (!session || !req.has_param("action2")
                || req.get_param_value("action2").size() > MaxActionLength)
                return Answer(res, 400, "400 Bad Request: sessionId or action2\n");
            bool orphan = false;
            if (!store.LogAction(*session, req.get_param_value("action2"), now, orphan))
                return Answer(res, 500, "500 Internal Server Error\n");
            // An action logged against a session the store does not know is still accepted, and
            // answered as "orphan".
            return Answer(res, 200, orphan ? "<Response>orphan</Response>" : "<Response>OK</Response>");
        }
        if (action == "SM_RequestChat" || action == "SM_HasChatRequest" || action == "SM_GetChatMesgs"
            || action == "SM_SendChatMesg" || action == "SM_CloseChat")
            return ServeChat(action, req, res);
        if (action == "GlintGetIntraday")
            return ServeIntraday(req, res);
        if (action == "Glint")
            return ServeScore(req, res);
        if (action == "Glint2")
            return ServeRename(req, res);
        // Any other action, including none, is a client error.
        return Answer(res, 400, "400 Bad Request: unknown action\n");
    });

    server->Get("/GetData", [this](const httplib::Request& req, httplib::Response& res) {
        // A symbol that does not normalise answers 404 before any file lookup.
        const std::optional<std::string> symbol = NormaliseSymbol(req.get_param_value("s"));
        if (!symbol)
            return NotFound(res);
        // A stored history is served only when it really lies inside the data folder.
        const std::optional<fs::path> stored = ContainedFile(dataRoot, StoredHistoryPath(dataRoot, *symbol));
        std::error_code error;
        if (stored && fs::is_regular_file(*stored, error)) {
            std::ifstream in(*stored, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A stored file that could not be read falls through to the generated history below.
            if (!in.bad())
                return Answer(res, 200, text, "text/csv");
        }
        // Only the shipped lists' symbols get a made-up history: for any other text the client
        // must be told that there is no such stock.
        if (!knownSymbols.contains(*symbol))
            return NotFound(res);
        // Generated only for symbols of the shipped lists.
        Answer(res, 200, GenerateHistoryCsv(*symbol, LocalYesterday()), "text/csv");
    });

    server->Get("/stats", [this](const httplib::Request&, httplib::Response& res) {
        const auto counts = store.Count();
        if (!counts)
            return Answer(res, 500, "500 Internal Server Error\n");
        // Counted on the steady clock from the host's start, so wall-clock changes do not affect
        // it.
        const auto uptime
            = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        Answer(res, 200,
            Format("sessions %lld\nactions %lld\norphan_actions %lld\nuptime_seconds %lld\n",
                static_cast<long long>(counts->sessions), static_cast<long long>(counts->actions),
                static_cast<long long>(counts->orphanActions), static_cast<long long>(uptime.count())));
    });

    // A daily futures history: the data folder's own file when it has one, else generated for
    // every contract of the futures list that has daily dates.
    server->Get(
        R"(/data/futures/([^/]+)-daily\.txt)", [this](const httplib::Request& req, httplib::Response& res) {
            // The data folder's own file takes precedence over a generated history.
            const std::optional<fs::path> file = ResolveInside(dataRoot, req.path);
            std::error_code error;
            if (file && fs::is_regular_file(*file, error))
                return ServeFile(res, *file);
            const std::optional<FuturesContract> contract
                = FindContract(req.matches[1].str(), FuturesKind::Daily);
            // Both an unknown contract and a contract with no daily text produce empty text and a
            // 404.
            const std::string text = contract ? GenerateFuturesDailyText(*contract) : std::string();
            if (text.empty())
                return NotFound(res);
            SetListTime(res, FuturesListFile());
            Answer(res, 200, text);
        });

    // Lesson modules; their data and hint files are also asked for as "/modules/" (GET and HEAD).
    server->Get(R"(/[Mm]odules/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        // "/Modules/" and "/modules/" have the same length, so cutting that many characters works
        // for either spelling.
        const std::string rest = req.path.substr(std::string("/Modules/").size());
        ServeModuleFile(rest, res);
    });

    // Everything else is a file of the data folder (GET, and HEAD through the same route).
    // The database may sit inside the data folder; it is never served.
    server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<fs::path> file = ResolveInside(dataRoot, req.path);
        // Both a path that escapes the data folder and the database files answer 403; a missing
        // file is left to ServeFile's 404.
        if (!file || IsDatabaseFile(*file))
            return Answer(res, 403, "403 Forbidden\n");
        ServeFile(res, *file);
    });
}

} // namespace tickvane::server
