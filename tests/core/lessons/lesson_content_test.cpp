// Walks the lesson modules shipped in resources/data: every module, every lesson page, every
// practice link, its price file and its hint file.

#include "core/data/price_series.h"
#include "core/lessons/hint_file.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_sources.h"
#include "core/lessons/markup_document.h"
#include "core/lessons/markup_element.h"
#include "core/lessons/page_source.h"
#include "core/lessons/session_link.h"
#include "core/util/config.h"
#include "fixed_width_measurer.h"
#include "support/recording_ui_host.h"

#include <algorithm>
#include <set>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

namespace fs = std::filesystem;

const fs::path Shipped = fs::path(TICKVANE_SOURCE_DIR) / "resources" / "data";
constexpr std::time_t Now = 1'800'000'000;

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
        static const std::set<std::string> Blocks { "p", "h1", "h2", "h3", "h4", "h5", "h6", "img", "ul", "ol", "br" };
        EXPECT_TRUE(child.tag.empty() ? child.text.find_first_not_of(' ') == std::string::npos
                                      : Blocks.contains(child.tag))
            << file << ": " << (child.tag.empty() ? child.text : child.tag);
    }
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
    EXPECT_TRUE(links.strayMarkup.empty()) << file << ": markup shown as text: " << links.strayMarkup.front();
    return links;
}

// The longest look-back any indicator of the session needs before its first bar.
int32_t LookBack(const IndicatorSettings& in)
{
    return std::max({ in.avg1, in.avg2, in.avg3, in.macdSlow, in.bolPeriod, in.keltPeriod, in.rsiPeriod,
        in.dmiPeriod, in.stoKPeriod, 2 * in.swingNumBars });
}

void CheckSession(const std::string& folder, const std::string& link)
{
    SCOPED_TRACE(folder + ": " + link);
    const std::optional<LessonSession> session = ParseSessionLink(link, Now);
    ASSERT_TRUE(session.has_value());
    const std::vector<std::string> problems = SessionProblems(*session);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_TRUE(session->priceFile) << "practice sessions run on the module's own price files";
    EXPECT_NE(session->name, session->instrument) << "the session names its made-up company";

    Config config;
    const std::optional<std::string> data = LessonDataAddress(config, ModuleSource::Local, folder, session->instrument);
    ASSERT_TRUE(data.has_value());
    const DateValue end = session->endDate != 0 ? session->endDate : session->startDate + session->duration * 86'400;
    test::RecordingUiHost ui;
    PriceSeries series(&ui);
    series.LoadFile((Shipped / *data).string(), session->startDate, end);
    ASSERT_TRUE(series.WaitForLoad(std::chrono::seconds(60)));
    ui.RunPosted();
    ASSERT_TRUE(series.LoadSucceeded());
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
    ASSERT_FALSE(series.bars.empty());
    EXPECT_EQ(series.bars[static_cast<size_t>(series.current)].time, session->startDate)
        << "the session starts on a trading day of the file";
    EXPECT_GE(series.current, LookBack(session->indicators) + 5) << "history before the start";
    EXPECT_GE(series.bars.back().time, end) << "the file covers the whole session";
    EXPECT_GE(series.last - series.current, 30) << "a session of at least 30 bars";

    ASSERT_FALSE(session->hintFile.empty()) << "every practice session comes with hints";
    const std::optional<std::string> hints = LessonHintAddress(config, ModuleSource::Local, folder, session->hintFile);
    ASSERT_TRUE(hints.has_value());
    const std::optional<HintFile> hintFile = LoadHintFile(Shipped / *hints);
    ASSERT_TRUE(hintFile.has_value()) << *hints;
    EXPECT_TRUE(hintFile->badLines.empty()) << *hints << " line " << hintFile->badLines.front();
    EXPECT_FALSE(hintFile->hints.empty()) << *hints;
    for (const LessonHint& hint : hintFile->hints) {
        EXPECT_GE(hint.when, session->startDate) << hint.text;
        EXPECT_LE(hint.when, end) << hint.text;
        // Hints appear when the session reaches their bar: each must fall on one.
        EXPECT_TRUE(std::any_of(series.bars.begin(), series.bars.end(),
            [&](const PriceBar& bar) { return bar.time == hint.when; }))
            << "no bar on the day of: " << hint.text;
    }
}

