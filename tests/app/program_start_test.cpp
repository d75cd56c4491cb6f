/*
 * Launches the real program in Qt's offscreen mode with its data and config folders in a temporary
 * directory, and checks a normal start and a refused second instance by exit status, stderr and
 * the files left behind.
 */
#include "core/platform/instance_lock.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RunProcess;
using test::TempDir;

std::map<std::string, std::string> OffscreenEnvironment(const TempDir& dir)
{
    return { { "QT_QPA_PLATFORM", "offscreen" }, { "TICKVANE_HOME", (dir / "home").string() },
        { "XDG_CONFIG_HOME", (dir / "config").string() },
        { "TICKVANE_GRAB", (dir / "window.png").string() } };
}

// Reads four bytes at `at` as an unsigned big-endian number, as PNG stores its sizes.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(ProgramStart, OpensItsWindowSeedsTheDataFolderAndStartsTheDebugLog)
{
    TempDir dir;
    const auto result = RunProcess({ TICKVANE_PROGRAM }, OffscreenEnvironment(dir));
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string png = TempDir::Read(dir / "window.png");
    ASSERT_GT(png.size(), 24u);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    // In a PNG the header chunk's width and height sit at bytes 16 and 20, so the grabbed window
    // must be 900 by 700.
    EXPECT_EQ(BigEndian32(png, 16), 900u);
    EXPECT_EQ(BigEndian32(png, 20), 700u);

    EXPECT_TRUE(std::filesystem::exists(dir / "home" / "tickvane.conf"));
    EXPECT_EQ(TempDir::Read(dir / "home" / "Debug.txt").rfind("Debug File Start\n", 0), 0u);
}

TEST(ProgramStart, ASecondInstanceRefusesAtOnceWithStatus255)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "home");
    InstanceLock running;
    ASSERT_TRUE(running.Acquire(dir / "home"));

    // The lock held above makes the program see a running instance in the same data folder.
    const auto result = RunProcess({ TICKVANE_PROGRAM }, OffscreenEnvironment(dir), std::chrono::seconds(60));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("already running"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "window.png"));
}

} // namespace
} // namespace tickvane
