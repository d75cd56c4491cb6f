// Runs the tickvane-server program itself: flags, start-up line, an answer, orderly stop.

#include "core/net/raw_http.h"
#include "server/server_options.h"
#include "support/run_process.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Outcome of Spawn. A pid of -1 means the pipe or the fork failed; the test checks for that before
// using the pipe.
struct Child {
    pid_t pid = -1;
    int output = -1; // read end of its standard output
};

// Starts the server program with `args` after its path. Its standard output and standard error
// both go into one pipe, so the start-up line and any error text arrive on a single descriptor.
Child Spawn(const std::vector<std::string>& args)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // Both streams share the write end, so a banner written to either one reaches ReadUntil.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        // The child only writes, so it closes its copy of the read end.
        close(pipeEnds[0]);
        // execv takes non-const char pointers but does not change the strings, so casting away
        // const on the program path and the argument strings is enough.
        std::vector<char*> argv { const_cast<char*>(TICKVANE_SERVER_PROGRAM) };
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit leaves without running the parent's exit handlers in
        // this copied process, and 127 is the usual exit status for a program that could not be
        // started.
        _exit(127);
    }
    // The parent must drop its write end. Otherwise the pipe never reports end-of-file, and
    // ReadUntil could not stop early when the child dies.
    close(pipeEnds[1]);
    return { pid, pipeEnds[0] };
}

// Reads the child's output until `marker` appears or the time is up.
std::string ReadUntil(int fd, std::string_view marker, std::chrono::milliseconds limit)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Searching the whole accumulated text finds a marker that was split across two reads.
    while (text.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd entry { fd, POLLIN, 0 };
        // Polling in 50 ms slices lets the deadline be checked again even when nothing arrives.
        if (poll(&entry, 1, 50) <= 0)
            continue;
        char block[512];
        const ssize_t got = read(fd, block, sizeof block);
        // End-of-file (the child closed its output or exited) or a read error ends the wait early,
        // returning whatever text has come so far.
        if (got <= 0)
            break;
        text.append(block, static_cast<size_t>(got));
    }
    return text;
}

// Waits (bounded) for the child to end; its exit status, or -1.
int WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes this check return at once, so the loop can keep to its deadline.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(10ms);
    }
    // On timeout the child is killed and then reaped, so no process is left running after the
    // test.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(ServerProgram, StartsAnswersAndStopsOnTerm)
{
    TempDir dir;
    // Port 0 has the system pick a free port, which the server then reports in its start-up line.
    Child child
        = Spawn({ "--port", "0", "--data", (dir / "data").string(), "--db", (dir / "s.db").string() });
    ASSERT_GT(child.pid, 0);
    // The test waits for the text that follows the address in the banner, so that by then the port
    // digits have fully arrived.
    const std::string banner = ReadUntil(child.output, ", data ", 60s);
    const size_t at = banner.find("listening on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << banner;
    const int port = std::atoi(banner.c_str() + at + std::strlen("listening on 127.0.0.1:"));
    ASSERT_GT(port, 0);
    const auto reply = FetchUrlRaw("http://127.0.0.1:" + std::to_string(port)
            + "/tc?action=SM_StartSession&login=&product=Tickvane&version=1&valid=1",
        nullptr, 80, { 10s, 30s });
    // A fresh database hands out session number 1 to the first StartSession.
    EXPECT_EQ(reply, "<Response>1</Response>");
    kill(child.pid, SIGTERM);
    // Exit status 0 means the program stopped in an orderly way after SIGTERM rather than dying of
    // the signal.
    EXPECT_EQ(WaitExit(child.pid, 60s), 0);
    close(child.output);
}

TEST(ServerProgram, RefusesABadFlagAndAnAddressInUse)
{
    // A port that is not a number ends the program with status 2 and names the bad value.
    const auto badFlag = test::RunProcess({ TICKVANE_SERVER_PROGRAM, "--port", "http" }, {}, 60s);
    EXPECT_EQ(badFlag.status, 2);
    EXPECT_NE(badFlag.err.find("bad port: http"), std::string::npos) << badFlag.err;

    TempDir dir;
    // The scripted server holds the port, so the program cannot bind to it and must exit with
    // status 1.
    test::ScriptedServer occupant([](auto&) {});
    const auto inUse
        = test::RunProcess({ TICKVANE_SERVER_PROGRAM, "--port", std::to_string(occupant.Port()), "--data",
                               (dir / "data").string(), "--db", (dir / "s.db").string() },
            {}, 60s);
    EXPECT_EQ(inUse.status, 1);
    EXPECT_NE(inUse.err.find("cannot listen on 127.0.0.1:"), std::string::npos) << inUse.err;
}

// `name` becomes the test-name suffix; `ok` says whether parsing should produce options.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
};

