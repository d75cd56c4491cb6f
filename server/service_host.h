#pragma once

#include "core/data/futures_list.h"
#include "server/chat_store.h"
#include "server/key_guard.h"
#include "server/score_store.h"
#include "server/server_options.h"
#include "server/service_store.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace tickvane::server {

class HttpServer;

// The reference service host: the usage-log actions, the high-score exchange and one-minute
// futures data under /tc, daily histories under /GetData (imported ones, and made-up ones for the
// symbols of the shipped stock lists; any other symbol is not found), daily futures histories
// under /data/futures, the lesson modules under /Modules/ (the data folder's own copy of a file
// first, then the shipped modules), the files of its data folder (the futures list among them,
// seeded from the shipped one), and /stats for operators.
class ServiceHost {
public:
    // Page of every "not found" answer; clients look for its "404 Not Found".
    static constexpr const char* NotFoundPage
        = "<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1>"
          "<p>The requested URL was not found on this server.</p></body></html>\n";

    explicit ServiceHost(ServerOptions options, std::FILE* log = stdout);
    ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    // Creates the data folder, opens the database and binds the address; false with a message
    // when any of that fails. Port 0 binds a free port, which Port() then tells.
    bool Open(std::string& message);
    int Port() const { return port; }
    // Serves until Stop(); call after a successful Open.
    bool Run();
    // Ends Run from any thread, also when Run has not got going yet.
    void Stop();

private:
    void Route();
    std::filesystem::path FuturesListFile() const;
    void SeedFuturesList();
    std::optional<FuturesContract> FindContract(const std::string& code, FuturesKind kind) const;
    void LoadKnownSymbols();
    void ServeIntraday(const httplib::Request& req, httplib::Response& res) const;
    // The high-score exchange: "Glint" stores a score and answers the list, "Glint2" renames one.
    void ServeScore(const httplib::Request& req, httplib::Response& res);
    void ServeRename(const httplib::Request& req, httplib::Response& res);
    // The live-help chat of the program: SM_RequestChat, SM_HasChatRequest, SM_GetChatMesgs,
    // SM_SendChatMesg and SM_CloseChat.
    void ServeChat(const std::string& action, const httplib::Request& req, httplib::Response& res);
    std::optional<ChatStore::Chat> KeyedChat(const httplib::Request& req, httplib::Response& res);
    // A chat key from the system's cryptographic source: 1 to 2^31 - 1; nullopt when it failed.
    static std::optional<int32_t> NewChatKey();
    void ServeModuleFile(const std::string& rest, httplib::Response& res) const;
    // The database and its companion files: never served, wherever they sit.
    bool IsDatabaseFile(const std::filesystem::path& file) const;
    void LogRequest(const std::string& method, const std::string& target, int status, size_t bytes,
        const std::string& address);

    ServerOptions options;
    std::FILE* log;
    std::mutex logMutex;
    std::unique_ptr<HttpServer> server;
    ServiceStore store;
    ScoreStore scores;
    ChatStore chats;
    KeyGuard keyGuard;
    std::filesystem::path dataRoot;
    std::filesystem::path modulesRoot; // canonical; empty when there are no modules to serve
    int port = 0;
    std::filesystem::path databaseFile;
    // The symbols of the shipped stock lists: the histories it makes up. Read once at Open.
    std::unordered_set<std::string> knownSymbols;
    std::atomic<bool> stopRequested { false };
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace tickvane::server
