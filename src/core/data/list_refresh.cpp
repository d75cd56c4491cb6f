/*
 * Keeps downloaded list files current. RefreshListFile downloads to a temporary file, optionally
 * checks it, and renames it over the list. ListRefresher runs that on its own thread, records the
 * status and posts the caller's callback to the UI thread on success. Its Start and Wait share
 * `running`, guarded by `mutex` and signalled through `ended`.
 */
#include "core/data/list_refresh.h"

#include "core/platform/ui_host.h"
#include "core/util/config.h"

namespace tickvane {

namespace {

namespace fs = std::filesystem;

// A single function-local lock for the whole process, so refreshes of different lists also wait
// for one another.
std::mutex& RefreshMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

int RefreshListFile(
    const fs::path& listFile, const fs::path& tempFile, std::string_view url, const TransferControl& control, const ListFileCheck& accept)
{
    std::lock_guard serialise(RefreshMutex());
    std::error_code error;
    // A failure to create the folders is not checked here; the download that follows then fails
    // and returns its own status.
    if (tempFile.has_parent_path())
        fs::create_directories(tempFile.parent_path(), error);
    // DownloadToFile keeps the file only after a complete 200 reply.
    const int status = DownloadToFile(tempFile, url, nullptr, control);
    if (status != 200)
        return status;
    if (accept && !accept(tempFile)) {
        fs::remove(tempFile, error);
        return 0;
    }
    // The error code is reused, so it holds only the rename's outcome at this point.
    fs::rename(tempFile, listFile, error);
    if (error) {
        fs::remove(tempFile, error);
        return 0;
    }
    return status;
}

ListRefreshJob FuturesListJob(const Config& config, const fs::path& folder)
{
    return { folder / "futureslist.txt", folder / "_futureslist.txt",
        "http://" + config.serviceHost + "/data/futureslist.txt", {} };
}

ListRefreshJob ModuleListJob(const Config& config, const fs::path& folder)
{
    return { folder / "Modules" / "Modules.txt", folder / "Modules" / "_Modules.txt",
        "http://" + config.secureHost + "/Modules/Modules.lst", {} };
}

// Raising `cancel` lets the transfer, which holds a pointer to it, give up early, so the join does
// not wait out a whole download.
ListRefresher::~ListRefresher()
{
    if (worker.joinable()) {
        cancel.store(1);
        worker.join();
    }
}

void ListRefresher::Start(ListRefreshJob job, std::function<void()> onRefreshed)
{
    // A second Start blocks here until the earlier refresh has ended.
    if (worker.joinable())
        worker.join();
    cancel.store(0);
    {
        // Set before the thread exists, so a Wait called right after Start cannot see the refresh
        // as already over.
        std::lock_guard guard(mutex);
        running = true;
    }
    worker = std::jthread([this, job = std::move(job), onRefreshed = std::move(onRefreshed)] {
        const TransferControl control { nullptr, &cancel, limits };
        const int status = RefreshListFile(job.listFile, job.tempFile, job.url, control, job.accept);
        // Stored before `running` is cleared, so once Wait returns true, LastStatus already holds
        // this refresh's status.
        lastStatus.store(status);
        if (status == 200 && onRefreshed)
            ui.Post(onRefreshed);
        {
            std::lock_guard guard(mutex);
            running = false;
        }
        ended.notify_all();
    });
}

bool ListRefresher::Wait(std::chrono::milliseconds bound)
{
    std::unique_lock guard(mutex);
    // The predicate makes Wait return true at once when no refresh is under way, and it guards
    // against spurious wake-ups.
    return ended.wait_for(guard, bound, [this] { return !running; });
}

} // namespace tickvane
