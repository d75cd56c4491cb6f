#pragma once

#include "core/net/transfer_limits.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// What the browser's fetch threads do: bring a page or a picture into the local cache, or check
// whether the cached copy is still current. Each job runs on a thread of its own.

// The results a fetch thread reports to the browser, by number.
enum class FetchEnded : int {
    Page = 100, // a page fetch ended
    File = 101, // a picture or file fetch ended
    Current = 102, // a freshness check found the copy current, or failed
};

enum class FetchMode { Page, File, Check };

struct FetchJob {
    FetchMode mode = FetchMode::Page;
    std::string address;
    std::filesystem::path cacheFile;
    // When checking: what the copy is, Page or File, if it turns out stale.
    FetchMode refetchAs = FetchMode::Page;
};

struct FetchOutcome {
    FetchEnded ended = FetchEnded::Page;
    int status = 0; // the HTTP status, 0 when no reply came
};

// Runs one job to its end. A download goes to a scratch name beside the cache file and replaces
// it only when complete with status 200, so a failed refresh never costs the copy already held.
// A check asks for the address's Last-Modified and downloads again when it differs from the
// cache file's modification time; otherwise it reports Current with 200, or the failing status.
// Storing 1 in `cancel` abandons a transfer (the browser does when it closes).
FetchOutcome RunFetch(const FetchJob& job, const std::atomic<uint32_t>* cancel = nullptr,
    const TransferLimits& limits = {});

// The fetches under way, by address, each with its request number. Shared by the browser and
// its fetch threads; every member may be called from any thread.
class PendingFetches {
public:
    struct Start {
        int request = 0;
        bool started = false; // false: the address was already pending under `request`
    };
    // Registers a fetch of `address`, unless one is already pending; either way the number of the
    // request that will bring it.
    Start Add(std::string_view address);
    // Forgets a request once its result arrived; the address it was for, if it was pending.
    std::optional<std::string> Remove(int request);
    std::optional<int> RequestFor(std::string_view address) const;
    size_t Count() const;

private:
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, int>> pending;
    int counter = 0;
};

} // namespace tickvane
