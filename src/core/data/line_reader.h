#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tickvane {

// Reads a text file line by line through one fixed buffer, so a file of any size costs the same
// memory. A line is at most MaxLineLength characters including its line end; the rest of a longer
// line is skipped, so a long line stays one (cut) line and never turns into several. A UTF-8
// byte-order mark at the start of the file is skipped.
class LineReader {
public:
    static constexpr size_t MaxLineLength = 511;

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // The next line with its line end ("\n" or "\r\n") when it fitted; false at the end of the
    // file or on a read error. The view is valid until the next call.
    bool Next(std::string_view& line);
    // Byte offset in the file where the line returned last began.
    int64_t LineOffset() const { return lineOffset; }
    // Continues reading at a byte offset, as from the start of a line.
    bool Seek(int64_t offset);
    // Size of the open file, -1 when unknown.
    int64_t FileSize() const;

private:
    bool Fill();

    int fd = -1;
    std::vector<char> buffer;
    bool SkipLongLine(std::string_view& line);
    // File offset of buffer[index]; the bytes from there to `end` are contiguous in the file.
    int64_t OffsetOf(size_t index) const { return endOffset - static_cast<int64_t>(end - index); }

    size_t begin = 0; // first unread byte in the buffer
    size_t end = 0; // one past the last valid byte
    int64_t endOffset = 0; // file offset of buffer[end]
    int64_t lineOffset = 0;
    bool atEnd = false;
};

} // namespace tickvane
