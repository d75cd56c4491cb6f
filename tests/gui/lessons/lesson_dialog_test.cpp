// The lesson dialog, its pick controls, the intro and the welcome pages, through the real widgets
// over a data folder seeded with the shipped lessons.

#include "browser_test_support.h"
#include "core/lessons/lesson_practice.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/data_folder.h"
#include "gui/lessons/intro_dialog.h"
#include "gui/lessons/lesson_dialog.h"
#include "gui/lessons/pick_ctrl.h"
#include "gui/lessons/welcome_dialog.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::TempDir;

// A data folder with the shipped modules and welcome pages, and settings over a registry of
// their own.
class LessonHarness {
public:
    explicit LessonHarness(bool localModules = true)
    {
        test::TestApplication();
        SeedMissingFiles(ResourceDataPath(), dir.Path());
        registry = std::make_unique<RegistryStore>(dir / "user.reg");
        registry->CreateKey(SettingsStore::KeyPath);
        registry->WriteDword(SettingsStore::KeyPath, UseLocalModulesValue, localModules ? 1 : 0);
        settings = std::make_unique<SettingsStore>(*registry, dir.Path());
        settings->Load();
        config.serviceHost = "127.0.0.1:9";
        config.secureHost = "127.0.0.1:9";
    }

    LessonServices Services()
    {
        // The clock is fixed so anything the dialog derives from the time is the same on every
        // run.
        LessonServices services { *settings, ui, config, dir.Path(), [] { return ParseDateTime("2026-12-13 12:00"); }, {} };
        // The stub records every URL it is asked for, even when it fails. On success it creates
        // the parent folders and writes a file holding only a CSV header line. The third argument
        // is ignored.
        services.download = [this](const std::string& url, const std::filesystem::path& path, const std::string&) {
            downloads.push_back(url);
            if (!downloadSucceeds)
                return false;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "Date,Open,High,Low,Close,Volume\n";
            return true;
        };
        return services;
    }

    LessonDialog& Open()
    {
        // Replacing the pointer destroys the dialog opened before, so a reference from an earlier
        // Open must not be used after this.
        dialog = std::make_unique<LessonDialog>(Services());
        dialog->show();
        return *dialog;
    }

    void Write(const std::filesystem::path& relative, const std::string& text)
    {
        // Truncates and writes in binary, so the text lands byte for byte. The parent folder must
        // already exist, or nothing is written.
        std::ofstream(dir / relative, std::ios::binary | std::ios::trunc) << text;
    }

    // The text of the page's first heading.
    static std::string Heading(const BrowserCtrl& browser)
    {
        // Only the first text block with runs counts, and only its first run's words are joined,
        // with one space between them.
        for (const MarkupBlock& block : browser.Document().blocks) {
            if (const auto* text = std::get_if<TextBlock>(&block); text && !text->runs.empty()) {
                std::string words;
                for (const std::string& word : text->runs.front().words)
                    words += (words.empty() ? "" : " ") + word;
                return words;
            }
        }
        return {};
    }

    TempDir dir;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<SettingsStore> settings;
    RecordingUiHost ui;
    Config config;
    std::unique_ptr<LessonDialog> dialog;
    std::vector<std::string> downloads;
    bool downloadSucceeds = true;
};

