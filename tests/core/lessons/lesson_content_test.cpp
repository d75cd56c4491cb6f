// Walks the lesson modules shipped in resources/data: every module, every lesson page, every
// practice link, its price file and its hint file.

#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_sources.h"
#include "core/lessons/markup_document.h"
#include "core/lessons/markup_element.h"
#include "core/lessons/module_check.h"
#include "core/lessons/page_source.h"
#include "core/lessons/session_link.h"
#include "core/util/config.h"
#include "fixed_width_measurer.h"

#include <algorithm>
#include <set>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

namespace fs = std::filesystem;

// TICKVANE_SOURCE_DIR comes from the build, so the test reads the lesson data straight from the
// source tree.
const fs::path Shipped = fs::path(TICKVANE_SOURCE_DIR) / "resources" / "data";
// A fixed clock, so how session links are parsed does not depend on when the test runs.
constexpr std::time_t Now = 1'800'000'000;

// What ReadPage gathers from one laid-out page.
struct PageLinks {
    std::vector<std::string> sessions; // "int://" targets
    std::vector<std::string> pages; // other targets
    std::vector<std::string> strayMarkup; // words that still hold "<" or ">"
    size_t blocks = 0;
};

void CollectRuns(const TextBlock& block, PageLinks& links)
{
    for (const MarkupRun& run : block.runs) {
        for (const std::string& word : run.words) {
            if (word.find_first_of("<>") != std::string::npos)
                links.strayMarkup.push_back(word);
        }
        if (run.kind != RunKind::Link)
            continue;
        (run.target.starts_with("int://") ? links.sessions : links.pages).push_back(run.target);
    }
}

// Reads a page, checks its top-level structure on the parsed markup, lays it out with the
// fixed-width measurer, and collects its links from both text blocks and list items.
PageLinks ReadPage(const fs::path& file, const PageReplacements& replacements, const MarkupVariables& variables = {})
{
    PageLinks links;
    const PageFile page = ReadPageFile(file);
    EXPECT_EQ(page.status, PageFileStatus::Read) << file;
    const test::FixedWidthMeasurer measurer;
    const std::string text = PreparePageText(page.text, replacements);
    // Every child of the body is a block of the vocabulary; text belongs inside blocks.
    const MarkupElement root = ParseMarkup(SubstitutePlaceholders(text, variables));
    EXPECT_EQ(root.tag, "body") << file;
    for (const MarkupElement& child : root.children) {
        // The block tags a page may use at its top level. A child with an empty tag is text and
        // may hold only spaces.
        static const std::set<std::string> Blocks { "p", "h1", "h2", "h3", "h4", "h5", "h6", "img", "ul", "ol", "br" };
        EXPECT_TRUE(child.tag.empty() ? child.text.find_first_not_of(' ') == std::string::npos
                                      : Blocks.contains(child.tag))
            << file << ": " << (child.tag.empty() ? child.text : child.tag);
    }
    // BuildDocument gets the prepared text with the variables passed separately, not the
    // substituted text used for the structure check.
    const MarkupDocument document = BuildDocument(text, MarkupFonts {}, variables, measurer);
    links.blocks = document.blocks.size();
    for (const MarkupBlock& block : document.blocks) {
        if (const auto* text = std::get_if<TextBlock>(&block))
            CollectRuns(*text, links);
        if (const auto* list = std::get_if<ListBlock>(&block)) {
            for (const TextBlock& item : list->items)
                CollectRuns(item, links);
        }
    }
    // front() is evaluated only when the expectation fails, that is when the list is not empty.
    EXPECT_TRUE(links.strayMarkup.empty()) << file << ": markup shown as text: " << links.strayMarkup.front();
    return links;
}