TEST(LessonContent, EveryModuleLessonAndPracticeLinkWorks)
{
    const ModuleList modules = LoadModuleList(Shipped / ModuleListFile, TestModules::Shown);
    ASSERT_EQ(modules.status, ListStatus::Read);
    EXPECT_GE(modules.modules.size(), 4u);
    Config config;
    for (const ModuleEntry& module : modules.modules) {
        SCOPED_TRACE(module.Folder());
        EXPECT_FALSE(module.test);
        EXPECT_FALSE(module.Description().empty());
        const std::optional<fs::path> indexPath = LessonIndexPath(module.Folder(), Shipped);
        ASSERT_TRUE(indexPath.has_value());
        const LessonIndex index = LoadLessonIndex(*indexPath);
        ASSERT_EQ(index.status, ListStatus::Read);
        EXPECT_GE(index.lessons.size(), 4u);
        for (const LessonEntry& lesson : index.lessons) {
            SCOPED_TRACE(lesson.page);
            const std::optional<std::string> page
                = LessonPageAddress(config, ModuleSource::Local, module.Folder(), lesson.page);
            ASSERT_TRUE(page.has_value());
            const PageLinks links = ReadPage(Shipped / *page, { { TitlePlaceholder, LessonHeading(lesson.title) } });
            EXPECT_GE(links.blocks, 6u) << "a lesson, not a stub";
            ASSERT_EQ(links.sessions.size(), 1u) << "one practice link per lesson";
            CheckSession(module.Folder(), links.sessions.front());
            for (const std::string& target : links.pages) {
                // Links between lessons stay inside the module and name one of its pages.
                ASSERT_TRUE(target.ends_with(".txt")) << target;
                const std::string name = target.substr(0, target.size() - 4);
                EXPECT_TRUE(index.Find(name).has_value()) << target;
            }
        }
    }
}

TEST(LessonContent, TheWelcomePagesLeadToTheModuleList)
{
    const ModuleList modules = LoadModuleList(Shipped / ModuleListFile, TestModules::Hidden);
    for (int step = 1; step <= LastWelcomeStep; ++step) {
        SCOPED_TRACE(WelcomePage(step));
        const MarkupVariables variables { { ModuleListVariable, ModuleListMarkup(modules) } };
        const PageLinks links = ReadPage(Shipped / WelcomePage(step), {}, variables);
        EXPECT_GE(links.blocks, 3u);
        if (step < LastWelcomeStep) {
            // Each page leads on to the next one.
            const std::string next = fs::path(WelcomePage(step + 1)).filename().string();
            EXPECT_NE(std::find(links.pages.begin(), links.pages.end(), next), links.pages.end());
        } else {
            EXPECT_NE(std::find(links.sessions.begin(), links.sessions.end(), "int://finish"), links.sessions.end());
        }
    }
    // The last page lists every module and has the block its notes go to.
    const PageFile page = ReadPageFile(Shipped / WelcomePage(LastWelcomeStep));
    const std::string text = PreparePageText(page.text, {});
    EXPECT_NE(text.find("<#MODULELIST#>"), std::string::npos);
    const MarkupDocument document = BuildDocument(text, MarkupFonts {},
        { { ModuleListVariable, ModuleListMarkup(modules) } }, test::FixedWidthMeasurer {});
    size_t hovers = 0;
    bool notes = false;
    for (const MarkupBlock& block : document.blocks) {
        if (const auto* text = std::get_if<TextBlock>(&block)) {
            hovers += text->onMouseOver.empty() ? 0 : 1;
            notes = notes || (text->id == "notes" && !text->visible);
        }
    }
    EXPECT_EQ(hovers, modules.modules.size());
    EXPECT_TRUE(notes);
}

} // namespace
} // namespace tickvane
