/*
 * Checks the lesson list readers: the name check that guards names before they become paths, the
 * tab-separated module list, and the lesson index. The module list needs at least eight non-empty
 * fields per line, treats a leading dash as a test module, and drops unsafe folders. Text that
 * looks like a web page is reported as no list at all. A missing, folder-shaped or oversized file
 * loads as Missing. The heading builder and the reselection helpers, which say when a previously
 * chosen lesson or module has gone, are covered as well.
 */
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_names.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::TempDir;

struct NameCase {
    const char* name;
    std::string_view text;
    LessonNameKind kind;
    bool safe;
};

// A module folder may contain blanks and dashes but no slash. A page name may have one subfolder
// but no leading or trailing slash, backslash, or ".." anywhere. Control characters, DEL and an
// embedded NUL are refused for every kind. The NUL case uses an explicit length of 3, since a
// plain literal would end the view at the NUL.
const NameCase NameCases[] = {
    { "PlainFolder", "Trends", LessonNameKind::ModuleFolder, true },
    { "FolderWithBlankAndDash", "Risk-and stops", LessonNameKind::ModuleFolder, true },
    { "Empty", "", LessonNameKind::ModuleFolder, false },
    { "DotDot", "..", LessonNameKind::ModuleFolder, false },
    { "DotDotInside", "a..b", LessonNameKind::PageName, false },
    { "ClimbingPage", "../../etc/passwd", LessonNameKind::PageName, false },
    { "LeadingSlash", "/etc/passwd", LessonNameKind::PageName, false },
    { "Backslash", "a\\b", LessonNameKind::PageName, false },
    { "ControlCharacter", "a\tb", LessonNameKind::HintFile, false },
    { "EmbeddedNul", std::string_view("a\0b", 3), LessonNameKind::HintFile, false },
    { "Delete", "a\x7f", LessonNameKind::HintFile, false },
    { "PageInSubfolder", "extra/page2", LessonNameKind::PageName, true },
    { "FolderWithSlash", "a/b", LessonNameKind::ModuleFolder, false },
    { "HintWithSlash", "a/b", LessonNameKind::HintFile, false },
    { "PriceFile", "uptrend-2015.txt", LessonNameKind::PriceFile, true },
    { "TrailingSlash", "page/", LessonNameKind::PageName, false },
};

class LessonNames : public testing::TestWithParam<NameCase> { };

