// The practice loop against the real reference server on a free loopback port: the setup
// chooses, the session runs, and leaving it comes back to the setup.

#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/data_folder.h"
#include "core/util/random_source.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/app/practice_loop.h"
#include "gui/chart/chart_window.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/setup_widgets.h"
#include "server/running_server.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/wait_until.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::TempDir;

// Builds a main window and its practice loop over a temporary data folder and a fresh registry
// file. A reference server runs from a second temporary folder, and every box and beep goes to a
// RecordingUiHost.
class LoopHarness {
public:
    // The server is built in the initializer list from serverDir. This works only because
    // serverDir is declared before it, and members are constructed in declaration order.
    LoopHarness()
        : server(serverDir.Path())
    {
        // The Qt application must exist before any widget is made.
        test::TestApplication();
        // Fills the temporary folder with the program's resource data, so settings and futures
        // files are found there.
        SeedMissingFiles(ResourceDataPath(), dir.Path());
        registry = std::make_unique<RegistryStore>(dir / "user.reg");
        // The settings key is created before Load, which reads from it.
        registry->CreateKey(SettingsStore::KeyPath);
        settings = std::make_unique<SettingsStore>(*registry, dir.Path());
        settings->Load();
        // Set after Load so that stored preferences cannot bring up the tips window during the
        // tests.
        settings->showTips = 0;
        Config config;
        // Points every download at the loopback server.
        config.serviceHost = server.HostAndPort();
        window = std::make_unique<MainWindow>(WindowPlacement {}, AppServices { *settings, ui, nullptr, config });
        // Allocated with new and not deleted here: the window owns it, as the destructor's comment
        // says. The clock lambda gives the real current time.
        loop = new PracticeLoop(*window, SetupServices { *settings, ui, config, random, [] { return std::time(nullptr); }, dir.Path() });
    }
    // The window (and the loop, its child) goes first; notices still queued are never run.
    ~LoopHarness() { window.reset(); }

    // Runs the event loop and the posted tasks until `done` holds, at most the tests' patience.
    template <typename Done> bool Until(Done done)
    {
        // done is tested before any wait, so a condition that already holds returns at once.
        // Otherwise it polls every 5 ms and runs posted tasks each time, returning false once the
        // deadline has passed.
        const auto deadline = std::chrono::steady_clock::now() + test::Patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QTest::qWait(5);
            ui.RunPosted();
        }
        return true;
    }

    TempDir dir;
    TempDir serverDir;
    test::RunningServer server;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<SettingsStore> settings;
    RecordingUiHost ui;
    // Seeded with a fixed value, so the setup's random choices repeat from run to run.
    RandomSource random { 11 };
    std::unique_ptr<MainWindow> window;
    PracticeLoop* loop = nullptr;
};

TEST(PracticeLoop, AMysteryStockFromTheServiceHostIsTradedAndAbortingComesBackToTheSetup)
{
    LoopHarness h;
    ASSERT_TRUE(h.server.opened);
    h.loop->OpenSetup();
    SessionSetupDialog* setup = h.loop->Setup();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->Controls().tabs->currentIndex(), 0);
    // No intro in this program yet: its link is not offered.
    EXPECT_FALSE(setup->Controls().backLink->isVisibleTo(setup));
    // Answers yes to the one question box expected, the short-selling one checked below.
    h.ui.nextAnswer = UiHost::Answer::Yes;
    setup->Controls().trade->click();
    // Copied right after the click, before the dialog goes away; once the session is ready,
    // Setup() returns null.
    const SessionChoice choice = setup->Choice();
    // On failure, the number of boxes shown hints at what went wrong.
    ASSERT_TRUE(h.Until([&] { return h.window->Session().Ready(); })) << h.ui.Boxes().size();

    PriceSeries& series = h.settings->series;
    EXPECT_TRUE(series.quiet);
    EXPECT_FALSE(series.isImport || series.isFutures || series.isForex);
    EXPECT_EQ(series.symbol, choice.symbol);
    EXPECT_GT(series.bars.size(), 200u);
    const CalendarRecord start = ToCalendar(series.CurrentBar().time);
    EXPECT_GE(start.year, 2001);
    EXPECT_LE(start.year, 2005);
    EXPECT_EQ(h.loop->Setup(), nullptr);
    // A moved start of a mystery stock is never announced; the only box was the question.
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].caption, "Tickvane - Short-selling");

    // One Next step moves the current bar by exactly one. Aborting then reopens the setup later,
    // hence the wait.
    const int32_t before = series.current;
    h.window->RunCommand(command::Next);
    EXPECT_EQ(series.current, before + 1);
    h.window->RunCommand(command::AbortSession);
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    EXPECT_TRUE(h.loop->Setup()->isVisible());
    EXPECT_FALSE(h.window->Session().Ready());
}

