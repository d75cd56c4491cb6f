/*
 * Checks where the data folder is placed and how it is filled. DataFolderPath chooses among
 * TICKVANE_HOME, XDG_DATA_HOME and HOME. PrepareDataFolder creates the folder, copies the seed
 * files into it and makes it the process's working directory. The seeding test runs
 * PrepareDataFolder twice over one TempDir to show that a later run only adds missing seed files.
 * Since a successful run moves the working directory, each test saves the previous path first and
 * puts it back.
 */
#include "core/util/data_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tickvane {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(DataFolder, ComesFromTickvaneHomeThenXdgDataHomeThenHome)
{
    {
        ScopedEnv home("TICKVANE_HOME", "/x/tv");
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(DataFolderPath(), "/x/tv");
    }
    {
        ScopedEnv home("TICKVANE_HOME", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(DataFolderPath(), "/x/data/Tickvane");
    }
    {
        // An empty TICKVANE_HOME is expected to count as unset, so the choice falls through to
        // HOME.
        ScopedEnv home("TICKVANE_HOME", "");
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv user("HOME", "/home/u");
        EXPECT_EQ(DataFolderPath(), "/home/u/.local/share/Tickvane");
    }
}

TEST(DataFolder, FirstStartSeedsEverythingAndLaterStartsNeverOverwrite)
{
    TempDir dir;
    dir.Write("seed/Dow.txt", "seeded list");
    dir.Write("seed/Welcome/welcome.txt", "seeded page");
    dir.Write("seed/tickvane.conf", "seeded conf");
    const auto folder = dir / "home";
    const auto previous = std::filesystem::current_path();

    const DataFolderResult first = PrepareDataFolder(folder, dir / "seed");
    ASSERT_TRUE(first.ok) << first.message;
    // Both sides are made canonical because the temporary folder's path may differ in text from
    // the path the process reports.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder));
    EXPECT_EQ(TempDir::Read(folder / "Welcome/welcome.txt"), "seeded page");

    // The user edits one file and deletes another; a new release brings a new seed file.
    dir.Write("home/tickvane.conf", "mine");
    std::filesystem::remove(folder / "Dow.txt");
    dir.Write("seed/NASDAQ.txt", "new list");
    // The second run must start from the same working directory as the first, since the first run
    // moved it into folder.
    std::filesystem::current_path(previous);

    ASSERT_TRUE(PrepareDataFolder(folder, dir / "seed").ok);
    EXPECT_EQ(TempDir::Read(folder / "tickvane.conf"), "mine");
    // A deleted seed file comes back, so never overwriting means leaving existing files alone, not
    // leaving missing ones missing.
    EXPECT_EQ(TempDir::Read(folder / "Dow.txt"), "seeded list");
    EXPECT_EQ(TempDir::Read(folder / "NASDAQ.txt"), "new list");
    // Once PrepareDataFolder returns, no NASDAQ.txt.seeding file may be left from copying the new
    // seed file.
    EXPECT_FALSE(std::filesystem::exists(folder / "NASDAQ.txt.seeding"));
    std::filesystem::current_path(previous);
}

TEST(DataFolder, AFolderThatCannotBeCreatedIsReportedNotUsed)
{
    TempDir dir;
    dir.Write("file", "x");
    const auto previous = std::filesystem::current_path();
    // The parent path is a regular file, so no folder can be created beneath it.
    const DataFolderResult result = PrepareDataFolder(dir / "file" / "Tickvane", dir / "seed");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("data folder"), std::string::npos);
    EXPECT_EQ(std::filesystem::current_path(), previous);
}

} // namespace
} // namespace tickvane
