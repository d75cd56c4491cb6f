/*
 * Checks CheckLessonModules against a module folder that SetUp writes into a fresh TempDir. The
 * folder holds a module list, a lesson index, two pages with practice links, a generated price
 * file and a hint file. With that folder the check finds no problems. Every other test spoils one
 * file and looks for one expected "where: what" line among the problems. The parameterised link
 * cases replace next.txt with a page whose only practice link is faulty in one way.
 */
#include "core/lessons/module_check.h"
#include "core/util/dates.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::TempDir;

// 120 weekday bars from 2015-01-05 (Monday): 2015-01-05 … 2015-06-19.
std::string PriceFile()
{
    // The columns are tab-separated, matching the data rows below.
    std::string text = "Date\tOpen\tHigh\tLow\tClose\tVolume\n";
    DateValue day = ParseDate("2015-01-05");
    // The loop step adds a day even after a `continue`, but `bars` counts only the bars written.
    // So 120 bars from a Monday run 24 weeks, to Friday 2015-06-19.
    for (int bars = 0; bars < 120; day += 86'400) {
        const CalendarRecord record = ToCalendar(day);
        if (record.dayOfWeek == 0 || record.dayOfWeek == 6)
            continue;
        // The close rises 0.1 a bar from 20, and open, high and low sit around it. Bar 0 is open
        // 19.95, high 20.3, low 19.7, close 20.
        const double close = 20 + bars * 0.1;
        text += FormatDate(day, 2) + "\t" + std::to_string(close - 0.05) + "\t" + std::to_string(close + 0.3) + "\t"
            + std::to_string(close - 0.3) + "\t" + std::to_string(close) + "\t100000\n";
        ++bars;
    }
    return text;
}

// The start is a Monday with 40 bars before it (2015-01-05 … 2015-02-27), enough for avg1=20.
// Counted in calendar days, 60 days reach 2015-04-30, so both hints fall inside.
const std::string GoodLink = "int://prices.txt?startDate=2015-03-02&days=60&name=Made+Up&hintFile=good&avg1=20";

std::string Page(const std::string& body)
{
    // Every page carries the <#TITLE#> placeholder and a teaching paragraph, so only the body
    // differs from test to test.
    return "<body>\n<#TITLE#>\n<p>A paragraph that teaches.</p>\n" + body + "\n</body>\n";
}

// A module folder with one sound lesson; tests spoil one thing at a time.
class ModuleCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("Modules/Modules.txt", "Basics\tBasics\t1\t2\t3\tWhat it teaches\t7\t8\n");
        // Each index line gives the page's file stem, a title and a number. "intro" links to
        // "next.txt", so its lesson link has a target.
        dir.Write("Modules/Basics/_Index.txt", "intro\tIntro\t1\nnext\tNext\t2\n");
        dir.Write("Modules/Basics/intro.txt",
            Page("<p><a href=\"" + GoodLink + "\">Practise</a></p>\n<p><a href=\"next.txt\">Next</a></p>"));
        dir.Write("Modules/Basics/next.txt", Page("<p><a href=\"" + GoodLink + "\">Practise</a></p>"));
        dir.Write("Modules/Basics/data/prices.txt", PriceFile());
        dir.Write("Modules/Basics/hints/good.txt", "# hints\n2015-03-02\tFirst bar.\n2015-04-01\tLater.\n");
    }
    std::vector<std::string> Problems()
    {
        std::vector<std::string> out;
        for (const ModuleProblem& problem : CheckLessonModules(dir.Path()).problems)
            out.push_back(problem.where + ": " + problem.what);
        return out;
    }
    void ExpectProblem(const std::string& expected)
    {
        // On failure only the first problem found is printed beside the one wanted.
        const std::vector<std::string> problems = Problems();
        EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end())
            << "wanted: " << expected << "\ngot: " << (problems.empty() ? "nothing" : problems.front());
    }

    TempDir dir;
};

TEST_F(ModuleCheckTest, ASoundModuleHasNoProblems)
{
    const ModuleCheck check = CheckLessonModules(dir.Path());
    EXPECT_TRUE(check.problems.empty()) << check.problems.front().where << ": " << check.problems.front().what;
    EXPECT_EQ(check.modules, 1);
    EXPECT_EQ(check.lessons, 2);
    EXPECT_EQ(check.links, 2);
    // Four hints means the two lines of good.txt are counted once for each of the two practice
    // links.
    EXPECT_EQ(check.hints, 4);
}