TEST(PracticeLoop, AnUnknownTickerSaysSoAndComesBackToTheSetup)
{
    LoopHarness h;
    h.settings->shorting = 1;
    SessionChoice choice;
    choice.random = 0;
    choice.fileImport = 0;
    choice.symbol = "NOSUCHSTOCK";
    choice.startDate = ParseDate("2010-01-01");
    choice.duration = 12;
    // StartSession accepts the choice. The unknown symbol is only found out while loading, which
    // ends in the box and the reopened setup awaited below.
    ASSERT_TRUE(h.loop->StartSession(choice));
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].text,
        "We cannot find the specified stock (NOSUCHSTOCK).\r\nPlease try a different one.");
    EXPECT_FALSE(h.window->Session().Ready());
}

TEST(PracticeLoop, AnImportedFileFromTheSetupTradesItsChosenRangeAndAbortWithoutASessionOpensTheSetup)
{
    LoopHarness h;
    // With no session, aborting opens the setup. Rejecting it closes it again, so StartSession is
    // then called on a loop with no dialog open.
    h.window->RunCommand(command::AbortSession);
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    h.loop->Setup()->reject();
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() == nullptr; }));

    SessionChoice choice;
    choice.random = 0;
    choice.fileImport = 1;
    // An absolute path, so the import does not depend on the working folder.
    choice.fileName = TICKVANE_SOURCE_DIR "/tests/fixtures/main_window/daily.csv";
    choice.fileStartDate = ParseDate("2013-01-10");
    choice.fileEndDate = ParseDate("2013-02-01");
    ASSERT_TRUE(h.loop->StartSession(choice));
    ASSERT_TRUE(h.Until([&] { return h.window->Session().Ready(); }));
    PriceSeries& series = h.settings->series;
    EXPECT_TRUE(series.isImport);
    EXPECT_FALSE(series.isFutures);
    // The chosen range becomes the session: the current bar starts on the first chosen day and the
    // last bar falls on the last chosen day.
    EXPECT_EQ(series.CurrentBar().time, ParseDate("2013-01-10"));
    EXPECT_EQ(series.bars[static_cast<size_t>(series.last)].time, ParseDate("2013-02-01"));
}

