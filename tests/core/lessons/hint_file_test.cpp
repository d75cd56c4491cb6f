/*
 * Checks ReadHintFile, which reads lines of a date (with an optional time), a tab and a text into
 * hints sorted by time. It skips comment and blank lines and records the line numbers of malformed
 * ones. HintsBetween selects the hints revealed by a replay step from one bar time to the next.
 * LoadHintFile reads a file from disk and gives nothing when the file is missing or over the size
 * limit.
 */
#include "core/lessons/hint_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

TEST(HintFile, ReadsDatedHintsInDateOrder)
{
    const HintFile file = ReadHintFile("\xEF\xBB\xBF# Hints for the trend lesson\r\n"
                                       "\n"
                                       "2015-03-10\tThe low held <b>above</b> the last one.\r\n"
                                       "2015-03-02 10:30\tThe first hour sets the range.\n"
                                       "2015-03-10\tA second note on the same day.\n"
                                       "no date here\tIgnored\n"
                                       "2015-03-11\t   \n"
                                       "2015-03-12 without a tab\n");
    ASSERT_EQ(file.hints.size(), 3u);
    EXPECT_EQ(file.hints[0].when, ParseDateTime("2015-03-02 10:30"));
    EXPECT_EQ(file.hints[0].text, "The first hour sets the range.");
    EXPECT_EQ(file.hints[1].when, ParseDate("2015-03-10"));
    EXPECT_EQ(file.hints[1].text, "The low held <b>above</b> the last one.");
    EXPECT_EQ(file.hints[2].text, "A second note on the same day.");
    EXPECT_EQ(file.badLines, (std::vector<int> { 6, 7, 8 }));
}

TEST(HintFile, AStepRevealsTheHintsItPassed)
{
    const HintFile file = ReadHintFile("2015-03-02\ta\n2015-03-03\tb\n2015-03-05\tc\n");
    const auto texts = [&](DateValue previous, DateValue current) {
        std::vector<std::string> out;
        for (const LessonHint* hint : HintsBetween(file, previous, current))
            out.push_back(hint->text);
        return out;
    };
    // A hint counts when it falls after the previous time and up to and including the current one.
    EXPECT_EQ(texts(ParseDate("2015-03-01"), ParseDate("2015-03-02")), (std::vector<std::string> { "a" }));
    // A step over a weekend passes two hints at once; the bar already shown is not repeated.
    EXPECT_EQ(texts(ParseDate("2015-03-02"), ParseDate("2015-03-05")), (std::vector<std::string> { "b", "c" }));
    // No hint lies after 03-05 and up to 03-09, so the step reveals nothing.
    EXPECT_TRUE(texts(ParseDate("2015-03-05"), ParseDate("2015-03-09")).empty());
}

TEST(HintFile, LongTextsAreCutAndLargeFilesNotRead)
{
    // Text longer than MaxHintLength is cut to exactly that length, not refused.
    const HintFile file = ReadHintFile("2015-03-02\t" + std::string(MaxHintLength + 10, 'x'));
    ASSERT_EQ(file.hints.size(), 1u);
    EXPECT_EQ(file.hints[0].text.size(), MaxHintLength);

    test::TempDir dir;
    EXPECT_FALSE(LoadHintFile(dir / "none.txt").has_value());
    // One byte over MaxHintFileBytes is enough for the file not to be read at all.
    EXPECT_FALSE(LoadHintFile(dir.Write("big.txt", std::string(MaxHintFileBytes + 1, '#'))).has_value());
    const auto loaded = LoadHintFile(dir.Write("ok.txt", "2015-03-02\tfine\n"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->hints.size(), 1u);
}

} // namespace
} // namespace tickvane
