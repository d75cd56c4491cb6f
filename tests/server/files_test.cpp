/*
 * Checks the server's file serving from its data folder. The fixture writes files with a fixed
 * modification time. Tests reach them through the client helpers FetchUrl, QueryHead,
 * DownloadToFile and DownloadIfChanged, and through RawGet when the raw status line and headers
 * matter. Together they cover lengths, Last-Modified times, not-found answers, refusal of paths
 * that leave the folder, and that the server's database file is never served.
 */
#include "core/net/http_client.h"
#include "core/net/http_date.h"
#include "core/net/raw_http.h"
#include "running_server.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::RunningServer;
using test::TempDir;

// Set as each file's modification time, so headers and downloaded copies can be compared with a
// known value.
constexpr DateValue FileTime = 1'200'000'000;

class ServerFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The server opens when the member is built; SetUp stops before writing into a server that
        // failed.
        ASSERT_TRUE(server.opened);
        Put("data/futureslist.txt", "ES|E-mini S&P\nNQ|E-mini Nasdaq\n");
        Put("Modules/Modules.lst", "Lesson one\n");
    }
    void Put(const std::string& name, const std::string& text)
    {
        const auto file = server.Data() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // Both access and modification times are set after writing, since the write itself would
        // update them.
        const timespec times[2] = { { FileTime, 0 }, { FileTime, 0 } };
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    std::string Raw(const std::string& path)
    {
        // The reply text including the status line and headers, or empty on failure.
        return RawGet(server.Url(path), 80, { 10s, 30s }).value_or("");
    }

    TempDir dir;
    RunningServer server { dir.Path() };
    TransferControl control { nullptr, nullptr, { 10s, 30s } };
};

TEST_F(ServerFiles, ServesAFileWithLengthAndTime)
{
    int32_t length = 0;
    EXPECT_EQ(
        FetchUrl(server.Url("data/futureslist.txt"), &length, control), "ES|E-mini S&P\nNQ|E-mini Nasdaq\n");
    // 14 bytes for the first line and 17 for the second make 31.
    EXPECT_EQ(length, 31);
    const std::string raw = Raw("data/futureslist.txt");
    EXPECT_NE(raw.find("Content-Length: 31\r\n"), std::string::npos);
    EXPECT_NE(raw.find("Last-Modified: " + FormatHttpDate(FileTime) + "\r\n"), std::string::npos);
}

TEST_F(ServerFiles, AnswersHeadWithTheFileTime)
{
    DateValue modified = 0;
    EXPECT_EQ(QueryHead(server.Url("Modules/Modules.lst"), &modified, control.limits), 200);
    EXPECT_EQ(modified, FileTime);
    EXPECT_EQ(QueryHead(server.Url("Modules/none.lst"), &modified, control.limits), 404);
}

TEST_F(ServerFiles, DownloadsAndThenKeepsACurrentCopy)
{
    const auto local = dir / "futureslist.txt";
    EXPECT_EQ(DownloadToFile(local, server.Url("data/futureslist.txt"), nullptr, control), 200);
    EXPECT_EQ(TempDir::Read(local), "ES|E-mini S&P\nNQ|E-mini Nasdaq\n");
    struct stat info { };
    ASSERT_EQ(stat(local.c_str(), &info), 0);
    // The downloaded copy takes the server's modification time.
    EXPECT_EQ(info.st_mtime, FileTime);

    // Same time, different bytes: a second transfer would restore the server's copy.
    {
        std::ofstream(local, std::ios::binary) << "edited";
        const timespec times[2] = { { FileTime, 0 }, { FileTime, 0 } };
        utimensat(AT_FDCWD, local.c_str(), times, 0);
    }
    EXPECT_EQ(DownloadIfChanged(local, server.Url("data/futureslist.txt"), nullptr, control), 200);
    // The copy was left alone, so DownloadIfChanged decides by time, not by content.
    EXPECT_EQ(TempDir::Read(local), "edited");

    Put("data/futureslist.txt", "CL|Crude\n");
    // One day newer; Put has just reset the time to FileTime, so it must be set again afterwards.
    const timespec newer[2] = { { FileTime + 86'400, 0 }, { FileTime + 86'400, 0 } };
    utimensat(AT_FDCWD, (server.Data() / "data/futureslist.txt").c_str(), newer, 0);
    EXPECT_EQ(DownloadIfChanged(local, server.Url("data/futureslist.txt"), nullptr, control), 200);
    EXPECT_EQ(TempDir::Read(local), "CL|Crude\n");
}

