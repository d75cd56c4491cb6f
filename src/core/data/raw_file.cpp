/*
 * Reads and writes .raw bar files as fixed 24-byte little-endian records, assembling bytes by hand
 * so that the host's byte order does not matter. Both directions pass at most 4096 records at a
 * time through one reused buffer. Both also apply RawTimeShift: writing subtracts it from each bar
 * time, and reading adds it back. ReadRawFile takes its record count from the file size.
 */
#include "core/data/raw_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace tickvane {
namespace {

// Lets FilePtr close the file on every early return.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

uint32_t ReadLittle32(const unsigned char* p)
{
    // Byte 0 is the lowest. The bytes 01 02 00 00 read as 0x0201, which is 513.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

void WriteLittle32(unsigned char* p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

float FloatAt(const unsigned char* p)
{
    // The bits are reinterpreted as they are; the integer value is not converted to a float.
    return std::bit_cast<float>(ReadLittle32(p));
}

void PutFloat(unsigned char* p, float value)
{
    WriteLittle32(p, std::bit_cast<uint32_t>(value));
}

constexpr size_t RecordsPerChunk = 4096;

} // namespace

RawRecord EncodeRawRecord(const PriceBar& bar, int32_t shift)
{
    RawRecord record {};
    // Unsigned arithmetic wraps modulo 2^32. Time 1000 with shift -14400 is stored as 15400, and
    // reading adds the shift back to get 1000.
    WriteLittle32(record.data(), static_cast<uint32_t>(bar.time) - static_cast<uint32_t>(shift));
    PutFloat(record.data() + 4, bar.open);
    PutFloat(record.data() + 8, bar.high);
    PutFloat(record.data() + 12, bar.low);
    PutFloat(record.data() + 16, bar.close);
    // Volume is kept as its raw 32 bits, so a negative volume comes back unchanged.
    WriteLittle32(record.data() + 20, static_cast<uint32_t>(bar.volume));
    return record;
}

int32_t RawTimeShift()
{
    // tzset refreshes the POSIX `timezone` (seconds west of UTC) from the environment. A UTC
    // computer gets -14400; a computer 5 hours west gets 18000 - 14400 = 3600.
    tzset();
    return static_cast<int32_t>(timezone) - 14400;
}

RawReadResult ReadRawFile(const std::filesystem::path& path)
{
    RawReadResult result;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    struct stat info { };
    // A missing file, a failed fstat or a directory leaves the default status CannotOpen.
    if (!file || ::fstat(::fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))
        return result;
    // The count rounds down: 50 bytes give 2 records and 2 ignored bytes. A file under 24 bytes is
    // NoData.
    const size_t count = static_cast<size_t>(info.st_size) / RawRecordSize;
    if (count == 0) {
        result.status = RawReadStatus::NoData;
        return result;
    }
    const int32_t shift = RawTimeShift();
    result.bars.reserve(count);
    std::vector<unsigned char> chunk(RecordsPerChunk * RawRecordSize);
    while (result.bars.size() < count) {
        // The last chunk is the remainder: 10,000 records are read as 4096, 4096 and 1808.
        const size_t wanted = std::min(RecordsPerChunk, count - result.bars.size());
        const size_t got = std::fread(chunk.data(), RawRecordSize, wanted, file.get());
        for (size_t i = 0; i < got; ++i) {
            const unsigned char* record = chunk.data() + i * RawRecordSize;
            PriceBar bar;
            bar.time = static_cast<int32_t>(ReadLittle32(record) + static_cast<uint32_t>(shift));
            bar.open = FloatAt(record + 4);
            bar.high = FloatAt(record + 8);
            bar.low = FloatAt(record + 12);
            bar.close = FloatAt(record + 16);
            bar.volume = static_cast<int32_t>(ReadLittle32(record + 20));
            result.bars.push_back(bar);
        }
        // The file shrank while being read: keep what came.
        if (got < wanted)
            break;
    }
    // Checked again because a file that shrank may have yielded no records at all.
    result.status = result.bars.empty() ? RawReadStatus::NoData : RawReadStatus::Ok;
    return result;
}

bool WriteRawFile(const std::filesystem::path& path, const std::vector<PriceBar>& bars)
{
    // "wb" empties an existing file first. An empty bar list leaves an empty file and returns
    // true.
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    const int32_t shift = RawTimeShift();
    std::vector<unsigned char> chunk(RecordsPerChunk * RawRecordSize);
    for (size_t done = 0; done < bars.size();) {
        const size_t n = std::min(RecordsPerChunk, bars.size() - done);
        for (size_t i = 0; i < n; ++i) {
            const RawRecord record = EncodeRawRecord(bars[done + i], shift);
            std::copy(
                record.begin(), record.end(), chunk.begin() + static_cast<std::ptrdiff_t>(i * RawRecordSize));
        }
        // On a short write the file is closed by FilePtr and keeps whatever was already written.
        if (std::fwrite(chunk.data(), RawRecordSize, n, file.get()) != n)
            return false;
        done += n;
    }
    // Releasing first lets fclose's result be checked, and buffered data that fails to flush shows
    // up here.
    return std::fclose(file.release()) == 0;
}

} // namespace tickvane
