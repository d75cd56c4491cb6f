/*
 * Checks the binary raw price file format. Each bar is a 24-byte little-endian record of time,
 * open, high, low, close and volume; note that high comes before low, unlike PriceBar's field
 * order. The stored time is shifted by a time-zone difference that reading adds back. WriteRawFile
 * and ReadRawFile must round-trip bars exactly. ReadRawFile ignores a trailing partial record and
 * tells a file it cannot open apart from one too short to hold a record.
 */
#include "core/data/raw_file.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(RawFile, RecordsAreLittleEndianWithHighBeforeLow)
{
    ScopedEnv zone("TZ", "America/New_York"); // standard offset 5 hours west
    TempDir dir;
    const auto file = dir / "one.raw";
    ASSERT_TRUE(WriteRawFile(file, { PriceBar { 1331000000, 1.5f, 1.25f, 2.5f, 2.0f, 300 } }));
    const std::string bytes = TempDir::Read(file);
    // One bar gives exactly one 24-byte record, with no header.
    ASSERT_EQ(bytes.size(), 24u);
    // Builds a 32-bit value from four bytes, starting at the highest-addressed byte, which is how
    // a little-endian word is read.
    auto word = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return value;
    };
    // Reinterprets the word's bits as a float through memcpy, so the check compares exact stored
    // values.
    auto real = [&](size_t at) {
        const uint32_t bits = word(at);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    };
    // Reading adds 5 h − 4 h, so the file holds the time one hour earlier.
    EXPECT_EQ(word(0), 1331000000u - 3600u);
    EXPECT_EQ(real(4), 1.5f); // open
    EXPECT_EQ(real(8), 2.5f); // high
    EXPECT_EQ(real(12), 1.25f); // low
    EXPECT_EQ(real(16), 2.0f); // close
    EXPECT_EQ(word(20), 300u);
}

TEST(RawFile, ReadsBackWhatItWroteAndIgnoresATrailingPart)
{
    TempDir dir;
    std::vector<PriceBar> bars;
    for (int i = 0; i < 10000; ++i)
        bars.push_back(PriceBar { 1331000000 + i * 60, 1.0f + i, 0.5f, 2.0f + i, 1.5f, i - 5 });
    const auto file = dir / "many.raw";
    ASSERT_TRUE(WriteRawFile(file, bars));
    RawReadResult read = ReadRawFile(file);
    ASSERT_EQ(read.status, RawReadStatus::Ok);
    EXPECT_EQ(read.bars, bars);

    // Three whole records plus 23 bytes: the partial fourth record is dropped and the read still
    // succeeds.
    std::filesystem::resize_file(file, 24 * 3 + 23);
    read = ReadRawFile(file);
    ASSERT_EQ(read.status, RawReadStatus::Ok);
    EXPECT_EQ(read.bars, std::vector<PriceBar>(bars.begin(), bars.begin() + 3));
}

TEST(RawFile, TellsMissingFromEmpty)
{
    TempDir dir;
    // A missing file and a directory both fail to open. A 23-byte file opens but holds no complete
    // record, so it reports NoData.
    EXPECT_EQ(ReadRawFile(dir / "missing.raw").status, RawReadStatus::CannotOpen);
    EXPECT_EQ(ReadRawFile(dir.Path()).status, RawReadStatus::CannotOpen);
    EXPECT_EQ(ReadRawFile(dir.Write("short.raw", std::string(23, 'x'))).status, RawReadStatus::NoData);
    // Writing fails when the target folder does not exist, even for an empty bar list.
    EXPECT_FALSE(WriteRawFile(dir / "no" / "such" / "folder.raw", {}));
}

} // namespace
} // namespace tickvane
