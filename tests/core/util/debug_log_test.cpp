/*
 * Tests for DebugLog. Open appends a start line to the file, and Write and Writef then add one
 * timestamped line per message. Each line reaches the file straight away rather than when the log
 * closes. A log whose Open failed takes writes without error. Messages written from several
 * threads at once each land on a line of their own.
 */
#include "core/util/debug_log.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace tickvane {
namespace {

using test::TempDir;

// std::getline stops at the end of the text, so a trailing newline does not add an empty last
// entry, and line counts equal the number of messages written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(DebugLog, AppendsAStartLineAndTimestampedMessages)
{
    TempDir dir;
    const auto file = dir / "Debug.txt";
    {
        DebugLog log;
        ASSERT_TRUE(log.Open(file));
        log.Write("first");
        log.Writef("Loading %s from %d", "IBM", 1995);
        // Flushed at once: visible before the log is closed.
        const auto lines = Lines(TempDir::Read(file));
        // Three lines: the start line, "first" and the formatted message. They are read while
        // `log` is still in scope, so each write must already be on disk.
        ASSERT_EQ(lines.size(), 3u);
    }
    {
        // Opening the same file a second time appends to it rather than truncating it, so the two
        // runs together give 3 + 2 = 5 lines.
        DebugLog again;
        ASSERT_TRUE(again.Open(file));
        again.Write("second run");
    }
    const auto lines = Lines(TempDir::Read(file));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Debug File Start");
    EXPECT_EQ(lines[3], "Debug File Start");
    // A date, a time to the second, one tab, and then the message, which is captured as group 1.
    const std::regex stamped(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\t(.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[1], match, stamped));
    EXPECT_EQ(match[1], "first");
    ASSERT_TRUE(std::regex_match(lines[2], match, stamped));
    EXPECT_EQ(match[1], "Loading IBM from 1995");
    ASSERT_TRUE(std::regex_match(lines[4], match, stamped));
    EXPECT_EQ(match[1], "second run");
}

TEST(DebugLog, WithoutAFileNothingIsLoggedAndNothingFails)
{
    TempDir dir;
    DebugLog log;
    // The parent folder does not exist and Open does not create it, so the open fails.
    EXPECT_FALSE(log.Open(dir / "no-such-folder" / "Debug.txt"));
    EXPECT_FALSE(log.IsOpen());
    // Passes as long as writing to an unopened log neither throws nor crashes.
    log.Write("dropped");
}

TEST(DebugLog, LinesFromManyThreadsNeverInterleave)
{
    TempDir dir;
    const auto file = dir / "Debug.txt";
    DebugLog log;
    ASSERT_TRUE(log.Open(file));
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.Writef("thread %d message %d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = Lines(TempDir::Read(file));
    // Four threads of 200 messages each make 800 lines, plus the start line gives 801.
    ASSERT_EQ(lines.size(), 801u);
    // The backreference \2{99} makes the letter after the message number appear 100 times in a
    // row. A line spliced from two threads' output breaks that run and fails the match.
    const std::regex whole(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\tthread (\d) message \d+ ([a-d])\2{99})");
    for (size_t i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(std::regex_match(lines[i], whole)) << lines[i];
}

} // namespace
} // namespace tickvane