TEST(LessonContent, EveryModuleLessonAndPracticeLinkWorks)
{
    // Every problem the module check finds becomes its own failure, located by where it occurred.
    const ModuleCheck check = CheckLessonModules(Shipped);
    for (const ModuleProblem& problem : check.problems)
        ADD_FAILURE() << problem.where << ": " << problem.what;
    EXPECT_GE(check.modules, 4);
    // The counts must match one to one: one practice link per lesson.
    EXPECT_EQ(check.links, check.lessons) << "one practice link per lesson";
    // Hint entries must outnumber the practice links.
    EXPECT_GT(check.hints, check.links);

    // What the shipped lessons promise beyond what any lesson must do: at least four lessons a
    // module, each more than a stub, each practising on a made-up company of its module's own
    // price files, with hints.
    const ModuleList modules = LoadModuleList(Shipped / ModuleListFile, TestModules::Shown);
    for (const ModuleEntry& module : modules.modules) {
        SCOPED_TRACE(module.Folder());
        EXPECT_FALSE(module.test);
        EXPECT_FALSE(module.Description().empty());
        // LessonIndexPath gives an optional, and it is dereferenced here without a check.
        const LessonIndex index = LoadLessonIndex(*LessonIndexPath(module.Folder(), Shipped));
        EXPECT_GE(index.lessons.size(), 4u);
        for (const LessonEntry& lesson : index.lessons) {
            SCOPED_TRACE(lesson.page);
            const auto page = LessonPageAddress(Config {}, ModuleSource::Local, module.Folder(), lesson.page);
            // The page's title placeholder is replaced with the lesson's heading before parsing.
            const PageLinks links = ReadPage(Shipped / *page, { { TitlePlaceholder, LessonHeading(lesson.title) } });
            EXPECT_GE(links.blocks, 6u) << "a lesson, not a stub";
            for (const std::string& link : links.sessions) {
                // Each practice link must parse, name a price file and a hint file, and use a name
                // that differs from the instrument.
                const std::optional<LessonSession> session = ParseSessionLink(link, Now);
                ASSERT_TRUE(session.has_value()) << link;
                EXPECT_TRUE(session->priceFile) << link;
                EXPECT_NE(session->name, session->instrument) << link;
                EXPECT_FALSE(session->hintFile.empty()) << link;
            }
        }
    }
}

TEST(LessonContent, TheWelcomePagesLeadToTheModuleList)
{
    // Test modules are hidden here, so the welcome pages list only the modules a user would see.
    const ModuleList modules = LoadModuleList(Shipped / ModuleListFile, TestModules::Hidden);
    for (int step = 1; step <= LastWelcomeStep; ++step) {
        SCOPED_TRACE(WelcomePage(step));
        // The module list markup is bound to its variable so the welcome pages can lay it out.
        const MarkupVariables variables { { ModuleListVariable, ModuleListMarkup(modules) } };
        const PageLinks links = ReadPage(Shipped / WelcomePage(step), {}, variables);
        EXPECT_GE(links.blocks, 3u);
        if (step < LastWelcomeStep) {
            // Each page leads on to the next one.
            const std::string next = fs::path(WelcomePage(step + 1)).filename().string();
            EXPECT_NE(std::find(links.pages.begin(), links.pages.end(), next), links.pages.end());
        } else {
            // The last page ends with the session link that finishes the welcome.
            EXPECT_NE(std::find(links.sessions.begin(), links.sessions.end(), "int://finish"), links.sessions.end());
        }
    }
    // The last page lists every module and has the block its notes go to.
    const PageFile page = ReadPageFile(Shipped / WelcomePage(LastWelcomeStep));
    const std::string text = PreparePageText(page.text, {});
    // The placeholder must still be in the prepared text, since BuildDocument fills it in from the
    // variables.
    EXPECT_NE(text.find("<#MODULELIST#>"), std::string::npos);
    const MarkupDocument document = BuildDocument(text, MarkupFonts {},
        { { ModuleListVariable, ModuleListMarkup(modules) } }, test::FixedWidthMeasurer {});
    size_t hovers = 0;
    bool notes = false;
    for (const MarkupBlock& block : document.blocks) {
        if (const auto* text = std::get_if<TextBlock>(&block)) {
            // Each listed module is expected to produce exactly one text block with a mouse-over
            // action, so their count equals the module count.
            hovers += text->onMouseOver.empty() ? 0 : 1;
            // The notes block must exist with the id "notes" and start hidden.
            notes = notes || (text->id == "notes" && !text->visible);
        }
    }
    EXPECT_EQ(hovers, modules.modules.size());
    EXPECT_TRUE(notes);
}

} // namespace
} // namespace tickvane
