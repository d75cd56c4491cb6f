/*
 * Downloads into a file through a sibling ".part" file, and runs such downloads, or in-memory
 * fetches, on one worker thread per DownloadJob. DownloadReplacing gives RunCurlRequest a sink
 * that decides on the first body block whether to keep the local file, drop a non-200 body or
 * start writing. It then judges completeness from the outcome and renames the partial file over
 * the target. A job's worker updates the progress, total and cancel atomics, and publishes its
 * results under the mutex before it wakes WaitUntilDone.
 */
#include "core/net/download_job.h"

#include "core/net/curl_transfer.h"
#include "core/net/http_client.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace tickvane {

namespace {

constexpr const char* DownloadAgent = "WebFunctionsClient";

std::filesystem::path PartialFile(const std::filesystem::path& target)
{
    std::filesystem::path partial = target;
    partial += ".part";
    return partial;
}

void Discard(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

int DownloadReplacing(const std::filesystem::path& target, const std::string& url, CheckChanged check,
    std::atomic<int32_t>* total, std::atomic<uint32_t>* progress, const std::atomic<uint32_t>* cancel,
    const TransferLimits& limits)
{
    struct stat local { };
    const bool exists = stat(target.c_str(), &local) == 0;
    const DateValue localTime = exists ? static_cast<DateValue>(local.st_mtime) : 0;
    const bool localUsable = exists && local.st_size >= 1;
    const std::filesystem::path partial = PartialFile(target);

    TransferControl control;
    control.progress = progress;
    control.cancel = cancel;
    control.limits = limits;

    std::FILE* output = nullptr;
    bool writeFailed = false;
    bool unchanged = false;
    int64_t written = 0;
    CurlOutcome headers;
    CurlRequest request;
    request.url = url.find("://") == std::string::npos ? "http://" + url : url;
    request.agent = DownloadAgent;
    request.cache = CurlRequest::Cache::Bypass;
    request.control = &control;
    // The sink's first call comes after RunCurlRequest has filled `headers`, so the decisions
    // below see the final reply's status and date.
    request.sink = [&](const char* bytes, size_t count) {
        if (!output) {
            if (total)
                total->store(headers.contentLength >= 0 && headers.contentLength <= INT32_MAX
                        ? static_cast<int32_t>(headers.contentLength)
                        : -1);
            if (check == CheckChanged::Yes && localUsable && headers.status == 200 && headers.lastModified != 0
                && headers.lastModified == localTime) {
                unchanged = true;
                return false;
            }
            // Only a 200 reply is worth keeping; the body of any other is not read.
            if (headers.status != 200)
                return false;
            output = std::fopen(partial.c_str(), "wb");
            if (!output) {
                writeFailed = true;
                return false;
            }
        }
        if (std::fwrite(bytes, 1, count, output) != count) {
            writeFailed = true;
            return false;
        }
        written += static_cast<int64_t>(count);
        return true;
    };
    const CurlOutcome outcome = RunCurlRequest(request, &headers);
    // Total is stored again for replies with no body block, whose headers never reached the sink.
    if (total && outcome.status != 0)
        total->store(outcome.contentLength >= 0 && outcome.contentLength <= INT32_MAX
                ? static_cast<int32_t>(outcome.contentLength)
                : -1);
    if (output && std::fclose(output) != 0)
        writeFailed = true;
    if (unchanged)
        return 200;

    int status = static_cast<int>(outcome.status);
    // Example: a Content-Length of 500 with 480 bytes written is not whole, so the status becomes
    // 0. An unknown length (-1) accepts any count, and a declared length of 0 is never whole.
    const bool whole = outcome.completed && !outcome.cancelled && !writeFailed
        && (outcome.contentLength < 0 || outcome.contentLength == written) && outcome.contentLength != 0;
    if (status == 200 && !whole)
        status = 0;
    if (outcome.cancelled || (outcome.status == 0))
        status = 0;
    if (status != 200) {
        Discard(partial);
        return status;
    }
    // This is reached only with an unknown length and no body bytes, since a declared 0 already
    // failed above. An empty target is then put in place.
    if (!output) {
        // A 200 reply without a single byte of body: nothing to put in place.
        std::FILE* empty = std::fopen(partial.c_str(), "wb");
        if (!empty || std::fclose(empty) != 0) {
            Discard(partial);
            return 0;
        }
    }
    if (outcome.lastModified != 0) {
        // The access time becomes now and the modification time the server's Last-Modified. That
        // is the time a later CheckChanged::Yes comparison reads back.
        const timespec times[2] = { { 0, UTIME_NOW }, { static_cast<time_t>(outcome.lastModified), 0 } };
        utimensat(AT_FDCWD, partial.c_str(), times, 0);
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        Discard(partial);
        return 0;
    }
    return 200;
}

std::shared_ptr<DownloadJob> DownloadJob::Start(Request request)
{
    if (request.localPath && request.localPath->has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(request.localPath->parent_path(), ignored);
    }
    std::shared_ptr<DownloadJob> job(new DownloadJob(std::move(request)));
    // The worker holds a raw pointer, not a shared_ptr, so it does not keep the job alive. The
    // destructor joins it before the job is freed.
    job->worker = std::thread([raw = job.get()] { raw->Run(); });
    return job;
}

DownloadJob::DownloadJob(Request request)
    : request(std::move(request))
{
}

DownloadJob::~DownloadJob()
{
    // Cancel is set first so the transfer ends at its next callback; otherwise join would wait for
    // the whole download.
    cancel.store(1);
    if (worker.joinable())
        worker.join();
}

void DownloadJob::Run()
{
    bool ok = false;
    std::string error;
    int code = 0;
    std::string fetched;
    if (request.localPath) {
        code = DownloadReplacing(
            *request.localPath, request.url, request.check, &total, &progress, &cancel, request.limits);
        ok = code == 200;
        // A cancelled download ends with no message. A 404 gets its own text, and any other
        // failure, 0 included, gets the general one.
        if (!ok && !cancel.load())
            error = code == 404 ? download_messages::NotFound : download_messages::Failed;
    } else {
        TransferControl control;
        control.progress = &progress;
        control.cancel = &cancel;
        control.limits = request.limits;
        int32_t length = -1;
        std::optional<std::string> reply = FetchUrl(request.url, &length, control);
        total.store(length);
        ok = reply && !reply->empty() && !cancel.load();
        if (ok)
            fetched = std::move(*reply);
        else if (!cancel.load())
            error = download_messages::Failed;
    }
    {
        // All results are stored under the mutex with done set last, so a waiter woken by `ended`
        // sees them complete and cannot miss the notification between its check and its wait.
        std::lock_guard guard(mutex);
        errorText = std::move(error);
        body = std::move(fetched);
        status.store(code);
        succeeded.store(ok && !cancel.load());
        done.store(true);
    }
    ended.notify_all();
}

std::string DownloadJob::ErrorText() const
{
    std::lock_guard guard(mutex);
    return errorText;
}

std::string DownloadJob::TakeBody()
{
    std::lock_guard guard(mutex);
    return std::move(body);
}

bool DownloadJob::WaitUntilDone(std::chrono::milliseconds bound)
{
    std::unique_lock guard(mutex);
    // The predicate covers spurious wake-ups and a done flag set before the wait began. The result
    // is false when bound runs out first.
    return ended.wait_for(guard, bound, [this] { return done.load(); });
}

} // namespace tickvane