std::string Words(const TextBlock& block)
{
    // Joins the words of every run with single spaces: runs {"Price", "bars"} and {"go", "up"}
    // give "Price bars go up".
    std::string words;
    for (const MarkupRun& run : block.runs) {
        for (const std::string& word : run.words)
            words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

void ClickAt(QWidget* widget, QPoint at)
{
    // A left click with no modifiers, at a point in the widget's own coordinates.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

TEST(PickCtrl, AClickSelectsARowAndTellsTheParentAndTooManyRowsScroll)
{
    test::TestApplication();
    ModulePickCtrl pick;
    // Five rows and four pixels tall, so twelve rows cannot fit and the scroll bar gets a range.
    pick.resize(200, 5 * PickCtrl::RowHeight + 4);
    pick.show();
    QStringList rows;
    for (int i = 0; i < 12; ++i)
        rows << QString("Module %1").arg(i);
    pick.SetRows(rows);
    QSignalSpy picked(&pick, &PickCtrl::Picked);
    // Nothing is selected until a row is picked: -1.
    EXPECT_EQ(pick.Selected(), -1);
    ClickAt(pick.viewport(), pick.RowRect(2).center());
    EXPECT_EQ(pick.Selected(), 2);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 2);
    // Below the last row nothing is picked.
    pick.SetRows({ "one" });
    // With one row, y = 3 * RowHeight lies past it: the spy still holds one signal and the
    // selection is -1.
    ClickAt(pick.viewport(), QPoint(50, 3 * PickCtrl::RowHeight));
    EXPECT_EQ(picked.size(), 1);
    EXPECT_EQ(pick.Selected(), -1);

    pick.SetRows(rows);
    EXPECT_GT(pick.verticalScrollBar()->maximum(), 0);
    pick.Select(11);
    // The selected row was scrolled into view and the row under the pointer follows the scroll.
    EXPECT_TRUE(pick.viewport()->rect().contains(pick.RowRect(11)));
    // RowAt takes the scroll offset into account, so the point maps back to row 11 and not to a
    // row near the top.
    EXPECT_EQ(pick.RowAt(pick.RowRect(11).center()), 11);
    QTest::mouseMove(pick.viewport(), pick.RowRect(10).center());
    EXPECT_EQ(pick.Hovered(), 10);
}

TEST(LessonDialog, OpensTheFirstLessonAndStepsThroughTheModule)
{
    LessonHarness h;
    LessonDialog& d = h.Open();
    ASSERT_GE(d.Modules().modules.size(), 3u);
    EXPECT_EQ(d.ModulePick()->Rows().size(), static_cast<qsizetype>(d.Modules().modules.size()));
    EXPECT_EQ(d.ModuleFolder(), d.Modules().modules[0].Folder());
    EXPECT_EQ(d.ModulePick()->Selected(), 0);
    ASSERT_GE(d.Lessons().lessons.size(), 4u);
    EXPECT_EQ(d.LessonPick()->Selected(), 0);
    EXPECT_EQ(d.CurrentPage(), d.Lessons().lessons[0].page);
    // The lesson's title is the page's heading.
    EXPECT_EQ(LessonHarness::Heading(*d.Browser()), d.Lessons().lessons[0].title);
    // On the first lesson only Next is enabled, and on the last only Previous.
    EXPECT_FALSE(d.PreviousButton()->isEnabled());
    EXPECT_TRUE(d.NextButton()->isEnabled());

    d.NextButton()->click();
    EXPECT_EQ(d.LessonPick()->Selected(), 1);
    EXPECT_EQ(LessonHarness::Heading(*d.Browser()), d.Lessons().lessons[1].title);
    EXPECT_TRUE(d.PreviousButton()->isEnabled());
    const int last = static_cast<int>(d.Lessons().lessons.size()) - 1;
    d.OpenLesson(last);
    EXPECT_FALSE(d.NextButton()->isEnabled());
    // NextLesson on the last lesson stays put, rather than wrapping or stepping past the end.
    d.NextLesson();
    EXPECT_EQ(d.LessonPick()->Selected(), last);
    d.PreviousButton()->click();
    EXPECT_EQ(d.LessonPick()->Selected(), last - 1);

    // Another module from its pick control.
    ClickAt(d.ModulePick()->viewport(), d.ModulePick()->RowRect(1).center());
    EXPECT_EQ(d.ModuleFolder(), d.Modules().modules[1].Folder());
    EXPECT_EQ(d.LessonPick()->Selected(), 0);
    EXPECT_EQ(LessonHarness::Heading(*d.Browser()), d.Lessons().lessons[0].title);
}

TEST(LessonDialog, APageLinkToTheNextLessonMovesTheListAndTheTitle)
{
    LessonHarness h;
    LessonDialog& d = h.Open();
    d.ShowModule("ChartBasics");
    d.OpenPage("bars");
    const std::optional<QPoint> link = test::LinkPoint(*d.Browser(), "volume.txt");
    ASSERT_TRUE(link);
    // A link to another lesson's page navigates inside the browser. The dialog then names the page
    // without its ending and moves the lesson pick to its index in the list.
    test::Click(*d.Browser(), *link);
    EXPECT_EQ(d.CurrentPage(), "volume");
    EXPECT_EQ(d.LessonPick()->Selected(), static_cast<int>(*d.Lessons().Find("volume")));
    EXPECT_EQ(LessonHarness::Heading(*d.Browser()), "Volume");
}

TEST(LessonDialog, AModuleWithoutLessonsIsNotReadyAndRefreshesSayWhatWentAway)
{
    LessonHarness h;
    // Two tab-separated module lines with Empty first, so the dialog opens on it. Empty's folder
    // exists but has no lesson index.
    h.Write("Modules/Modules.txt",
        "Empty\tNothing yet\t1\t2\t3\tNo lessons\t7\t8\n"
        "ChartBasics\tReading a chart\t1\t2\t3\tBars\t7\t8\n");
    std::filesystem::create_directories(h.dir / "Modules/Empty");
    LessonDialog& d = h.Open();
    ASSERT_EQ(d.Modules().modules.size(), 2u);
    EXPECT_TRUE(d.Lessons().lessons.empty());
    // With no lessons, the lesson pick is hidden, the browser shows the not-ready text and Next is
    // disabled.
    EXPECT_FALSE(d.LessonPick()->isVisibleTo(&d));
    EXPECT_EQ(d.Browser()->PageText(), ModuleNotReadyText);
    EXPECT_FALSE(d.NextButton()->isEnabled());

    d.ShowModule("ChartBasics");
    EXPECT_TRUE(d.LessonPick()->isVisibleTo(&d));
    d.OpenPage("trends");
    // The refreshed index no longer has the open lesson: say so and open the first.
    h.Write("Modules/ChartBasics/_Index.txt", "bars\tPrice bars\t1\nvolume\tVolume\t2\n");
    // After the lesson index is rewritten the refresh is called with 1; after the module list is
    // rewritten it is called with 0.
    d.ListRefreshed(1);
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(h.ui.Boxes()[0].text, "Sorry the lesson \"trends\" is no longer available.");
    EXPECT_EQ(d.CurrentPage(), "bars");
    // A refresh that keeps the lesson changes nothing and says nothing.
    d.NextLesson();
    d.ListRefreshed(1);
    EXPECT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(d.CurrentPage(), "volume");

    // The module itself went away.
    h.Write("Modules/Modules.txt", "Empty\tNothing yet\t1\t2\t3\tNo lessons\t7\t8\n");
    d.ListRefreshed(0);
    ASSERT_EQ(h.ui.Boxes().size(), 2u);
    EXPECT_EQ(h.ui.Boxes()[1].text, "Sorry the module \"ChartBasics\" is no longer available.");
    EXPECT_EQ(d.ModuleFolder(), "Empty");
}

TEST(LessonDialog, APracticeLinkWithLocalModulesClosesWithTheLessonsSession)
{
    LessonHarness h;
    LessonDialog& d = h.Open();
    d.ShowModule("ChartBasics");
    d.OpenPage("bars");
    // The page's own practice link, pressed.
    std::string link;
    for (const LaidOutText& text : d.Browser()->Layout().texts) {
        for (const MarkupRun& run : text.block->runs) {
            if (run.target.starts_with("int://"))
                link = run.target;
        }
    }
    ASSERT_TRUE(link.starts_with("int://lantern-bay.txt?")) << link;
    const std::optional<QPoint> at = test::LinkPoint(*d.Browser(), link);
    ASSERT_TRUE(at);
    test::Click(*d.Browser(), *at);
    // Pressing the link closes the dialog with PracticeResult and keeps the practice it built.
    EXPECT_EQ(d.result(), LessonDialog::PracticeResult);
    EXPECT_FALSE(d.isVisible());
    ASSERT_TRUE(d.Practice());
    const LessonPractice& practice = *d.Practice();
    EXPECT_EQ(practice.module, "ChartBasics");
    EXPECT_EQ(practice.page, "bars");
    // With local modules on, the data and hint files come from the seeded folder and nothing is
    // downloaded.
    EXPECT_TRUE(h.downloads.empty());
    const SessionChoice& c = practice.choice;
    EXPECT_EQ(c.fileImport, 1);
    EXPECT_EQ(c.random, 0);
    // The data file name resolves to the module's data folder under the data folder.
    EXPECT_EQ(std::filesystem::path(c.fileName), h.dir / "Modules/ChartBasics/data/lantern-bay.txt");
    EXPECT_EQ(c.fileStartDate, ParseDate("2014-05-01"));
    // The end date is the start date plus 60 days of 86400 seconds each: 5,184,000 seconds later.
    EXPECT_EQ(c.fileEndDate, ParseDate("2014-05-01") + 60 * 86400);
    EXPECT_EQ(c.name, "Lantern Bay Foods");
    EXPECT_EQ(practice.hintFile, h.dir / "Modules/ChartBasics/hints/bars.txt");
    EXPECT_EQ(practice.session.candleSticks, 1);

    // Links that cannot start a session say why and leave the dialog open.
    LessonDialog& again = h.Open();
    // A link without startDate is refused. Its box says so, among whatever else it holds.
    EXPECT_FALSE(again.StartPractice("int://lantern-bay.txt?days=60"));
    // A file the module doesn't have fails as a fetch failure.
    EXPECT_FALSE(again.StartPractice("int://missing.txt?startDate=2014-05-01&days=60"));
    // A name that climbs out of the module folder is refused too. The test checks only that its
    // box was shown.
    EXPECT_FALSE(again.StartPractice("int://../../user.reg.txt?startDate=2014-05-01&days=60"));
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.Practice());
    ASSERT_EQ(h.ui.Boxes().size(), 3u);
    EXPECT_NE(h.ui.Boxes()[0].text.find("The session has no start date."), std::string::npos);
    EXPECT_EQ(h.ui.Boxes()[1].text, LessonDialog::FetchFailedText);
}

TEST(LessonDialog, APracticeLinkFromTheLessonHostDownloadsItsFilesIntoTheCacheOnce)
{
    // false turns local modules off, so practice files are fetched from the service host.
    LessonHarness h(false);
    LessonDialog& d = h.Open();
    d.ShowModule("ChartBasics");
    h.downloadSucceeds = false;
    const std::string link = "int://lantern-bay.txt?startDate=2014-05-01&days=60&hintFile=bars";
    // The failed fetch of the data file stops there: one URL is asked for, the hint file is not, a
    // box is shown and the dialog stays open.
    EXPECT_FALSE(d.StartPractice(link));
    ASSERT_EQ(h.downloads.size(), 1u);
    EXPECT_EQ(h.downloads[0], "http://127.0.0.1:9/Modules/ChartBasics/data/lantern-bay.txt");
    EXPECT_EQ(h.ui.Boxes().back().text, LessonDialog::FetchFailedText);
    EXPECT_TRUE(d.isVisible());

    h.downloadSucceeds = true;
    ASSERT_TRUE(d.StartPractice(link));
    // On the retry, the data file is download 1 and the hint file, named by hintFile=bars, is
    // download 2.
    ASSERT_EQ(h.downloads.size(), 3u);
    EXPECT_EQ(h.downloads[2], "http://127.0.0.1:9/Modules/ChartBasics/hints/bars.txt");
    const std::filesystem::path data = d.Practice()->choice.fileName;
    // Downloads land under the data folder's cache folder, not the module folder.
    EXPECT_TRUE(data.string().starts_with((h.dir / "cache").string())) << data;
    EXPECT_TRUE(std::filesystem::is_regular_file(data));

    // Cached now: the next press downloads nothing.
    LessonDialog& again = h.Open();
    again.ShowModule("ChartBasics");
    ASSERT_TRUE(again.StartPractice(link));
    EXPECT_EQ(h.downloads.size(), 3u);
}

class IntroHarness : public LessonHarness {
public:
    IntroDialog& Open()
    {
        intro = std::make_unique<IntroDialog>(DoorServices { *settings, ui, config, dir.Path(), false });
        intro->show();
        return *intro;
    }
    std::unique_ptr<IntroDialog> intro;
};

TEST(IntroDialog, HiddenCornersToggleTheirSettingsAndAClickFurtherInDoesNothing)
{
    IntroHarness h;
    IntroDialog& d = h.Open();
    EXPECT_TRUE(d.LocalModules());
    // Each corner is measured from this size, taken once.
    const QSize size = d.size();
    struct Case {
        QPoint at;
        const char* note;
    };
    // Top left toggles local modules twice (off, then on), bottom left turns test modules on and
    // top right toggles decision saving on, then off. The registry is checked after the last
    // toggle.
    const Case cases[] = {
        { QPoint(3, 3), "Local modules turned off" },
        { QPoint(3, 3), "Local modules turned on" },
        { QPoint(3, size.height() - 4), "Test modules turned on" },
        { QPoint(size.width() - 2, 6), "Decision saving: on" },
        { QPoint(size.width() - 2, 6), "Decision saving: off" },
    };
    for (const Case& c : cases) {
        ClickAt(&d, c.at);
        EXPECT_EQ(d.Note().toStdString(), c.note);
    }
    EXPECT_EQ(h.registry->ReadDword(SettingsStore::KeyPath, UseLocalModulesValue), 1);
    EXPECT_EQ(h.registry->ReadDword(SettingsStore::KeyPath, ShowTestModulesValue), 1);
    EXPECT_EQ(h.registry->ReadDword(SettingsStore::KeyPath, "SaveDecisions"), 0);

    // Ten pixels in is no corner.
    ClickAt(&d, QPoint(10, 10));
    EXPECT_EQ(d.Note().toStdString(), "Decision saving: off");
    EXPECT_EQ(h.registry->ReadDword(SettingsStore::KeyPath, UseLocalModulesValue), 1);

    int aliasAsked = 0;
    d.SetAliasEditor([&] { ++aliasAsked; });
    // The bottom right corner calls the alias editor once and leaves the dialog open.
    ClickAt(&d, QPoint(size.width() - 1, size.height() - 1));
    EXPECT_EQ(aliasAsked, 1);
    EXPECT_TRUE(d.isVisible());

    d.LessonButton()->click();
    EXPECT_EQ(d.result(), IntroDialog::LessonModulesResult);
    // A second intro, since the lesson button has closed the first.
    IntroDialog& other = h.Open();
    other.TradingButton()->click();
    EXPECT_EQ(other.result(), IntroDialog::VirtualTradingResult);
}

class WelcomeHarness : public LessonHarness {
public:
    WelcomeDialog& Open()
    {
        welcome = std::make_unique<WelcomeDialog>(DoorServices { *settings, ui, config, dir.Path(), false });
        welcome->show();
        return *welcome;
    }
    // Reads the stored welcome step from the registry.
    std::optional<int32_t> StoredStep() const { return registry->ReadDword(SettingsStore::KeyPath, WelcomeStepValue); }
    std::unique_ptr<WelcomeDialog> welcome;
};

// The notes block of the module list page, or nullptr.
const TextBlock* NotesBlock(const BrowserCtrl& browser)
{
    for (const MarkupBlock& block : browser.Document().blocks) {
        // Finds the notes block by its id.
        if (const auto* text = std::get_if<TextBlock>(&block); text && text->id == WelcomeDialog::NotesBlock)
            return text;
    }
    return nullptr;
}

TEST(WelcomeDialog, StartsAtTheStoredStepAndTheStepOnlyGrows)
{
    struct Case {
        std::optional<int32_t> stored;
        const char* page;
    };
    // Nothing stored, 0 and 4 all open the first page, while 2 and 3 open the second and third.
    const Case cases[] = {
        { std::nullopt, "Welcome/welcome.txt" },
        { 0, "Welcome/welcome.txt" },
        { 4, "Welcome/welcome.txt" },
        { 2, "Welcome/stocks.txt" },
        { 3, "Welcome/modulelist.txt" },
    };
    for (const Case& c : cases) {
        // A new harness for each case, so each starts from its own registry.
        WelcomeHarness h;
        if (c.stored)
            h.registry->WriteDword(SettingsStore::KeyPath, WelcomeStepValue, *c.stored);
        WelcomeDialog& d = h.Open();
        EXPECT_TRUE(d.Browser()->Address().ends_with(c.page)) << d.Browser()->Address();
    }

    WelcomeHarness h;
    WelcomeDialog& d = h.Open();
    // Opening with nothing stored sets step 1 and stores it at once.
    EXPECT_EQ(d.Step(), 1);
    EXPECT_EQ(h.StoredStep(), 1);
    const std::optional<QPoint> next = test::LinkPoint(*d.Browser(), "stocks.txt");
    ASSERT_TRUE(next);
    test::Click(*d.Browser(), *next);
    EXPECT_EQ(d.Step(), 2);
    EXPECT_EQ(h.StoredStep(), 2);
    EXPECT_TRUE(d.Browser()->Address().ends_with("Welcome/stocks.txt"));
    d.SkipButton()->click();
    EXPECT_EQ(d.Step(), 3);
    EXPECT_EQ(h.StoredStep(), 3);
    EXPECT_TRUE(d.Browser()->Address().ends_with("Welcome/modulelist.txt"));
    // Going back to step 1 leaves the stored step at 3: the stored value only rises.
    d.ShowStep(1);
    EXPECT_EQ(h.StoredStep(), 3);
}

TEST(WelcomeDialog, TheModuleListPageShowsEveryModuleAndItsNotesOnHover)
{
    WelcomeHarness h;
    // Step 3 is stored, so the dialog opens on the module list page.
    h.registry->WriteDword(SettingsStore::KeyPath, WelcomeStepValue, 3);
    WelcomeDialog& d = h.Open();
    ASSERT_GE(d.Modules().modules.size(), 3u);
    std::string shown;
    // Collects the words of every text block, one block per line, to search for each module's
    // title.
    for (const MarkupBlock& block : d.Browser()->Document().blocks) {
        if (const auto* text = std::get_if<TextBlock>(&block))
            shown += Words(*text) + "\n";
    }
    for (const ModuleEntry& module : d.Modules().modules)
        EXPECT_NE(shown.find(module.Title()), std::string::npos) << module.Title();
    const TextBlock* notes = NotesBlock(*d.Browser());
    ASSERT_NE(notes, nullptr);
    EXPECT_FALSE(notes->visible);

    const ModuleEntry& first = d.Modules().modules[0];
    // A mouse-over notice naming a module's folder shows the notes block, starting with that
    // module's title.
    emit d.Browser()->Notify(static_cast<int>(BrowserNotice::MouseOver), 1139, QString::fromStdString(first.Folder()));
    notes = NotesBlock(*d.Browser());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->visible);
    EXPECT_TRUE(Words(*notes).starts_with(first.Title())) << Words(*notes);
    EXPECT_NE(Words(*notes).find("trend"), std::string::npos);

    // A folder that matches no module shows the fallback text instead.
    emit d.Browser()->Notify(static_cast<int>(BrowserNotice::MouseOver), 1139, "NoSuchModule");
    EXPECT_EQ(Words(*NotesBlock(*d.Browser())), "No information available");

    // Other "int://" links leave it open; finishing closes it.
    emit d.Browser()->Notify(static_cast<int>(BrowserNotice::HostCommand), 1139, "int://other");
    EXPECT_TRUE(d.isVisible());
    const std::optional<QPoint> finish = test::LinkPoint(*d.Browser(), "int://finish");
    ASSERT_TRUE(finish);
    // The finish link closes the dialog as accepted.
    test::Click(*d.Browser(), *finish);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace
} // namespace tickvane
