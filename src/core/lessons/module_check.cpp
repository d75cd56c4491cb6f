/*
 * Walks every lesson module from the module list down to the hint files, gathering each problem
 * found, with a place and a sentence, into one ModuleCheck and counting modules, lessons, practice
 * links and hints as it goes. CheckLessonModules reads the list and each lesson index. CheckPage
 * parses a lesson page both as raw markup and as a built document to collect its links. CheckLink
 * loads the price file a practice link names through the program's own loader, and CheckHints
 * matches each hint against that loaded series. Problems are only appended, never merged or
 * deduplicated.
 */
#include "core/lessons/module_check.h"

#include "core/data/price_file_loader.h"
#include "core/lessons/hint_file.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_sources.h"
#include "core/lessons/markup_document.h"
#include "core/lessons/markup_element.h"
#include "core/lessons/page_source.h"
#include "core/lessons/session_link.h"
#include "core/platform/same_thread_ui_host.h"
#include "core/util/config.h"
#include "core/util/format.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace tickvane {

namespace {

namespace fs = std::filesystem;

// A practice session must give the learner something to do.
constexpr int32_t MinSessionBars = 30;
// Bars of history shown before the first bar, beyond what the indicators need.
constexpr int32_t MinHistoryBars = 5;

// The checker needs blocks and runs, not their sizes.
class NoMeasurer : public TextMeasurer {
public:
    // Width is the byte count and height is 1, so building a document yields the same blocks and
    // runs whatever fonts would be used.
    TextExtent Measure(const MarkupFont&, std::string_view text) const override
    {
        return { static_cast<int>(text.size()), 1 };
    }
};

bool IsBlockTag(std::string_view tag)
{
    // These are the top-level tags the checker accepts; any other tag directly under the body is
    // reported.
    static constexpr std::array<std::string_view, 11> Blocks { "p", "h1", "h2", "h3", "h4", "h5", "h6", "img",
        "ul", "ol", "br" };
    return std::find(Blocks.begin(), Blocks.end(), tag) != Blocks.end();
}

struct PageLinks {
    std::vector<std::string> sessions;
    std::vector<std::string> pages;
};

// Reports at most one shown-markup problem per run, at its first word that holds '<' or '>'. Links
// that start with the session scheme go to sessions; every other link, web links included, goes to
// pages and is later matched against the lesson index.
void CollectRuns(const TextBlock& block, const std::string& where, PageLinks& links, ModuleCheck& check)
{
    for (const MarkupRun& run : block.runs) {
        for (const std::string& word : run.words) {
            if (word.find_first_of("<>") != std::string::npos) {
                check.problems.push_back({ where, "Markup shows as text: \"" + word + "\"." });
                break;
            }
        }
        if (run.kind == RunKind::Link)
            (run.target.starts_with(SessionLinkScheme) ? links.sessions : links.pages).push_back(run.target);
    }
}

PageLinks CheckPage(const fs::path& file, const std::string& where, const std::string& title, ModuleCheck& check)
{
    PageLinks links;
    const PageFile page = ReadPageFile(file);
    if (page.status != PageFileStatus::Read) {
        check.problems.push_back({ where, page.status == PageFileStatus::Missing ? "The page is missing." : "The page is too large." });
        return links;
    }
    // The page is prepared as for display, with the title placeholder replaced by the lesson
    // heading.
    const std::string text = PreparePageText(page.text, { { TitlePlaceholder, LessonHeading(title) } });
    const MarkupElement root = ParseMarkup(text);
    if (root.tag != "body")
        check.problems.push_back({ where, "The page is not a \"body\"." });
    for (const MarkupElement& child : root.children) {
        // Text between blocks and tags outside the vocabulary take no space and show nothing.
        const size_t first = child.text.find_first_not_of(' ');
        if (child.tag.empty() && first != std::string::npos) {
            // Trims the surrounding spaces: "  hello  " gives first 2, last 6 and "hello". The
            // message then keeps only its first 40 characters.
            const std::string shown = child.text.substr(first, child.text.find_last_not_of(' ') + 1 - first);
            check.problems.push_back({ where, "Text outside a block: \"" + shown.substr(0, 40) + "\"." });
        } else if (!child.tag.empty() && !IsBlockTag(child.tag)) {
            check.problems.push_back({ where, "The block \"" + child.tag + "\" is not one the pages know." });
        }
    }
    // The document is built with default fonts and no variables; only its runs matter here. List
    // items are text blocks of their own and are walked as well.
    const MarkupDocument document = BuildDocument(text, MarkupFonts {}, {}, NoMeasurer {});
    for (const MarkupBlock& block : document.blocks) {
        if (const auto* textBlock = std::get_if<TextBlock>(&block))
            CollectRuns(*textBlock, where, links, check);
        if (const auto* list = std::get_if<ListBlock>(&block)) {
            for (const TextBlock& item : list->items)
                CollectRuns(item, where, links, check);
        }
    }
    return links;
}

int32_t LookBack(const IndicatorSettings& in)
{
    // This is the largest number of bars any indicator setting asks for, with the swing setting
    // counted double.
    return std::max({ in.avg1, in.avg2, in.avg3, in.macdSlow, in.bolPeriod, in.keltPeriod, in.rsiPeriod,
        in.dmiPeriod, in.stoKPeriod, 2 * in.swingNumBars });
}

void CheckHints(const fs::path& folder, const std::string& module, const LessonSession& session, DateValue end,
    const PriceSeries& series, const std::string& where, ModuleCheck& check)
{
    if (session.hintFile.empty())
        return;
    const std::optional<std::string> address
        = LessonHintAddress(Config {}, ModuleSource::Local, module, session.hintFile);
    // A hint file with no address under the module is reported the same way as one that fails to
    // load.
    const std::optional<HintFile> hints = address ? LoadHintFile(folder / *address) : std::nullopt;
    if (!hints) {
        check.problems.push_back({ where, "The hint file \"" + session.hintFile + "\" cannot be read." });
        return;
    }
    for (const int line : hints->badLines)
        check.problems.push_back({ *address, Format("Line %d is no hint.", line) });
    if (hints->hints.empty())
        check.problems.push_back({ *address, "The hint file holds no hints." });
    for (const LessonHint& hint : hints->hints) {
        ++check.hints;
        const bool onABar = std::any_of(series.bars.begin(), series.bars.end(),
            [&](const PriceBar& bar) { return bar.time == hint.when; });
        // A hint must fall within the session's dates and carry exactly the time of a loaded bar,
        // so a time between two bars fails.
        if (hint.when < session.startDate || hint.when > end || !onABar)
            check.problems.push_back({ *address,
                "The hint of " + FormatDate(hint.when, 2) + " falls on no bar of the session." });
    }
}

void CheckLink(const fs::path& folder, const std::string& module, const std::string& link, ModuleCheck& check)
{
    ++check.links;
    const std::optional<LessonSession> session = ParseSessionLink(link, std::time(nullptr));
    if (!session) {
        check.problems.push_back({ link, "The practice link names no instrument a session can use." });
        return;
    }
    for (std::string& problem : SessionProblems(*session))
        check.problems.push_back({ link, std::move(problem) });
    if (!session->priceFile)
        return; // a ticker comes from the quote service, which a check does not ask
    const std::optional<std::string> data = LessonDataAddress(Config {}, ModuleSource::Local, module, session->instrument);
    // A missing data address or a start of 0 ends the check quietly, after the settings were
    // already checked.
    if (!data || session->startDate == 0)
        return;
    // Without an end date, the session lasts its duration in days from the start, with a negative
    // duration counted as 0 and the sum capped at INT32_MAX. A start of 1,000,000 with 10 days
    // ends at 1,864,000.
    const DateValue end = session->endDate != 0
        ? session->endDate
        : static_cast<DateValue>(std::min<int64_t>(int64_t { session->startDate } + int64_t { std::max(session->duration, 0) } * 86'400, INT32_MAX));
    // The same-thread host collects the loader's messages instead of showing them, so each message
    // becomes a problem filed against the data file.
    SameThreadUiHost ui;
    PriceSeries series(&ui);
    LoadRequest request;
    request.path = (folder / *data).string();
    request.startTime = session->startDate;
    request.endTime = end;
    const bool loaded = LoadPriceFile(series, request);
    for (const std::string& message : ui.messages)
        check.problems.push_back({ *data, message });
    if (!loaded || series.bars.empty()) {
        check.problems.push_back({ link, "The price file \"" + session->instrument + "\" does not load." });
        return;
    }
    const auto bar = [&](int32_t index) { return series.bars[static_cast<size_t>(index)].time; };
    // The loader's current bar must carry exactly the start date, not merely lie near it.
    if (bar(series.current) != session->startDate)
        check.problems.push_back({ link, "The session does not start on a bar of its price file." });
    // Bars before the current one count as history; with a look-back of 20, at least 25 are
    // needed.
    if (series.current < LookBack(session->indicators) + MinHistoryBars)
        check.problems.push_back({ link, Format("Only %d bars of history before the session.", series.current) });
    if (series.bars.back().time < end)
        check.problems.push_back({ link, "The price file ends before the session does." });
    // The bars from current to last are the ones played; 29 is reported, while 30 passes.
    if (series.last - series.current < MinSessionBars)
        check.problems.push_back({ link, Format("The session has only %d bars.", series.last - series.current) });
    CheckHints(folder, module, *session, end, series, link, check);
}

} // namespace

ModuleCheck CheckLessonModules(const fs::path& folder)
{
    ModuleCheck check;
    const ModuleList modules = LoadModuleList(folder / ModuleListFile, TestModules::Shown);
    // A list that is unread or empty stops the check with one problem: the web-page message for
    // NotAList and the no-module message otherwise.
    if (modules.status != ListStatus::Read || modules.modules.empty()) {
        check.problems.push_back({ ModuleListFile,
            modules.status == ListStatus::NotAList ? "The module list is a web page." : "There is no module to read." });
        return check;
    }
    for (const ModuleEntry& module : modules.modules) {
        ++check.modules;
        const std::optional<fs::path> indexPath = LessonIndexPath(module.Folder(), folder);
        // A module without an index path gets an empty index, which is then reported as having no
        // lessons.
        const LessonIndex index = indexPath ? LoadLessonIndex(*indexPath) : LessonIndex {};
        const std::string indexName = "Modules/" + module.Folder() + "/" + LessonIndexName;
        if (index.status == ListStatus::NotAList)
            check.problems.push_back({ indexName, "The lesson index is a web page." });
        else if (index.lessons.empty())
            check.problems.push_back({ indexName, "The module has no lessons." });
        for (const LessonEntry& lesson : index.lessons) {
            ++check.lessons;
            const std::optional<std::string> page
                = LessonPageAddress(Config {}, ModuleSource::Local, module.Folder(), lesson.page);
            // A lesson whose page has no local address is counted but not checked.
            if (!page)
                continue;
            const PageLinks links = CheckPage(folder / *page, *page, lesson.title, check);
            if (links.sessions.empty())
                check.problems.push_back({ *page, "The lesson has no practice link." });
            for (const std::string& link : links.sessions)
                CheckLink(folder, module.Folder(), link, check);
            for (const std::string& target : links.pages) {
                // A page link must be "name.txt" with "name" in this module's index. "trend.txt"
                // looks up "trend", while "trend.htm" or a web address is reported.
                if (!target.ends_with(".txt") || !index.Find(target.substr(0, target.size() - 4)))
                    check.problems.push_back({ *page, "The link \"" + target + "\" names no lesson of the module." });
            }
        }
    }
    return check;
}

} // namespace tickvane
