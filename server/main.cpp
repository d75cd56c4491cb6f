// tickvane-server: the reference service host; "tickvane-server import SYMBOL FILE" stores a
// daily history for it to serve.

#include "server/history_import.h"
#include "server/service_host.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// SIGINT and SIGTERM stop the server in an orderly way; the waiting happens on a thread of its
// own because stopping is not something a signal handler may do. The thread is joined before the
// host goes away (a stop still running must not outlive it): Finish wakes it when no signal came.
class SignalStopper {
public:
    explicit SignalStopper(tickvane::server::ServiceHost& host)
    {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        thread = std::thread([&host, signals] {
            int received = 0;
            sigwait(&signals, &received);
            host.Stop();
        });
    }
    ~SignalStopper()
    {
        pthread_kill(thread.native_handle(), SIGTERM);
        thread.join();
    }
    SignalStopper(const SignalStopper&) = delete;
    SignalStopper& operator=(const SignalStopper&) = delete;

private:
    std::thread thread;
};

// tickvane-server import SYMBOL FILE [--data DIR]
int RunImport(std::span<char* const> args)
{
    using namespace tickvane::server;
    std::vector<std::string> words;
    std::filesystem::path data = ServerOptions().dataFolder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "--data" && i + 1 < args.size()) {
            data = args[++i];
        } else if (word.starts_with("--")) {
            words.clear();
            break;
        } else {
            words.emplace_back(word);
        }
    }
    if (words.size() != 2 || data.empty()) {
        std::fprintf(stderr, "tickvane-server: usage: tickvane-server import SYMBOL FILE [--data DIR]\n");
        return 2;
    }
    const ImportResult result = ImportHistory(data, words[0], words[1]);
    std::fprintf(stdout, "%s\n", ImportResultJson(result, words[0]).c_str());
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tickvane::server;
    if (argc >= 2 && std::string_view(argv[1]) == "import")
        return RunImport(std::span<char* const>(argv + 2, static_cast<size_t>(argc - 2)));
    const ParsedOptions parsed
        = ParseServerOptions(std::span<char* const>(argv + 1, static_cast<size_t>(argc - 1)));
    if (!parsed.options) {
        std::fprintf(parsed.help ? stdout : stderr, "%s%s", parsed.help ? "" : "tickvane-server: ",
            parsed.help ? parsed.message.c_str() : (parsed.message + "\n" + ServerUsage()).c_str());
        return parsed.help ? 0 : 2;
    }
    ServiceHost host(*parsed.options);
    const SignalStopper stopper(host);
    std::string message;
    if (!host.Open(message)) {
        std::fprintf(stderr, "tickvane-server: %s\n", message.c_str());
        return 1;
    }
    std::fprintf(stdout, "tickvane-server listening on %s:%d, data %s, database %s\n",
        parsed.options->host.c_str(), host.Port(), parsed.options->dataFolder.c_str(),
        parsed.options->database.c_str());
    std::fflush(stdout);
    return host.Run() ? 0 : 1;
}
