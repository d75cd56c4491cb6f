#include "core/data/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tickvane {
namespace {

constexpr size_t BufferSize = 1 << 20;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

LineReader::~LineReader()
{
    Close();
}

bool LineReader::Open(const std::filesystem::path& path)
{
    Close();
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        Close();
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    buffer.resize(BufferSize);
    return Seek(0);
}

void LineReader::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int64_t LineReader::FileSize() const
{
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return -1;
    return info.st_size;
}

bool LineReader::Seek(int64_t offset)
{
    if (fd < 0 || ::lseek(fd, offset, SEEK_SET) < 0)
        return false;
    begin = end = 0;
    endOffset = offset;
    atEnd = false;
    if (offset == 0) {
        Fill();
        if (std::string_view(buffer.data(), end).starts_with(ByteOrderMark))
            begin = ByteOrderMark.size();
    }
    return true;
}

// Moves the unread bytes to the front and reads once more behind them. False when nothing came.
bool LineReader::Fill()
{
    if (atEnd)
        return false;
    if (begin > 0) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + end, buffer.size() - end);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            atEnd = true;
            return false;
        }
        end += static_cast<size_t>(got);
        endOffset += got;
        return true;
    }
}

bool LineReader::Next(std::string_view& line)
{
    if (fd < 0)
        return false;
    for (;;) {
        const size_t available = end - begin;
        const char* start = buffer.data() + begin;
        if (const void* lf = std::memchr(start, '\n', std::min(available, MaxLineLength))) {
            const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - start) + 1;
            lineOffset = OffsetOf(begin);
            line = std::string_view(start, length);
            begin += length;
            return true;
        }
        if (available >= MaxLineLength)
            return SkipLongLine(line);
        if (!Fill()) {
            if (end == begin)
                return false;
            // The last line of a file that does not end with a line end.
            lineOffset = OffsetOf(begin);
            line = std::string_view(buffer.data() + begin, end - begin);
            begin = end;
            return true;
        }
    }
}

// The line at `begin` has no line end within MaxLineLength characters: its first part becomes the
// line and everything up to its line end is read and thrown away, however long it is.
bool LineReader::SkipLongLine(std::string_view& line)
{
    lineOffset = OffsetOf(begin);
    std::memmove(buffer.data(), buffer.data() + begin, end - begin);
    end -= begin;
    begin = 0;
    size_t scanFrom = MaxLineLength;
    for (;;) {
        if (const void* lf = std::memchr(buffer.data() + scanFrom, '\n', end - scanFrom)) {
            line = std::string_view(buffer.data(), MaxLineLength);
            begin = static_cast<size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
            return true;
        }
        // Drop what was scanned; the bytes read next follow on in the file.
        end = MaxLineLength;
        scanFrom = MaxLineLength;
        ssize_t got;
        do
            got = ::read(fd, buffer.data() + end, buffer.size() - end);
        while (got < 0 && errno == EINTR);
        if (got <= 0) {
            atEnd = true;
            line = std::string_view(buffer.data(), MaxLineLength);
            begin = end;
            return true;
        }
        end += static_cast<size_t>(got);
        endOffset += got;
    }
}

} // namespace tickvane