// The program runs in its data folder, where futures data is kept by relative paths.
class InFolder {
public:
    // Records the old working folder before changing it; the destructor restores it, so later
    // tests run where they started.
    explicit InFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// Opens the setup on the futures tab with the E-mini S&P 500 of the given kind.
SessionSetupDialog* OpenOnTheEmini(LoopHarness& h, FuturesKind kind)
{
    h.loop->OpenSetup();
    SessionSetupDialog* setup = h.loop->Setup();
    // Returns null when no setup opened, leaving the caller's assertion to report it.
    if (!setup)
        return nullptr;
    const SetupControls& c = setup->Controls();
    // Index 2 is the futures tab; only the intraday kind needs a click.
    c.tabs->setCurrentIndex(2);
    if (kind == FuturesKind::Intraday)
        c.intraday->click();
    c.exchangeList->setCurrentText("CME");
    c.contractList->setCurrentText("E-mini S&P 500");
    return setup;
}

TEST(PracticeLoop, FuturesFromTheServiceHostAreDownloadedBehindTheProgressWindowAndTraded)
{
    LoopHarness h;
    InFolder inside(h.dir.Path());
    SessionSetupDialog* setup = OpenOnTheEmini(h, FuturesKind::Daily);
    ASSERT_NE(setup, nullptr);
    const SetupControls& c = setup->Controls();
    c.startPicker->setDate(QDate(2012, 3, 1));
    c.endPicker->setDate(QDate(2012, 9, 28));
    c.trade->click();
    ASSERT_TRUE(h.Until([&] { return h.window->Session().Ready(); })) << h.ui.Boxes().size();
    PriceSeries& series = h.settings->series;
    EXPECT_TRUE(series.isFutures);
    EXPECT_FALSE(series.isImport);
    EXPECT_EQ(series.symbol, "@ES");
    EXPECT_EQ(series.tickValue, 12.5f);
    EXPECT_EQ(series.nightMargin, 22500.0f);
    EXPECT_GE(series.CurrentBar().time, ParseDate("2012-03-01"));
    EXPECT_LE(series.bars[static_cast<size_t>(series.last)].time, ParseDate("2012-09-28"));
    // The download lands under the data folder by a relative path, which is why InFolder moved the
    // working folder. No partial .part file may be left behind.
    EXPECT_TRUE(std::filesystem::exists(h.dir / "data/futures/@ES-daily.txt"));
    EXPECT_FALSE(std::filesystem::exists(h.dir / "data/futures/@ES-daily.txt.part"));
    EXPECT_TRUE(h.ui.Boxes().empty());

    // The chart's "Intraday" box opens the setup on the same contract's intraday bars.
    h.window->RunCommand(chart_commands::ReloadIntraday);
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    const SetupControls& again = h.loop->Setup()->Controls();
    EXPECT_EQ(again.tabs->currentIndex(), 2);
    EXPECT_TRUE(again.intraday->isChecked());
    EXPECT_EQ(again.contractList->currentText(), "E-mini S&P 500");
}

TEST(PracticeLoop, IntradayFuturesComeAsBarsOfTheChosenDaysWithTheirLeadIn)
{
    LoopHarness h;
    InFolder inside(h.dir.Path());
    SessionSetupDialog* setup = OpenOnTheEmini(h, FuturesKind::Intraday);
    ASSERT_NE(setup, nullptr);
    const SetupControls& c = setup->Controls();
    c.startPicker->setDate(QDate(2026, 9, 14));
    c.endPicker->setDate(QDate(2026, 9, 18));
    // Indexes into the setup's time lists choose the trading hours; the bar checks below bound the
    // session by them.
    c.startTime->setCurrentIndex(10);
    c.stopTime->setCurrentIndex(17);
    c.trade->click();
    ASSERT_TRUE(h.Until([&] { return h.window->Session().Ready(); })) << h.ui.Boxes().size();
    PriceSeries& series = h.settings->series;
    EXPECT_TRUE(series.isFutures);
    EXPECT_TRUE(series.hasTime);
    const SessionChoice& choice = setup->Choice();
    // The file name in the choice is relative to the data folder.
    EXPECT_TRUE(std::filesystem::exists(h.dir / choice.fileName)) << choice.fileName;
    EXPECT_GE(series.CurrentBar().time, ParseDateTime("2026-09-14 09:30"));
    // The days before the start are history for the chart and the method.
    EXPECT_LT(series.bars.front().time, ParseDate("2026-09-01"));
    EXPECT_LE(series.bars[static_cast<size_t>(series.last)].time, ParseDateTime("2026-09-18 16:00"));
}

} // namespace
} // namespace tickvane