TEST_F(ModuleCheckTest, FindsPagesThatDoNotShowAsWritten)
{
    dir.Write("Modules/Basics/intro.txt",
        Page("<p>see <b>this</b> now</p>\n<table>x</table>\n<p><a href=\"gone.txt\">Gone</a></p>\nloose text"));
    ExpectProblem("Modules/Basics/intro.txt: Markup shows as text: \"<b>this</b>\".");
    ExpectProblem("Modules/Basics/intro.txt: The block \"table\" is not one the pages know.");
    ExpectProblem("Modules/Basics/intro.txt: Text outside a block: \"loose text\".");
    ExpectProblem("Modules/Basics/intro.txt: The link \"gone.txt\" names no lesson of the module.");
    ExpectProblem("Modules/Basics/intro.txt: The lesson has no practice link.");
}

TEST_F(ModuleCheckTest, FindsListsThatCannotBeRead)
{
    dir.Write("Modules/Basics/_Index.txt", "<html><body>Sign in</body></html>");
    ExpectProblem("Modules/Basics/_Index.txt: The lesson index is a web page.");
    dir.Write("Modules/Basics/_Index.txt", "only two\tfields\n");
    ExpectProblem("Modules/Basics/_Index.txt: The module has no lessons.");
    dir.Write("Modules/Basics/_Index.txt", "missing\tMissing\t1\n");
    ExpectProblem("Modules/Basics/missing.txt: The page is missing.");
    dir.Write("Modules/Modules.txt", "<!DOCTYPE html>");
    ExpectProblem("Modules/Modules.txt: The module list is a web page.");
}

struct LinkCase {
    const char* name;
    std::string link;
    std::string problem; // after "<link>: " (or the given place)
    bool atLink = true;
};

// Days are calendar days: from 2015-03-02, 20 days hold 15 weekday bars. Starting on 2015-01-12
// leaves only the 5 bars of 2015-01-05 … 2015-01-09 as history. Starting on 2015-03-09 puts the
// hint of 2015-03-02 before the session.
const LinkCase LinkCases[] = {
    { "ClimbingFile", "int://../prices.txt?startDate=2015-03-02&days=60",
        "The practice link names no instrument a session can use." },
    { "SettingsOutOfRange", "int://prices.txt?startDate=2015-03-02&days=60&hintFile=good&macd=12,26,9",
        "The MACD's fast period is not shorter than its slow period." },
    { "NoSuchPriceFile", "int://none.txt?startDate=2015-03-02&days=60", "The price file \"none.txt\" does not load." },
    { "StartOnAWeekend", "int://prices.txt?startDate=2015-03-01&days=60&hintFile=good",
        "The session does not start on a bar of its price file." },
    { "TooLittleHistory", "int://prices.txt?startDate=2015-01-12&days=60&avg1=50",
        "Only 5 bars of history before the session." },
    { "RunsPastTheFile", "int://prices.txt?startDate=2015-05-04&days=90", "The price file ends before the session does." },
    { "TooShort", "int://prices.txt?startDate=2015-03-02&days=20", "The session has only 15 bars." },
    { "MissingHints", "int://prices.txt?startDate=2015-03-02&days=60&hintFile=none",
        "The hint file \"none\" cannot be read." },
    { "HintOutsideTheSession", "int://prices.txt?startDate=2015-03-09&days=60&hintFile=good",
        "Modules/Basics/hints/good.txt: The hint of 2015-03-02 falls on no bar of the session.", false },
};

// Each row gets the sound folder from SetUp before its link is written.
class ModuleCheckLinks : public ModuleCheckTest, public testing::WithParamInterface<LinkCase> { };

TEST_P(ModuleCheckLinks, AreFound)
{
    const LinkCase& c = GetParam();
    dir.Write("Modules/Basics/next.txt", Page("<p><a href=\"" + c.link + "\">Practise</a></p>"));
    ExpectProblem(c.atLink ? c.link + ": " + c.problem : c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleCheckLinks, testing::ValuesIn(LinkCases),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleCheckTest, FindsHintLinesThatAreNoHints)
{
    // A hint line needs a date, then a tab, then text. Lines are counted from 1, so the two bad
    // lines are 2 and 3.
    dir.Write("Modules/Basics/hints/good.txt", "2015-03-02\tFine.\nno date\there\n2015-03-03 no tab\n");
    ExpectProblem("Modules/Basics/hints/good.txt: Line 2 is no hint.");
    ExpectProblem("Modules/Basics/hints/good.txt: Line 3 is no hint.");
}

} // namespace
} // namespace tickvane
