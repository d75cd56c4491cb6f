/*
 * Implements the blocking fetch, download and HEAD operations on top of RunCurlRequest. FetchUrl
 * gathers the body in memory under the Content-Length, MaxUnsizedBody and maxBody limits. The
 * download functions write through an OutputFile that remembers any failed write, and
 * FinishDownload keeps or deletes the file based on the outcome. FetchUrl and DownloadIfChanged
 * pass a CurlOutcome to RunCurlRequest, so their sinks can read the final reply's headers before
 * the first block is stored.
 */
#include "core/net/http_client.h"

#include "core/net/curl_transfer.h"
#include "core/net/raw_http.h"
#include "core/net/url_parts.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace tickvane {

namespace {

constexpr const char* FetchAgent = "Mozilla/4.0 (compatible)";
constexpr const char* DownloadAgent = "WebFunctionsClient";

void SetModificationTime(const std::filesystem::path& file, DateValue moment)
{
    const timespec times[2] = { { 0, UTIME_NOW }, { static_cast<time_t>(moment), 0 } };
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

void RemoveFile(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// A file being written by a transfer; remembers whether a write failed.
class OutputFile {
public:
    ~OutputFile() { Close(); }

    bool Open(const std::filesystem::path& path)
    {
        file = std::fopen(path.c_str(), "wb");
        return file != nullptr;
    }
    bool IsOpen() const { return file != nullptr; }
    bool Write(const char* bytes, size_t count)
    {
        // A failure sticks: once a write fails, every later Write also returns false.
        if (!file || std::fwrite(bytes, 1, count, file) != count)
            failed = true;
        return !failed;
    }
    // False when any write, the final flush or the close failed.
    bool Close()
    {
        // Closing twice is harmless because the pointer is cleared, and the destructor relies on
        // that.
        if (file && std::fclose(file) != 0)
            failed = true;
        file = nullptr;
        return !failed;
    }

private:
    std::FILE* file = nullptr;
    bool failed = false;
};

// Ends a download into `file`: reports the size, closes the file and keeps it only after a
// complete 200 reply (status 0 for a cancelled or broken transfer, a Content-Length of 0 or a
// failed write), giving it the server's Last-Modified unless it has that time already.
int FinishDownload(const std::filesystem::path& file, OutputFile& output, const CurlOutcome& outcome,
    int32_t* size, DateValue timeBefore)
{
    if (size && outcome.status != 0)
        *size = outcome.contentLength >= 0
            ? static_cast<int32_t>(std::min<int64_t>(outcome.contentLength, INT32_MAX))
            : -1;
    int status = static_cast<int>(outcome.status);
    if (outcome.cancelled || outcome.contentLength == 0 || !outcome.completed)
        status = 0;
    if (!output.Close())
        status = 0;
    if (status == 200) {
        // This is skipped when the file already has that time. DownloadToFile passes 0, so it
        // always sets the time when the server gave one.
        if (outcome.lastModified != 0 && outcome.lastModified != timeBefore)
            SetModificationTime(file, outcome.lastModified);
    } else {
        RemoveFile(file);
    }
    return status;
}

} // namespace

std::optional<std::string> FetchUrl(std::string_view url, int32_t* length, const TransferControl& control)
{
    if (url.size() > MaxLibraryUrlLength)
        return FetchUrlRaw(url, length, 80, control.limits);

    std::string body;
    CurlOutcome headers;
    bool cut = false;
    bool tooLarge = false;
    const size_t maxBody = control.limits.maxBody;
    CurlRequest request;
    request.url = NormaliseUrl(url);
    request.agent = FetchAgent;
    request.control = &control;
    // The declared length only says where the body ends; the body grows as bytes arrive and a
    // reply that is (or says it is) larger than the limit fails.
    request.sink = [&](const char* bytes, size_t count) {
        const int64_t declared = headers.contentLength;
        // A declared size above maxBody fails on the first block, before anything is stored.
        if (declared > 0 && static_cast<uint64_t>(declared) > maxBody) {
            tooLarge = true;
            return false;
        }
        const size_t limit
            = declared > 0 ? static_cast<size_t>(declared) : static_cast<size_t>(MaxUnsizedBody);
        if (body.size() + count > limit) {
            cut = true;
            return false;
        }
        if (body.size() + count > maxBody) {
            tooLarge = true;
            return false;
        }
        body.append(bytes, count);
        return true;
    };
    const CurlOutcome outcome = RunCurlRequest(request, &headers);
    if (outcome.status == 0 || outcome.cancelled || outcome.contentLength == 0 || outcome.callbackFailed
        || tooLarge)
        return std::nullopt;
    // A body that broke off (reset, stall, shorter than its Content-Length) is not handed on as
    // if it were whole; one cut at the size limit is.
    if (!outcome.completed && !cut)
        return std::nullopt;
    if (length)
        *length = outcome.contentLength > 0
            ? static_cast<int32_t>(std::min<int64_t>(outcome.contentLength, INT32_MAX))
            : -1;
    return body;
}

int DownloadToFile(
    const std::filesystem::path& file, std::string_view url, int32_t* size, const TransferControl& control)
{
    OutputFile output;
    // Opening empties any existing file before anything is sent, so the old content is gone
    // whatever happens next.
    if (!output.Open(file))
        return 0;
    if (url.size() > MaxLibraryUrlLength) {
        output.Close();
        RemoveFile(file);
        return 0;
    }

    CurlRequest request;
    request.url = NormaliseUrl(url);
    request.agent = DownloadAgent;
    request.cache = CurlRequest::Cache::Bypass;
    request.control = &control;
    request.sink = [&](const char* bytes, size_t count) { return output.Write(bytes, count); };
    return FinishDownload(file, output, RunCurlRequest(request), size, 0);
}

int DownloadIfChanged(
    const std::filesystem::path& file, std::string_view url, int32_t* size, const TransferControl& control)
{
    struct stat local { };
    const bool exists = stat(file.c_str(), &local) == 0;
    const DateValue localTime = exists ? static_cast<DateValue>(local.st_mtime) : 0;
    const int64_t localSize = exists ? static_cast<int64_t>(local.st_size) : 0;
    if (url.size() > MaxLibraryUrlLength)
        return 0;

    OutputFile output;
    CurlOutcome headers;
    bool current = false;
    bool openFailed = false;
    const auto isCurrent
        = [&] { return headers.lastModified != 0 && headers.lastModified == localTime && localSize >= 1; };
    CurlRequest request;
    request.url = NormaliseUrl(url);
    request.agent = DownloadAgent;
    request.cache = CurlRequest::Cache::Bypass;
    request.control = &control;
    request.sink = [&](const char* bytes, size_t count) {
        if (!output.IsOpen()) {
            // The decision is made on the first block, before the file is opened, so a current
            // local copy is not emptied.
            if (isCurrent()) {
                current = true;
                return false;
            }
            if (!output.Open(file)) {
                openFailed = true;
                return false;
            }
        }
        return output.Write(bytes, count);
    };
    const CurlOutcome outcome = RunCurlRequest(request, &headers);
    if (outcome.status == 0)
        return 0; // no reply: the local copy stays as it was
    // The second test covers replies with no body, which never call the sink and are judged on
    // their headers alone.
    if (current || (!output.IsOpen() && !openFailed && isCurrent()))
        return 200;
    if (openFailed)
        return 0;
    // A bodiless reply that is not current still opens the file, which empties it. FinishDownload
    // then keeps it empty on a 200 or deletes it.
    if (!output.IsOpen() && !output.Open(file))
        return 0;
    // Passing localTime keeps FinishDownload from rewriting a time that already matches.
    return FinishDownload(file, output, outcome, size, localTime);
}

int QueryHead(std::string_view url, DateValue* lastModified, const TransferLimits& limits)
{
    if (lastModified)
        *lastModified = 0;
    if (url.size() > MaxLibraryUrlLength)
        return 0;
    const std::optional<UrlParts> parts = SplitLibraryUrl(NormaliseUrl(url));
    if (!parts)
        return 0;
    TransferControl control;
    control.limits = limits;
    CurlRequest request;
    request.url = (parts->secure ? "https://" : "http://") + parts->host + ":" + std::to_string(parts->port)
        + (parts->path.empty() ? "/" : parts->path);
    request.agent = DownloadAgent;
    request.method = CurlRequest::Method::Head;
    request.cache = CurlRequest::Cache::Bypass;
    request.control = &control;
    const CurlOutcome outcome = RunCurlRequest(request);
    // lastModified stays 0 unless the HEAD request completed.
    if (!outcome.completed)
        return 0;
    if (lastModified)
        *lastModified = outcome.lastModified;
    return static_cast<int>(outcome.status);
}

} // namespace tickvane
