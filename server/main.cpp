// tickvane-server: the reference service host.

#include "server/service_host.h"

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// SIGINT and SIGTERM stop the server in an orderly way; the waiting happens on a thread of its
// own because stopping is not something a signal handler may do.
void StopOnSignals(tickvane::server::ServiceHost& host)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([&host, signals] {
        int received = 0;
        sigwait(&signals, &received);
        host.Stop();
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tickvane::server;
    const ParsedOptions parsed
        = ParseServerOptions(std::span<char* const>(argv + 1, static_cast<size_t>(argc - 1)));
    if (!parsed.options) {
        std::fprintf(parsed.help ? stdout : stderr, "%s%s", parsed.help ? "" : "tickvane-server: ",
            parsed.help ? parsed.message.c_str() : (parsed.message + "\n" + ServerUsage()).c_str());
        return parsed.help ? 0 : 2;
    }
    ServiceHost host(*parsed.options);
    StopOnSignals(host);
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
