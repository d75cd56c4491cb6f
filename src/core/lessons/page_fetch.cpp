/*
 * Carries out one fetch job and keeps the shared record of fetches under way. RunFetch may first
 * ask for the address's Last-Modified and, if the copy looks stale, go on to Download. Download
 * writes to a per-job scratch file and renames it over the cache file. PendingFetches guards its
 * list with one mutex, so the browser and the fetch threads can add, look up and remove requests.
 */
#include "core/lessons/page_fetch.h"

#include "core/net/http_client.h"

#include <algorithm>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tickvane {

namespace {

// Scratch files of different jobs never share a name, even for the same cache file.
std::atomic<uint32_t> scratchCounter { 0 };

std::filesystem::path ScratchName(const std::filesystem::path& file)
{
    std::filesystem::path scratch = file;
    // The process id and a counter give names such as "page.txt.part4711-3", which differ across
    // processes and across jobs.
    scratch += ".part" + std::to_string(getpid()) + "-" + std::to_string(++scratchCounter);
    return scratch;
}

DateValue ModificationTime(const std::filesystem::path& file)
{
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return 0;
    return static_cast<DateValue>(info.st_mtime);
}

int Download(const FetchJob& job, const std::atomic<uint32_t>* cancel, const TransferLimits& limits)
{
    std::error_code error;
    std::filesystem::create_directories(job.cacheFile.parent_path(), error);
    const std::filesystem::path scratch = ScratchName(job.cacheFile);
    TransferControl control;
    control.cancel = cancel;
    control.limits = limits;
    int status = DownloadToFile(scratch, job.address, nullptr, control);
    if (status == 200) {
        // Only a complete 200 reply replaces the cache file. If the rename fails, the scratch file
        // is removed and the status becomes 0, as if no reply came.
        std::filesystem::rename(scratch, job.cacheFile, error);
        if (error) {
            std::filesystem::remove(scratch, error);
            status = 0;
        }
    }
    return status;
}

} // namespace

FetchOutcome RunFetch(const FetchJob& job, const std::atomic<uint32_t>* cancel, const TransferLimits& limits)
{
    FetchMode mode = job.mode;
    if (mode == FetchMode::Check) {
        DateValue lastModified = 0;
        const int status = QueryHead(job.address, &lastModified, limits);
        // A missing cache file has modification time 0, so any nonzero Last-Modified differs from
        // it and triggers a download. A failed HEAD, or one without the header, ends as Current
        // with its status.
        if (status != 200 || lastModified == 0 || lastModified == ModificationTime(job.cacheFile))
            return { FetchEnded::Current, status };
        // A refetchAs of Check counts as Page.
        mode = job.refetchAs == FetchMode::File ? FetchMode::File : FetchMode::Page;
    }
    const int status = Download(job, cancel, limits);
    return { mode == FetchMode::File ? FetchEnded::File : FetchEnded::Page, status };
}

PendingFetches::Start PendingFetches::Add(std::string_view address)
{
    std::lock_guard lock(mutex);
    // The search is linear. A second Add of the same address returns the first request's number
    // with started set to false.
    for (const auto& [pendingAddress, request] : pending) {
        if (pendingAddress == address)
            return { request, false };
    }
    // Numbers run from 1 and wrap before they could turn negative.
    counter = counter == INT32_MAX ? 1 : counter + 1;
    pending.emplace_back(std::string(address), counter);
    return { counter, true };
}

std::optional<std::string> PendingFetches::Remove(int request)
{
    std::lock_guard lock(mutex);
    const auto found = std::find_if(
        pending.begin(), pending.end(), [request](const auto& entry) { return entry.second == request; });
    if (found == pending.end())
        return std::nullopt;
    std::string address = std::move(found->first);
    pending.erase(found);
    return address;
}

std::optional<int> PendingFetches::RequestFor(std::string_view address) const
{
    std::lock_guard lock(mutex);
    for (const auto& [pendingAddress, request] : pending) {
        if (pendingAddress == address)
            return request;
    }
    return std::nullopt;
}

size_t PendingFetches::Count() const
{
    std::lock_guard lock(mutex);
    return pending.size();
}

} // namespace tickvane
