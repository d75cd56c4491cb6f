/*
 * Gives path-taking readers their input through an anonymous memfd, which they open through its
 * /proc/self/fd path.
 */
#include "fuzz_input.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace tickvane::fuzz {

MemoryFile::MemoryFile()
    : fd(memfd_create("fuzz-input", 0))
{
    if (fd < 0)
        std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
}

MemoryFile::~MemoryFile()
{
    close(fd);
}

bool MemoryFile::Fill(const uint8_t* data, size_t size)
{
    // Truncating first drops the bytes of a longer earlier input.
    if (ftruncate(fd, 0) != 0)
        return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace tickvane::fuzz
