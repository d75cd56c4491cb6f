/*
 * Runs one libcurl easy transfer for a CurlRequest and reports it in a CurlOutcome. RunCurlRequest
 * keeps a Transfer on its stack and passes its address to three callbacks. OnHeader keeps the
 * Last-Modified text of each reply. OnBody copies status, Content-Length and Last-Modified into
 * the outcome on the first body block, then hands every block to the sink. OnProgress enforces
 * cancel and the stall limit. Each callback records why it stopped in flags on the shared outcome,
 * which may be the caller's own object, read while the transfer runs.
 */
#include "core/net/curl_transfer.h"

#include "core/net/http_date.h"

#include <chrono>
#include <curl/curl.h>
#include <strings.h>

namespace tickvane {

namespace {

using Clock = std::chrono::steady_clock;

void InitialiseOnce()
{
    // curl's global set-up is not safe to race, so it happens once before the first handle.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// Callback state that lives on RunCurlRequest's stack, so it is valid only while curl_easy_perform
// runs.
struct Transfer {
    const CurlRequest* request = nullptr;
    CURL* handle = nullptr;
    CurlOutcome* outcome = nullptr;
    std::string lastModifiedText;
    bool bodyStarted = false;
    Clock::time_point lastActivity = Clock::now();
    // -1 never equals a real byte count, so the first progress call always counts as activity.
    curl_off_t lastBytes = -1;

    bool Cancelled() const
    {
        const TransferControl* control = request->control;
        return control && control->cancel && control->cancel->load() == 1;
    }

    void ReadHeaders() const
    {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        outcome->status = status;
        curl_off_t length = -1;
        // libcurl reports -1 for an unknown size, and a failed query is treated the same way.
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        outcome->contentLength = length;
        outcome->lastModified = lastModifiedText.empty() ? 0 : ParseHttpDate(lastModifiedText);
    }
};

void KeepLastModified(Transfer* transfer, std::string_view line)
{
    // Every reply of a redirect chain starts over with its status line; only the last one's
    // Last-Modified counts.
    if (line.starts_with("HTTP/"))
        transfer->lastModifiedText.clear();
    constexpr std::string_view Name = "Last-Modified:";
    // The strict > skips a bare name with no value, and the name is compared without regard to
    // case, so "last-modified:  <date>\r\n" also matches and keeps only the trimmed date text.
    if (line.size() > Name.size() && strncasecmp(line.data(), Name.data(), Name.size()) == 0) {
        line.remove_prefix(Name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        transfer->lastModifiedText = std::string(line);
    }
}

// libcurl is C: an exception must not unwind through it. Whatever a callback throws (memory
// running out included) ends the transfer as a failure instead.
size_t OnHeader(char* bytes, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t total = size * count;
    try {
        KeepLastModified(transfer, std::string_view(bytes, total));
    } catch (...) {
        transfer->outcome->callbackFailed = true;
        // Returning anything other than total makes libcurl abort the transfer with a write error.
        return 0;
    }
    return total;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t total = size * count;
    try {
        if (!transfer->bodyStarted) {
            transfer->bodyStarted = true;
            // This runs on the first block, so the sink already finds the final reply's headers in
            // the caller's outcome when it is called.
            transfer->ReadHeaders();
        }
        if (transfer->request->sink && !transfer->request->sink(bytes, total)) {
            transfer->outcome->stoppedBySink = true;
            // CURL_WRITEFUNC_ERROR makes curl_easy_perform fail at once, so completed stays false.
            return CURL_WRITEFUNC_ERROR;
        }
    } catch (...) {
        transfer->outcome->callbackFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    const TransferControl* control = transfer->request->control;
    if (control && control->progress)
        control->progress->fetch_add(static_cast<uint32_t>(total));
    // Cancel is checked here as well as in OnProgress, so a cancel also takes effect on the next
    // block of a fast download.
    if (transfer->Cancelled()) {
        transfer->outcome->cancelled = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return total;
}

int OnProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(context);
    if (transfer->Cancelled()) {
        transfer->outcome->cancelled = true;
        return 1;
    }
    const auto now = Clock::now();
    curl_off_t connectedAt = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_CONNECT_TIME_T, &connectedAt);
    const curl_off_t bytes = downloaded + uploaded;
    // The stall clock runs only once connected (connecting has its own limit) and restarts
    // whenever a byte moves.
    if (connectedAt == 0 || bytes != transfer->lastBytes) {
        transfer->lastBytes = bytes;
        transfer->lastActivity = now;
        return 0;
    }
    const TransferControl* control = transfer->request->control;
    // Example: with a stall limit of 30 s, a connected transfer whose byte count stays the same
    // for 30 s after its last change is aborted, and any new byte resets lastActivity.
    const auto stall = control ? control->limits.stall : TransferLimits {}.stall;
    return now - transfer->lastActivity >= stall ? 1 : 0;
}

} // namespace

CurlOutcome RunCurlRequest(const CurlRequest& request, CurlOutcome* headersSoFar)
{
    InitialiseOnce();
    CurlOutcome local;
    // When the caller passes an outcome, the callbacks write into it, so the caller's sink can
    // read the headers. It is reset first so that nothing from an earlier use remains.
    CurlOutcome& outcome = headersSoFar ? *headersSoFar : local;
    outcome = CurlOutcome {};
    CURL* handle = curl_easy_init();
    // A failed init returns status 0 with completed false, which reads as no reply.
    if (!handle)
        return outcome;

    Transfer transfer;
    transfer.request = &request;
    transfer.handle = handle;
    transfer.outcome = &outcome;
    const TransferLimits limits = request.control ? request.control->limits : TransferLimits {};

    curl_slist* headers = nullptr;
    if (request.cache == CurlRequest::Cache::Bypass) {
        // There is no local cache to keep out of; what is left is asking proxies on the way not
        // to answer from theirs.
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.agent);
    // Timeouts then use no signals, which libcurl needs when it runs on several threads at once.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Without this the progress callback never runs, and neither cancel nor the stall limit is
    // checked.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (request.method == CurlRequest::Method::Head)
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);

    const CURLcode result = curl_easy_perform(handle);
    // Replies without a body never reach the body callback; their headers are read here.
    if (!transfer.bodyStarted)
        transfer.ReadHeaders();
    outcome.completed = result == CURLE_OK;
    // This covers an abort by a callback that did not mark the outcome, such as the stall check,
    // when the cancel flag is set by the time perform returns.
    if (!outcome.cancelled && result == CURLE_ABORTED_BY_CALLBACK && transfer.Cancelled())
        outcome.cancelled = true;

    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
    return outcome;
}

} // namespace tickvane
