/*
 * Runs the mark-page command and checks both sides of the page format. A marked file must be as
 * long as the page plus PageMarker, end with the marker, show none of the page's text, and read
 * back through ReadPageFile to the exact original. The second test feeds inputs the command must
 * refuse and checks the exit status of each.
 */
#include "cli_run.h"
#include "core/lessons/page_source.h"
#include "support/temp_dir.h"

namespace tickvane {
namespace {

using test::RunCli;
using test::TempDir;

TEST(CliMarkPage, WritesAPageTheBrowserReadsBack)
{
    TempDir dir;
    const std::string page = "<body>\n<h2>Trends</h2>\n<p>Higher highs &amp; higher lows.</p>\n</body>\n";
    const auto input = dir.Write("lesson.txt", page);
    const auto output = dir / "lesson-marked.txt";
    const auto run = RunCli({ "mark-page", input.string(), output.string() });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out["ok"], true);
    EXPECT_EQ(run.out["file"], output.string());

    const std::string marked = TempDir::Read(output);
    EXPECT_EQ(run.out["bytes"], marked.size());
    // Marking adds only the marker, so the body keeps the page's length.
    EXPECT_EQ(marked.size(), page.size() + PageMarker.size());
    EXPECT_TRUE(std::string_view(marked).ends_with(PageMarker));
    // Nothing of the page can be read in the file.
    EXPECT_EQ(marked.find("Trends"), std::string::npos);
    const PageFile read = ReadPageFile(output);
    EXPECT_EQ(read.status, PageFileStatus::Read);
    EXPECT_EQ(read.text, page);
}

TEST(CliMarkPage, RefusesWhatItCannotMark)
{
    TempDir dir;
    // Already marked by MarkPage, so the command must refuse to mark it again.
    const auto marked = dir.Write("marked.txt", MarkPage("<body><p>once</p></body>"));
    const auto plain = dir.Write("plain.txt", "<body><p>plain</p></body>");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        { "AlreadyMarked", { "mark-page", marked.string(), (dir / "twice.txt").string() }, 1 },
        { "MissingInput", { "mark-page", (dir / "absent.txt").string(), (dir / "out.txt").string() }, 1 },
        { "UnwritableOutput", { "mark-page", plain.string(), (dir / "no/such/folder/out.txt").string() }, 1 },
        { "OneArgument", { "mark-page", marked.string() }, 2 },
    };
    for (const Case& c : cases) {
        const auto run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        // Only failures of the work itself (status 1) are checked for ok false; the usage error
        // prints nothing checked here.
        if (c.status == 1) {
            EXPECT_EQ(run.out["ok"], false) << c.name;
        }
    }
    // Refusing an already marked page must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "twice.txt"));
}

} // namespace
} // namespace tickvane
