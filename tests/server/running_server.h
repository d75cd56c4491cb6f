#pragma once

#include "core/data/futures_list.h"
#include "core/util/data_folder.h"
#include "server/service_host.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace tickvane::test {

// A reference server on a free port of 127.0.0.1, serving a fresh data folder, with its
// database beside it. Requests are logged to a file the test can read.
class RunningServer {
public:
    // `adjust`, when given, changes the options (limits, threads) before the server opens.
    explicit RunningServer(
        const std::filesystem::path& folder, const std::function<void(server::ServerOptions&)>& adjust = {})
        : folder(folder)
    {
        server::ServerOptions options;
        options.port = 0;
        options.dataFolder = folder / "data";
        options.database = folder / "service.db";
        options.threads = 8;
        if (adjust)
            adjust(options);
        log = std::fopen((folder / "requests.log").c_str(), "a");
        host = std::make_unique<server::ServiceHost>(options, log);
        std::string message;
        opened = host->Open(message);
        EXPECT_TRUE(opened) << message;
        if (opened)
            thread = std::thread([this] { host->Run(); });
    }
    ~RunningServer()
    {
        Stop();
        host.reset();
        if (log)
            std::fclose(log);
    }

    // Stops the server and waits for Run to return.
    void Stop()
    {
        host->Stop();
        if (thread.joinable())
            thread.join();
    }

    int Port() const { return host->Port(); }
    std::filesystem::path LogFile() const { return folder / "requests.log"; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(host->Port()); }
    std::string Url(std::string_view path) const
    {
        return "http://" + HostAndPort() + "/" + std::string(path);
    }
    std::filesystem::path Data() const { return folder / "data"; }
    std::filesystem::path Database() const { return folder / "service.db"; }

    bool opened = false;

private:
    std::filesystem::path folder;
    std::FILE* log = nullptr;
    std::unique_ptr<server::ServiceHost> host;
    std::thread thread;
};

// A reply to a request for a path that tries to leave the served folder: refused or not found,
// and never with the contents of `secret` in it.
inline void ExpectRefused(const std::string& reply, const std::string& path, const std::string& secret = "secret")
{
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 403 ") || reply.starts_with("HTTP/1.1 400 ")
        || reply.starts_with("HTTP/1.1 404 "))
        << path << ": " << reply.substr(0, 30);
    EXPECT_EQ(reply.find(secret), std::string::npos) << path;
}

// The futures list a new server's data folder is seeded from.
inline std::filesystem::path ShippedFuturesList()
{
    return ResourceDataPath() / FuturesList::FileName;
}

// Rows of a query on the database, columns joined by "|".
inline std::vector<std::string> QueryRows(const std::filesystem::path& database, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0)
                    row += "|";
                const unsigned char* text = sqlite3_column_text(statement, column);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace tickvane::test