class ServerOptionsCases : public testing::TestWithParam<OptionsCase> { };

TEST_P(ServerOptionsCases, Parse)
{
    // Only the flags are passed, with no program name in front of them.
    std::vector<char*> argv;
    for (const auto& arg : GetParam().args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    const auto parsed = server::ParseServerOptions(argv);
    // The parser's message is printed only when the expectation fails.
    EXPECT_EQ(parsed.options.has_value(), GetParam().ok) << parsed.message;
}

// The boundary cases show what the parser accepts. "--max-body 0" is accepted, while a thread
// count or per-address limit of 0 is refused, as is a request-line limit of 10 (1000 is accepted).
// "--help" also yields no options.
INSTANTIATE_TEST_SUITE_P(Args, ServerOptionsCases,
    testing::Values(OptionsCase { "None", {}, true },
        OptionsCase { "All",
            { "--host", "::1", "--port", "9000", "--data", "d", "--db", "x.db", "--threads", "4", "--quiet" },
            true },
        OptionsCase { "PortTooBig", { "--port", "70000" }, false },
        OptionsCase { "PortNegative", { "--port", "-1" }, false },
        OptionsCase { "MissingValue", { "--data" }, false },
        OptionsCase { "Unknown", { "--verbose" }, false },
        OptionsCase { "EmptyData", { "--data", "" }, false },
        OptionsCase { "NoThreads", { "--threads", "0" }, false },
        OptionsCase { "Limits",
            { "--max-request-line", "1000", "--max-header-count", "10", "--max-header-bytes", "2000",
                "--max-body", "0", "--request-timeout", "500", "--max-per-address", "2" },
            true },
        OptionsCase { "RequestLineTooShort", { "--max-request-line", "10" }, false },
        OptionsCase { "TimeNotANumber", { "--request-timeout", "5s" }, false },
        OptionsCase { "NoConnections", { "--max-per-address", "0" }, false },
        OptionsCase { "Help", { "--help" }, false }),
    [](const auto& info) { return info.param.name; });

TEST(ServerOptionsDefaults, AreTheDocumentedOnes)
{
    // With no flags at all, parsing succeeds and every field keeps its default.
    const auto parsed = server::ParseServerOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->port, 8470);
    EXPECT_EQ(parsed.options->limits.maxRequestLine, 65'536u);
    EXPECT_EQ(parsed.options->limits.maxHeaderCount, 100u);
    EXPECT_EQ(parsed.options->limits.maxBody, 1'048'576u);
    EXPECT_EQ(parsed.options->limits.requestTimeout, std::chrono::milliseconds(10'000));
}

TEST(ServerOptionsLimits, ReachTheirFields)
{
    // Each limit gets its own distinct value (7 header fields here, not 10), so a flag stored into
    // the wrong field makes a check fail.
    std::vector<std::string> args { "--max-request-line", "1000", "--max-header-bytes", "2000", "--max-body",
        "0", "--request-timeout", "500", "--max-per-address", "2", "--max-header-count", "7" };
    std::vector<char*> argv;
    // `args` is not const, so data() yields the char* that argv needs without a cast.
    for (auto& arg : args)
        argv.push_back(arg.data());
    const auto parsed = server::ParseServerOptions(argv);
    ASSERT_TRUE(parsed.options) << parsed.message;
    const server::HttpLimits& limits = parsed.options->limits;
    EXPECT_EQ(limits.maxRequestLine, 1'000u);
    EXPECT_EQ(limits.maxHeaderBytes, 2'000u);
    EXPECT_EQ(limits.maxBody, 0u);
    EXPECT_EQ(limits.requestTimeout, std::chrono::milliseconds(500));
    EXPECT_EQ(limits.maxConnectionsPerAddress, 2u);
    EXPECT_EQ(limits.maxHeaderCount, 7u);
}

} // namespace
} // namespace tickvane