TEST_F(ServerFiles, AMissingFileIsTheNotFoundPage)
{
    const auto body = FetchUrl(server.Url("data/futures/XX-daily.txt"), nullptr, control);
    ASSERT_TRUE(body);
    // FetchUrl returns the body of the not-found page rather than nothing.
    EXPECT_NE(body->find("404 Not Found"), std::string::npos);
    const auto local = dir / "XX-daily.txt";
    EXPECT_EQ(DownloadToFile(local, server.Url("data/futures/XX-daily.txt"), nullptr, control), 404);
    // A 404 leaves no local file behind.
    EXPECT_FALSE(std::filesystem::exists(local));
    // A folder is not a file.
    EXPECT_TRUE(Raw("data").starts_with("HTTP/1.1 404 "));
}

TEST_F(ServerFiles, RefusesPathsThatLeaveTheDataFolder)
{
    dir.Write("outside.txt", "secret");
    // A link inside the data folder that points at its parent; following it would leave the
    // folder.
    std::filesystem::create_directory_symlink(dir.Path(), server.Data() / "link");
    // Plain "..", percent-encoded dots in either case, an encoded slash, the link, and a
    // backslash.
    for (const char* path : { "../outside.txt", "data/../../outside.txt", "%2e%2e/outside.txt",
             "data/%2E%2E/%2e%2e/outside.txt", "..%2foutside.txt", "link/outside.txt", "..\\outside.txt" }) {
        test::ExpectRefused(Raw(path), path);
    }
}

TEST_F(ServerFiles, NeverServesItsDatabase)
{
    struct Case {
        const char* database; // inside the data folder
        std::vector<const char*> refused;
    };
    // "-wal" is SQLite's write-ahead log file that sits beside a database.
    const Case cases[] = {
        { "inside.db", { "inside.db", "inside.db-wal" } },
        // The lesson route reads the data folder's own "Modules" first.
        { "Modules/inside.db", { "Modules/inside.db", "modules/inside.db", "Modules/inside.db-wal" } },
    };
    for (const Case& c : cases) {
        TempDir other;
        server::ServerOptions options;
        // Port 0 lets the system choose a free port, which host.Port() then reports.
        options.port = 0;
        options.dataFolder = other.Path();
        options.database = other / c.database;
        options.logRequests = false;
        std::filesystem::create_directories(options.database.parent_path());
        server::ServiceHost host(options, nullptr);
        std::string message;
        ASSERT_TRUE(host.Open(message)) << message;
        // Opening created the database file, so the refusal is tested against a real file.
        ASSERT_TRUE(std::filesystem::is_regular_file(options.database)) << c.database;
        std::thread runner([&] { host.Run(); });
        const std::string base = "http://127.0.0.1:" + std::to_string(host.Port()) + "/";
        for (const char* path : c.refused) {
            const std::string reply = RawGet(base + path, 80, { 10s, 30s }).value_or("");
            // Either refusal will do, since a "-wal" file may not exist; the header check below
            // proves no database bytes were sent.
            EXPECT_TRUE(reply.starts_with("HTTP/1.1 403 ") || reply.starts_with("HTTP/1.1 404 "))
                << path << ": " << reply.substr(0, 30);
            EXPECT_EQ(reply.find("SQLite format"), std::string::npos) << path;
        }
        // The database file itself must be refused outright with 403, not merely reported missing.
        EXPECT_TRUE(RawGet(base + c.refused[0], 80, { 10s, 30s }).value_or("").starts_with("HTTP/1.1 403 "))
            << c.refused[0];
        // Stop comes before join so that Run returns.
        host.Stop();
        runner.join();
    }
}

} // namespace
} // namespace tickvane
