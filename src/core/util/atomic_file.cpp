/*
 * Replaces a file by writing a uniquely named sibling, syncing and closing it, then renaming it
 * over the target. Afterwards the containing folder is synced so that the rename also survives a
 * crash.
 */
#include "core/util/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tickvane {

namespace {

std::filesystem::path TemporaryName(const std::filesystem::path& file)
{
    // The process id keeps names apart between processes, and the atomic counter keeps them apart
    // between threads and successive calls within one process.
    static std::atomic<unsigned> counter { 0 };
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return temporary;
}

} // namespace

bool WriteFileAtomically(
    const std::filesystem::path& file, std::string_view text, const std::function<void()>& beforeRename)
{
    std::error_code error;
    const std::filesystem::path folder = file.parent_path();
    const std::filesystem::path temporary = TemporaryName(file);
    // O_EXCL makes the open fail instead of reusing a file that already has this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A write interrupted by a signal is retried; any other error, or a write of zero bytes,
        // ends the loop with written short, and that fails the check below.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // fsync runs only when every byte was written, but close runs either way, so the descriptor is
    // released on every path.
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    if (beforeRename)
        beforeRename();
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace tickvane