TEST_P(LessonNames, AreCheckedBeforeTheyBecomePaths)
{
    // Each case runs under its own name through the name generator below.
    EXPECT_EQ(IsSafeLessonName(GetParam().text, GetParam().kind), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(Cases, LessonNames, testing::ValuesIn(NameCases),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A module line: folder, title, then fields 3 to 8 (6 is the description), and the rest.
std::string ModuleLine(const std::string& folder, int fieldCount)
{
    // For example, ModuleLine("Eight", 8) gives "Eight\tf2\tf3\tf4\tf5\tf6\tf7\tf8".
    std::string line = folder;
    for (int field = 2; field <= fieldCount; ++field)
        line += "\tf" + std::to_string(field);
    return line;
}

TEST(ModuleList, TakesLinesOfEightOrMoreFields)
{
    // The seven-field line is dropped, leaving four modules. fields is zero-based, so fields[7]
    // holds the eighth field, and there is room for ten, with those a line lacks left empty.
    const std::string text = ModuleLine("Seven", 7) + "\n" + ModuleLine("Eight", 8) + "\n" + ModuleLine("Nine", 9)
        + "\n" + ModuleLine("Ten", 10) + "\n" + ModuleLine("Eleven", 11) + "\n";
    const ModuleList list = ReadModuleList(text, TestModules::Hidden);
    EXPECT_EQ(list.status, ListStatus::Read);
    ASSERT_EQ(list.modules.size(), 4u);
    EXPECT_EQ(list.modules[0].Folder(), "Eight");
    EXPECT_EQ(list.modules[0].Title(), "f2");
    EXPECT_EQ(list.modules[0].Description(), "f6");
    EXPECT_EQ(list.modules[0].fields[7], "f8");
    EXPECT_EQ(list.modules[0].fields[8], "");
    // Nine fields: the ninth kept, the tenth empty.
    EXPECT_EQ(list.modules[1].fields[8], "f9");
    EXPECT_EQ(list.modules[1].fields[9], "");
    // The tenth field only from a line of exactly ten.
    EXPECT_EQ(list.modules[2].fields[9], "f10");
    // An eleven-field line keeps the ninth field but not the tenth, unlike the line of exactly
    // ten.
    EXPECT_EQ(list.modules[3].Folder(), "Eleven");
    EXPECT_EQ(list.modules[3].fields[8], "f9");
    EXPECT_EQ(list.modules[3].fields[9], "");
}

TEST(ModuleList, TrimsLinesAndSkipsEmptyFields)
{
    // Doubled tabs make empty fields, which do not count; CRLF line ends and blanks around go.
    const ModuleList list
        = ReadModuleList("  Trends\t\tReading trends\t3\t4\t5\tHow prices move\t7\t8 \r\n\r\n", TestModules::Hidden);
    ASSERT_EQ(list.modules.size(), 1u);
    EXPECT_EQ(list.modules[0].Folder(), "Trends");
    EXPECT_EQ(list.modules[0].Title(), "Reading trends");
    EXPECT_EQ(list.modules[0].Description(), "How prices move");
    EXPECT_EQ(list.modules[0].fields[7], "8");
}

TEST(ModuleList, ListsTestModulesOnlyWhenAskedAndWithoutTheDash)
{
    // The dash marks a test module. Hidden mode leaves it out, while shown mode keeps it with the
    // dash removed and test set.
    const std::string text = ModuleLine("-Draft", 8) + "\n" + ModuleLine("Trends", 8) + "\n";
    const ModuleList hidden = ReadModuleList(text, TestModules::Hidden);
    ASSERT_EQ(hidden.modules.size(), 1u);
    EXPECT_EQ(hidden.modules[0].Folder(), "Trends");

    const ModuleList shown = ReadModuleList(text, TestModules::Shown);
    ASSERT_EQ(shown.modules.size(), 2u);
    EXPECT_EQ(shown.modules[0].Folder(), "Draft");
    EXPECT_TRUE(shown.modules[0].test);
    EXPECT_FALSE(shown.modules[1].test);
}

TEST(ModuleList, IgnoresFoldersThatWouldLeaveTheDataFolder)
{
    // The dash is removed before the folder is checked, so "-.." is refused like "..". Find gives
    // nullptr for any folder not kept.
    const std::string text = ModuleLine("..", 8) + "\n" + ModuleLine("/etc", 8) + "\n" + ModuleLine("a\\b", 8) + "\n"
        + ModuleLine("-..", 8) + "\n" + ModuleLine("Good", 8) + "\n";
    const ModuleList list = ReadModuleList(text, TestModules::Shown);
    ASSERT_EQ(list.modules.size(), 1u);
    EXPECT_EQ(list.modules[0].Folder(), "Good");
    EXPECT_NE(list.Find("Good"), nullptr);
    EXPECT_EQ(list.Find(".."), nullptr);
}

TEST(ModuleList, AWebPageInItsPlaceIsNoList)
{
    // What a hotel's or an airport's network answers instead of the file.
    const std::string portal = "\xEF\xBB\xBF  <!DOCTYPE html>\n<html><body>\tSign\tin\tto\tcontinue\tfor\tfree\t"
                               "wireless\taccess</body></html>\n";
    // The page's third line has nine tab-separated fields, more than the eight a module needs. The
    // whole text is still refused, and no module is kept.
    const ModuleList list = ReadModuleList(portal, TestModules::Shown);
    EXPECT_EQ(list.status, ListStatus::NotAList);
    EXPECT_TRUE(list.modules.empty());
    // "intro\tIntro\t1" alone would be a valid lesson line, yet the HTML around it makes the index
    // no list either.
    EXPECT_EQ(ReadLessonIndex("<html>\nintro\tIntro\t1\n</html>").status, ListStatus::NotAList);
}

TEST(ModuleList, AMissingFileGivesAnEmptyList)
{
    TempDir dir;
    // Missing covers three cases: no file, a folder in the file's place, and a file one byte over
    // MaxListFileBytes.
    EXPECT_EQ(LoadModuleList(dir / "Modules.txt", TestModules::Hidden).status, ListStatus::Missing);
    // A folder where the file should be is no list either.
    std::filesystem::create_directories(dir / "Modules.txt");
    EXPECT_EQ(LoadModuleList(dir / "Modules.txt", TestModules::Hidden).status, ListStatus::Missing);
    const auto file = dir.Write("big.txt", std::string(MaxListFileBytes + 1, 'x'));
    EXPECT_EQ(LoadModuleList(file, TestModules::Hidden).status, ListStatus::Missing);
}

TEST(LessonIndex, TakesLinesOfThreeOrFourFields)
{
    // Only lines of three or four fields are kept. Two and five fields are dropped, as are an
    // unsafe page name, a title of only blanks and the empty line. The fourth field becomes the
    // trimmed description, and a line without it gets an empty one.
    const LessonIndex index = ReadLessonIndex("only\ttwo\n"
                                              "intro\tWhat a chart shows\t1\n"
                                              "candles\t=Candles\t2\t  Bodies and wicks  \r\n"
                                              "five\ta\tb\tc\td\n"
                                              "../secret\tClimbs\t3\n"
                                              "notitle\t \t4\n"
                                              "\n");
    EXPECT_EQ(index.status, ListStatus::Read);
    ASSERT_EQ(index.lessons.size(), 2u);
    EXPECT_EQ(index.lessons[0].page, "intro");
    EXPECT_EQ(index.lessons[0].title, "What a chart shows");
    EXPECT_EQ(index.lessons[0].number, "1");
    EXPECT_EQ(index.lessons[0].description, "");
    EXPECT_EQ(index.lessons[1].title, "=Candles");
    EXPECT_EQ(index.lessons[1].description, "Bodies and wicks");
    // Find returns the position of the lesson in the index, or nothing when that page is not
    // listed.
    EXPECT_EQ(index.Find("candles"), 1u);
    EXPECT_FALSE(index.Find("five").has_value());
}

TEST(LessonIndex, HeadingDropsTheTitlesLeadingEquals)
{
    // The leading '=' is kept in the stored title and dropped only here. The heading ends with two
    // CRLF pairs.
    EXPECT_EQ(LessonHeading("=Candles"), "<h1>Candles</h1>\r\n\r\n");
    EXPECT_EQ(LessonHeading("Trends"), "<h1>Trends</h1>\r\n\r\n");
}

TEST(Reselection, KeepsTheEntryOrTellsItWentAway)
{
    const LessonIndex index = ReadLessonIndex("intro\tIntro\t1\ncandles\tCandles\t2\n");
    // An entry still present is selected again at its new position, with no message.
    const Reselection kept = ReselectLesson(index, "candles");
    EXPECT_EQ(kept.select, 1u);
    EXPECT_EQ(kept.message, "");

    const Reselection gone = ReselectLesson(index, "volume");
    // A lesson that has gone falls back to the first entry and names the lost page in the message.
    EXPECT_EQ(gone.select, 0u);
    EXPECT_EQ(gone.message, "Sorry the lesson \"volume\" is no longer available.");

    // A module that lost all its lessons: nothing to select, and still the message.
    const Reselection empty = ReselectLesson(LessonIndex {}, "intro");
    // With no lessons at all there is nothing to select, but the message is still given.
    EXPECT_FALSE(empty.select.has_value());
    EXPECT_EQ(empty.message, "Sorry the lesson \"intro\" is no longer available.");

    const ModuleList modules = ReadModuleList(ModuleLine("Trends", 8), TestModules::Hidden);
    // Modules use the same wording, with "module" in place of "lesson".
    EXPECT_EQ(ReselectModule(modules, "Stops").message, "Sorry the module \"Stops\" is no longer available.");
    EXPECT_EQ(ReselectModule(modules, "Trends").select, 0u);
    // Nothing was selected before: the first, without a message.
    EXPECT_EQ(ReselectModule(modules, "").message, "");
}

} // namespace
} // namespace tickvane
