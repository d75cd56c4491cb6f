#pragma once

#include "core/net/http_client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tickvane {

struct Config;
class UiHost;

// Downloads `url` into `tempFile` and, on status 200 only, puts it in place of `listFile` (one
// rename, so readers see the old list or the new one, never half of either). Returns the HTTP
// status; any other outcome leaves `listFile` as it was and no temporary file behind (0 when the
// new file could not be put in place). Missing folders of the temporary file are created first.
// Refreshes run one at a time, so two requests for the same list never write one temporary file.
// When `accept` is given, a downloaded file it refuses is deleted and the old list kept (0).
using ListFileCheck = std::function<bool(const std::filesystem::path&)>;
int RefreshListFile(const std::filesystem::path& listFile, const std::filesystem::path& tempFile,
    std::string_view url, const TransferControl& control = {}, const ListFileCheck& accept = {});

// One list kept current from a service host.
struct ListRefreshJob {
    std::filesystem::path listFile;
    std::filesystem::path tempFile;
    std::string url;
    ListFileCheck accept; // optional: the new file must pass it before it replaces the old one
};

// "futureslist.txt" from the service host's "/data/futureslist.txt".
ListRefreshJob FuturesListJob(const Config& config, const std::filesystem::path& folder = ".");
// "Modules/Modules.txt" from the lesson host's "/Modules/Modules.lst".
ListRefreshJob ModuleListJob(const Config& config, const std::filesystem::path& folder = ".");

// Command 40058: a refreshed list is ready to be read again.
constexpr int32_t ListRefreshedCommand = 40058;

// Runs one refresh at a time on its own thread. Destroying it cancels a transfer under way and
// waits for the thread.
class ListRefresher {
public:
    explicit ListRefresher(UiHost& ui)
        : ui(ui)
    {
    }
    ~ListRefresher();
    ListRefresher(const ListRefresher&) = delete;
    ListRefresher& operator=(const ListRefresher&) = delete;

    // Starts the refresh (after the previous one has ended). When it succeeds, `onRefreshed` is
    // posted to the UI thread: the requesting window's command 40058.
    void Start(ListRefreshJob job, std::function<void()> onRefreshed = {});
    // Waits, at most `bound`, for the refresh to end; true when it has.
    bool Wait(std::chrono::milliseconds bound);
    // The status of the last refresh that ended, -1 before any.
    int LastStatus() const { return lastStatus.load(); }

    void SetTransferLimits(const TransferLimits& value) { limits = value; }

private:
    UiHost& ui;
    TransferLimits limits;
    std::atomic<uint32_t> cancel { 0 };
    std::atomic<int> lastStatus { -1 };
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    std::jthread worker;
};

} // namespace tickvane
