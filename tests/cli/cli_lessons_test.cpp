/*
 * Runs the lessons command on a folder of lesson modules and checks its summary: the shipped
 * resources must give status 0, at least four modules and no problems, while a module built in a
 * temporary folder, whose one lesson has no practice link, gives status 1 and names that lesson's
 * path and problem.
 */
#include "cli_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RunCli;

TEST(CliLessons, FindsNoProblemInTheShippedModules)
{
    const auto run = RunCli({ "lessons", std::string(TICKVANE_SOURCE_RESOURCES) });
    ASSERT_EQ(run.status, 0) << run.err << run.out.dump();
    EXPECT_EQ(run.out["ok"], true);
    EXPECT_GE(run.out["modules"], 4);
    EXPECT_EQ(run.out["links"], run.out["lessons"]);
    EXPECT_TRUE(run.out["problems"].empty());
}

TEST(CliLessons, ListsTheProblemsOfAModuleAndFails)
{
    test::TempDir dir;
    // A module list with one module, an index with one lesson, and a page holding no link at all.
    dir.Write("Modules/Modules.txt", "Basics\tBasics\t1\t2\t3\tWhat it teaches\t7\t8\n");
    dir.Write("Modules/Basics/_Index.txt", "intro\tIntro\t1\n");
    dir.Write("Modules/Basics/intro.txt", "<body><p>No practice here.</p></body>");
    const auto run = RunCli({ "lessons", dir.Path().string() });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out["ok"], false);
    EXPECT_EQ(run.out["lessons"], 1);
    ASSERT_EQ(run.out["problems"].size(), 1u);
    EXPECT_EQ(run.out["problems"][0]["where"], "Modules/Basics/intro.txt");
    EXPECT_EQ(run.out["problems"][0]["what"], "The lesson has no practice link.");

    // Two folders instead of one is a usage error.
    EXPECT_EQ(RunCli({ "lessons", "a", "b" }).status, 2);
}

} // namespace
} // namespace tickvane
