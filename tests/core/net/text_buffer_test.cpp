#include "core/net/text_buffer.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

    TEST(TextBuffer, GrowsByItsStepAndStaysTerminated)
    {
        TextBuffer buffer(4, 10);
        buffer.Append("abc"); // 3 + NUL fills the 4 bytes exactly
        EXPECT_EQ(buffer.Capacity(), 4u);
        buffer.AppendChar('d'); // no room for the NUL any more: one step
        EXPECT_EQ(buffer.Capacity(), 14u);
        EXPECT_STREQ(buffer.Data(), "abcd");
        const std::string run(25, 'x'); // needs 30 bytes: two more steps at once
        buffer.AppendBytes(run.data(), run.size());
        EXPECT_EQ(buffer.Capacity(), 34u);
        EXPECT_EQ(buffer.Length(), 29u);
        EXPECT_EQ(buffer.Data()[29], '\0');
    }

    TEST(TextBuffer, KeepsEmbeddedZeroBytes)
    {
        TextBuffer buffer;
        buffer.AppendBytes("a\0b", 3);
        EXPECT_EQ(buffer.View(), std::string_view("a\0b", 3));
    }

    TEST(TextBuffer, FormattedTextIsCutAtTheScratchSize)
    {
        TextBuffer buffer;
        buffer.AppendFormat("%d-%s", 7, "x");
        EXPECT_STREQ(buffer.Data(), "7-x");
        const std::string huge(TextBuffer::FormatScratchSize + 10, 'y');
        buffer.AppendFormat("%s", huge.c_str());
        EXPECT_EQ(buffer.Length(), 3 + TextBuffer::FormatScratchSize - 1);
    }

} // namespace
} // namespace tickvane
