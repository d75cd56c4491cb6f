/*
 * Checks LineReader, which hands out one line at a time as a string_view with its line end still
 * attached. It also skips a leading byte-order mark, cuts lines to LineReader::MaxLineLength and
 * can return to a line by the offset it reported. AllLines copies each view into a std::string at
 * once, so the results do not depend on the reader's buffer after later calls to Next.
 */
#include "core/data/line_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane {
namespace {

using test::TempDir;

std::vector<std::string> AllLines(const std::filesystem::path& file)
{
    LineReader reader;
    EXPECT_TRUE(reader.Open(file));
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    return lines;
}

TEST(LineReader, GivesEveryLineWithItsLineEnd)
{
    TempDir dir;
    const auto file = dir.Write("a.txt", "one\r\ntwo\n\nlast without end");
    // The final line without an end comes back as is, and a CRLF end is not folded to LF.
    EXPECT_EQ(AllLines(file), (std::vector<std::string> { "one\r\n", "two\n", "\n", "last without end" }));
}

TEST(LineReader, SkipsAByteOrderMarkAtTheStartOnly)
{
    TempDir dir;
    const auto file = dir.Write("a.txt", "\xEF\xBB\xBFhead\n\xEF\xBB\xBFrow\n");
    // The three BOM bytes are dropped only before the first line; the same bytes at the start of
    // the second line are kept.
    EXPECT_EQ(AllLines(file), (std::vector<std::string> { "head\n", "\xEF\xBB\xBFrow\n" }));
}

TEST(LineReader, ALongLineStaysOneCutLine)
{
    TempDir dir;
    const std::string longLine = std::string(600, 'x');
    // exact is MaxLineLength bytes including its newline and passes through whole. The 600-byte
    // line comes back as MaxLineLength bytes with no line end, and its tail does not become a line
    // of its own, as the count of four lines shows.
    const std::string exact = std::string(LineReader::MaxLineLength - 1, 'y') + "\n";
    const auto file = dir.Write("a.txt", "a\n" + longLine + "\n" + exact + "b\n");
    const auto lines = AllLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], std::string(LineReader::MaxLineLength, 'x'));
    EXPECT_EQ(lines[2], exact);
    EXPECT_EQ(lines[3], "b\n");
}

TEST(LineReader, ATenMegabyteLineCostsOneLine)
{
    TempDir dir;
    const std::string huge(10 * 1024 * 1024, 'z');
    // The final 10 MiB run has no line end either and is still cut to the same length.
    const auto file = dir.Write("a.txt", "head\n" + huge + "\nafter\n" + huge);
    const auto lines = AllLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "head\n");
    EXPECT_EQ(lines[1], std::string(LineReader::MaxLineLength, 'z'));
    EXPECT_EQ(lines[2], "after\n");
    EXPECT_EQ(lines[3], std::string(LineReader::MaxLineLength, 'z'));
}

TEST(LineReader, OffsetsLeadBackToTheirLines)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "row " + std::to_string(i) + (i % 1000 == 0 ? std::string(700, '-') : std::string()) + "\n";
    const auto file = dir.Write("a.txt", text);
    LineReader reader;
    ASSERT_TRUE(reader.Open(file));
    std::vector<std::pair<int64_t, std::string>> seen;
    std::string_view line;
    for (int i = 0; reader.Next(line); ++i) {
        if (i % 9973 == 0 || i == 50001)
            seen.emplace_back(reader.LineOffset(), std::string(line.substr(0, 12)));
    }
    ASSERT_GT(seen.size(), 10u);
    for (const auto& [offset, start] : seen) {
        // The reader has already run to the end of the file; seeking to each recorded offset must
        // still give the same line start and report the same offset again.
        ASSERT_TRUE(reader.Seek(offset));
        ASSERT_TRUE(reader.Next(line));
        EXPECT_EQ(line.substr(0, 12), start);
        EXPECT_EQ(reader.LineOffset(), offset);
    }
}

TEST(LineReader, RefusesMissingFilesAndFolders)
{
    TempDir dir;
    LineReader reader;
    EXPECT_FALSE(reader.Open(dir / "missing.txt"));
    EXPECT_FALSE(reader.Open(dir.Path()));
    std::string_view line;
    // A failed Open leaves the reader with nothing to read.
    EXPECT_FALSE(reader.Next(line));
}

} // namespace
} // namespace tickvane
