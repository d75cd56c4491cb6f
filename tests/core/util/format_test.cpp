/*
 * Checks that Format fills printf-style format texts, including literal %% and empty arguments,
 * and that results longer than any fixed buffer come back whole.
 */
#include "core/util/format.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

TEST(Format, UsesTheSystemsFormatTextsAsTheyStand)
{
    EXPECT_EQ(Format("%.2f%%", 12.345), "12.35%");
    EXPECT_EQ(Format("%d trading days left", 17), "17 trading days left");
    EXPECT_EQ(Format("%s-%s.decisions", "Anonymous", "IBM"), "Anonymous-IBM.decisions");
    // An empty string argument gives an empty result.
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(Format, HandlesTextsLongerThanAnyFixedBuffer)
{
    const std::string longWord(100000, 'x');
    const std::string text = Format("<%s>", longWord.c_str());
    // The size is exactly 100000 + 2, so nothing was cut off.
    ASSERT_EQ(text.size(), longWord.size() + 2);
    EXPECT_EQ(text.front(), '<');
    EXPECT_EQ(text.back(), '>');
}

} // namespace
} // namespace tickvane
