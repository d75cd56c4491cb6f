#pragma once

#include "core/net/transfer_limits.h"
#include "core/util/dates.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

// The ordinary HTTP transport (libcurl; proxies from the usual environment variables). Every
// operation blocks; call them from worker threads, several at once if need be.

// Optional companions of a transfer. `progress` grows by every block read, for another thread to
// show; storing 1 in `cancel` from another thread abandons the transfer.
struct TransferControl {
    std::atomic<uint32_t>* progress = nullptr;
    const std::atomic<uint32_t>* cancel = nullptr;
    TransferLimits limits;
};

// Without a Content-Length a fetched body is cut at this many bytes.
constexpr int32_t MaxUnsizedBody = 800'000;

// GETs the URL ("http://" is added when it has no scheme) and returns the body whatever the
// status; redirects are followed. `length` receives the Content-Length, or -1 without one.
// nullopt when no reply came, the reply declared a Content-Length of 0, the body broke off
// before its declared length, or the transfer was cancelled. URLs longer than
// MaxLibraryUrlLength go over the raw transport instead.
std::optional<std::string> FetchUrl(
    std::string_view url, int32_t* length = nullptr, const TransferControl& control = {});

// Downloads the URL into `file` and returns the HTTP status, 0 when no complete reply came.
// Only a complete 200 reply leaves the file (with the server's Last-Modified as its time);
// every other outcome, cancelling included, deletes it. `size` receives the Content-Length or -1.
int DownloadToFile(const std::filesystem::path& file, std::string_view url, int32_t* size = nullptr,
    const TransferControl& control = {});

// Like DownloadToFile, but answers 200 without transferring when the local file is not empty and
// its modification time equals the server's Last-Modified. When no reply comes the local file
// is left alone; a reply that is not a complete 200 deletes it.
int DownloadIfChanged(const std::filesystem::path& file, std::string_view url, int32_t* size = nullptr,
    const TransferControl& control = {});

// Sends a HEAD request and returns its status (0 on any failure); `lastModified` receives the
// reply's Last-Modified (0 without one).
int QueryHead(std::string_view url, DateValue* lastModified = nullptr, const TransferLimits& limits = {});

} // namespace tickvane
