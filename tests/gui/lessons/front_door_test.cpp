// The way in, end to end through the real widgets: the intro, the welcome pages, a lesson, its
// practice link, the session setup on the lesson's session, the session itself, and back to the
// lesson with the user's chart settings restored.

#include "core/lessons/lesson_sources.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/data_folder.h"
#include "core/util/random_source.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/app/practice_loop.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/setup_widgets.h"
#include "gui/lessons/browser_ctrl.h"
#include "gui/lessons/front_door.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::TempDir;

class DoorHarness {
public:
    DoorHarness()
    {
        test::TestApplication();
        SeedMissingFiles(ResourceDataPath(), dir.Path());
        registry = std::make_unique<RegistryStore>(dir / "user.reg");
        registry->CreateKey(SettingsStore::KeyPath);
        registry->WriteDword(SettingsStore::KeyPath, UseLocalModulesValue, 1);
        settings = std::make_unique<SettingsStore>(*registry, dir.Path());
        settings->Load();
        settings->showTips = 0;
        Config config;
        config.serviceHost = "127.0.0.1:9";
        config.secureHost = "127.0.0.1:9";
        window = std::make_unique<MainWindow>(WindowPlacement {}, AppServices { *settings, ui, nullptr, config });
        loop = new PracticeLoop(*window, SetupServices { *settings, ui, config, random, [] { return std::time(nullptr); }, dir.Path() });
        door = new FrontDoor(*window, *loop,
            LessonServices { *settings, ui, config, dir.Path(), [] { return std::time(nullptr); }, {} });
        door->SetRefreshLists(false);
    }
    ~DoorHarness() { window.reset(); }

    // Runs the event loop and the posted tasks until `done` holds (bounded).
    template <typename Done> bool Until(Done done)
    {
        return test::WaitUntil([&] {
            QCoreApplication::processEvents();
            ui.RunPosted();
            return done();
        });
    }

    TempDir dir;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<SettingsStore> settings;
    RecordingUiHost ui;
    RandomSource random { 5 };
    std::unique_ptr<MainWindow> window;
    PracticeLoop* loop = nullptr;
    FrontDoor* door = nullptr;
};

// The practice link of the page the lesson dialog shows.
std::string PracticeLink(const BrowserCtrl& browser)
{
    for (const LaidOutText& text : browser.Layout().texts) {
        for (const MarkupRun& run : text.block->runs) {
            if (run.target.starts_with("int://"))
                return run.target;
        }
    }
    return {};
}

TEST(FrontDoor, FromTheIntroThroughALessonToItsSessionAndBackToTheLesson)
{
    DoorHarness h;
    const IndicatorSettings usersIndicators = IndicatorSettings::From(*h.settings);
    const int32_t usersCandles = h.settings->candleSticks;
    ASSERT_EQ(usersCandles, 0);

    h.door->OpenIntro();
    ASSERT_TRUE(h.door->Intro());
    h.door->Intro()->LessonButton()->click();
    ASSERT_TRUE(h.Until([&] { return h.door->Welcome() != nullptr; }));
    // The welcome pages: straight to the module list, then on to the lessons.
    h.door->Welcome()->SkipIntro();
    emit h.door->Welcome()->Browser()->Notify(static_cast<int>(BrowserNotice::HostCommand), 1139, "int://finish");
    ASSERT_TRUE(h.Until([&] { return h.door->Lessons() != nullptr; }));

    LessonDialog* lessons = h.door->Lessons();
    lessons->ShowModule("ChartBasics");
    lessons->OpenPage("bars");
    const std::string link = PracticeLink(*lessons->Browser());
    ASSERT_FALSE(link.empty());
    ASSERT_TRUE(lessons->StartPractice(link));

    // The setup opens on the lesson's price file and dates; the lesson's chart settings apply.
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    SessionSetupDialog* setup = h.loop->Setup();
    EXPECT_EQ(setup->Controls().tabs->currentIndex(), 3);
    EXPECT_TRUE(setup->Controls().fileName->text().endsWith("Modules/ChartBasics/data/lantern-bay.txt"))
        << setup->Controls().fileName->text().toStdString();
    EXPECT_EQ(h.settings->candleSticks, 1);
    EXPECT_EQ(h.settings->zoom, 4);
    EXPECT_EQ(h.settings->avg1, 0);

    h.ui.nextAnswer = UiHost::Answer::Yes;
    setup->Controls().trade->click();
    ASSERT_TRUE(h.Until([&] { return h.window->Session().Ready(); })) << h.ui.Boxes().size();
    PriceSeries& series = h.settings->series;
    EXPECT_TRUE(series.isImport);
    EXPECT_GE(series.CurrentBar().time, ParseDate("2014-05-01"));
    EXPECT_LT(series.CurrentBar().time, ParseDate("2014-05-08"));

    // Leaving the session goes back to the same lesson, with the user's settings back.
    h.window->RunCommand(command::AbortSession);
    ASSERT_TRUE(h.Until([&] { return h.door->Lessons() != nullptr && h.door->Lessons()->isVisible(); }));
    EXPECT_EQ(h.door->Lessons()->ModuleFolder(), "ChartBasics");
    EXPECT_EQ(h.door->Lessons()->CurrentPage(), "bars");
    EXPECT_EQ(h.loop->Setup(), nullptr);
    EXPECT_EQ(IndicatorSettings::From(*h.settings), usersIndicators);
    EXPECT_EQ(h.settings->candleSticks, usersCandles);
    EXPECT_FALSE(h.door->LessonInProgress());

    // Closing the lessons returns to the intro; "Virtual Trading" opens the plain setup, whose
    // link goes back to the intro.
    h.door->Lessons()->reject();
    ASSERT_TRUE(h.Until([&] { return h.door->Intro() != nullptr; }));
    h.door->Intro()->TradingButton()->click();
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    EXPECT_TRUE(h.loop->Setup()->Controls().backLink->isVisibleTo(h.loop->Setup()));
    h.loop->Setup()->done(SessionSetupDialog::BackToIntroResult);
    ASSERT_TRUE(h.Until([&] { return h.door->Intro() != nullptr; }));
}

TEST(FrontDoor, GoingBackFromALessonsSetupPutsTheUsersSettingsBack)
{
    DoorHarness h;
    h.settings->avg1 = 30;
    h.door->OpenLessons("MovingAverages");
    ASSERT_TRUE(h.door->Lessons());
    const std::string link = PracticeLink(*h.door->Lessons()->Browser());
    ASSERT_FALSE(link.empty());
    ASSERT_TRUE(h.door->Lessons()->StartPractice(link));
    ASSERT_TRUE(h.Until([&] { return h.loop->Setup() != nullptr; }));
    EXPECT_NE(h.settings->avg1, 30);
    h.loop->Setup()->done(SessionSetupDialog::BackToIntroResult);
    ASSERT_TRUE(h.Until([&] { return h.door->Lessons() != nullptr; }));
    EXPECT_EQ(h.door->Lessons()->ModuleFolder(), "MovingAverages");
    EXPECT_EQ(h.settings->avg1, 30);
    EXPECT_EQ(h.door->Intro(), nullptr);
}

} // namespace
} // namespace tickvane
