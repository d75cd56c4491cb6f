#pragma once

#include "core/net/transfer_limits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tickvane {

namespace download_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* NotFound = "Unable to download file.  File not found.";
inline constexpr const char* Failed = "An error occurred while downloading the file.";
} // namespace download_messages

enum class CheckChanged { No, Yes };

// Downloads `url` into `target` through a temporary file beside it ("<name>.part"): a complete
// 200 reply, as long as its Content-Length said, replaces the target in one rename; anything
// else (an error status, a broken or short transfer, a cancel, a failed write) deletes the
// temporary file and leaves the target as it was. With CheckChanged::Yes a target that is not
// empty and has the server's Last-Modified time is kept without transferring and counts as 200.
// `total` receives the Content-Length as soon as the reply's headers are in (-1 without one),
// `progress` grows by every block. Returns the HTTP status, 0 when no complete reply came.
int DownloadReplacing(const std::filesystem::path& target, const std::string& url, CheckChanged check,
    std::atomic<int32_t>* total, std::atomic<uint32_t>* progress, const std::atomic<uint32_t>* cancel,
    const TransferLimits& limits = {});

// One download on a worker thread of its own, watched by the download dialog. The worker touches
// nothing but the job; the job going away cancels the transfer and waits for the worker, which
// ends at the transfer's next callback.
class DownloadJob {
public:
    struct Request {
        std::string url;
        std::optional<std::filesystem::path> localPath; // none: the body is kept in memory
        CheckChanged check = CheckChanged::No;
        TransferLimits limits;
    };

    // Creates the folders of the local path and starts the worker.
    static std::shared_ptr<DownloadJob> Start(Request request);
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // Bytes so far and the reply's Content-Length (-1 while unknown or without one).
    uint32_t Progress() const { return progress.load(); }
    int32_t Total() const { return total.load(); }
    bool Done() const { return done.load(); }
    // Valid once Done(): whether the file (or body) is complete, the message to show (empty for
    // success and for a cancelled download), the status of the transfer.
    bool Succeeded() const { return succeeded.load(); }
    std::string ErrorText() const;
    int Status() const { return status.load(); }
    // The body of a memory download, once Done().
    std::string TakeBody();

    // Asks the transfer to stop at once; the worker deletes its partial file and ends.
    void Cancel() { cancel.store(1); }
    bool Cancelled() const { return cancel.load() != 0; }
    // Waits, at most `bound`, for the worker to end; true when it has.
    bool WaitUntilDone(std::chrono::milliseconds bound);

private:
    explicit DownloadJob(Request request);
    void Run();

    const Request request;
    std::atomic<uint32_t> progress { 0 };
    std::atomic<int32_t> total { -1 };
    std::atomic<uint32_t> cancel { 0 };
    std::atomic<bool> done { false };
    std::atomic<bool> succeeded { false };
    std::atomic<int> status { 0 };
    mutable std::mutex mutex;
    std::condition_variable ended;
    std::string errorText;
    std::string body;
    std::thread worker;
};

} // namespace tickvane
