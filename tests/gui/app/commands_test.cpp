/*
 * Tests the main window's commands through its QActions and RunCommand against a WindowHarness.
 * They cover the menu and command tables, checked options that are stored at once, menu state that
 * follows the data and the open position, web page and export commands, and the end of a trading
 * session. After a session, Continue on the results writes the decision file and closing them does
 * not. Closing the window mid-load must stop the loader before anything it posted can begin a
 * session. Message boxes, beeps, opened addresses and save-file answers all pass through the
 * recording UI host.
 */
#include "app_harness.h"
#include "core/trading/account_queries.h"
#include "gui/app/command_table.h"
#include "gui/app/tips_window.h"
#include "gui/controls/circle_button.h"
#include "gui/dialogs/results_dialog.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace tickvane {
namespace {

using test::WindowHarness;

// Compared character for character with the recorded box, including the two spaces after the first
// period.
constexpr const char* PriceOnlyText
    = "The data you are viewing just contains simple price information.  Without "
      "Open/Close/High/Low values candlesticks cannot be displayed.";

// Walks the menu tree depth first. An item with a title is a submenu whose items are collected in
// turn, and an item with id 0 is left out.
void CollectIds(const std::vector<MenuItemSpec>& items, std::vector<int>& ids)
{
    for (const MenuItemSpec& item : items) {
        if (item.title)
            CollectIds(item.items, ids);
        else if (item.id != 0)
            ids.push_back(item.id);
    }
}

TEST(CommandTable, EveryMenuItemHasItsTextAndAnActionAndEachShortcutKeyIsUsedOnce)
{
    std::vector<int> ids;
    for (const MenuLayout& menu : MainMenu())
        CollectIds(menu.items, ids);
    // The set is as large as the vector only if no id appears twice.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a command sits in two places";
    WindowHarness h;
    for (int id : ids) {
        // Each menu id must exist in the command table, and the window's action must carry that
        // table's menu text.
        const CommandInfo* info = FindCommand(id);
        ASSERT_NE(info, nullptr) << id;
        QAction* action = h.window->Action(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(action->text().toStdString(), info->menuText) << id;
    }
    // Every method switch must be reachable from some menu.
    for (const MethodSwitchCommand& item : MethodSwitchCommands())
        EXPECT_NE(std::find(ids.begin(), ids.end(), item.id), ids.end()) << item.id << " has no menu item";

    std::set<std::string> keys;
    // insert's second member is false when the key text was already seen, so a shortcut used twice
    // fails here.
    for (const ShortcutInfo& shortcut : Shortcuts())
        EXPECT_TRUE(keys.insert(shortcut.keys).second) << shortcut.keys;
    EXPECT_EQ(h.window->Action(40024)->shortcut(), QKeySequence("Ctrl+C"));
}

TEST(Commands, CandlesticksAreRefusedForPriceOnlyDataAndTheCheckStaysOff)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/price_only.csv"));
    ASSERT_TRUE(h.Series().priceOnly);
    // On price-only data the checkable action shows one error box, and both its check and the
    // stored setting stay off.
    h.window->Action(40021)->trigger();
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(h.ui.Boxes()[0].text, PriceOnlyText);
    EXPECT_FALSE(h.window->Action(40021)->isChecked());
    EXPECT_EQ(h.settings.candleSticks, 0);
    EXPECT_EQ(h.settings.ReadDword("CandleSticks"), 0);
}

TEST(Commands, CandlesticksAndVolumeToggleAndAreStoredAtOnce)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->Action(40021)->trigger();
    EXPECT_TRUE(h.ui.Boxes().empty());
    EXPECT_TRUE(h.window->Action(40021)->isChecked());
    // Stored the moment the option changes, with no need to close the window.
    EXPECT_EQ(h.settings.ReadDword("CandleSticks"), 1);
    h.window->Action(40030)->trigger();
    EXPECT_FALSE(h.window->Action(40030)->isChecked());
    EXPECT_EQ(h.settings.ReadDword("ShowVolume"), 0);
}

TEST(Commands, MenuStateFollowsTheDataAndThePosition)
{
    WindowHarness h;
    // With no data loaded this command is disabled, and an import enables it.
    EXPECT_FALSE(h.window->Action(40054)->isEnabled());
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    EXPECT_TRUE(h.window->Action(40054)->isEnabled());
    EXPECT_FALSE(h.window->Action(40057)->isEnabled());
    EXPECT_FALSE(h.window->Action(40070)->isEnabled()) << "daily data has no days to skip within";
    EXPECT_FALSE(h.window->Action(40052)->isEnabled());
    EXPECT_TRUE(h.window->Action(40025)->isChecked());

    // 40006 opens a position, as the session test below checks. This swaps which of 40054 and
    // 40057 is enabled.
    h.window->RunCommand(40006);
    EXPECT_FALSE(h.window->Action(40054)->isEnabled());
    EXPECT_TRUE(h.window->Action(40057)->isEnabled());

    h.window->RunCommand(40026);
    // The line-mode commands behave like radio items: one is checked, and LineMode reports its
    // value (1 here, then 3).
    EXPECT_EQ(h.window->LineMode(), 1);
    EXPECT_TRUE(h.window->Action(40026)->isChecked());
    EXPECT_FALSE(h.window->Action(40025)->isChecked());
    h.window->RunCommand(40087);
    EXPECT_EQ(h.window->LineMode(), 3);
}

TEST(Commands, IntradayDataOpensTheDaySkipsAndRefusesAlerts)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("replay/intraday_skips/prices.csv"));
    EXPECT_TRUE(h.window->Action(40070)->isEnabled());
    EXPECT_TRUE(h.window->Action(40071)->isEnabled());
    // Refused with a box on intraday data.
    h.window->RunCommand(40059);
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(
        h.ui.Boxes()[0].text, "Tickvane does not currently support alerts when trading intra-day data.");
}

TEST(Commands, AMethodItemFlipsItsSwitchStoresTheRecordAndChecksTheItem)
{
    WindowHarness h;
    // Turns the R3 switch on and stores it as 1 under the method's own key path, not in the main
    // settings.
    h.window->RunCommand(40036);
    EXPECT_TRUE(h.Series().methodSettings.On(SorvikSettings::R3));
    EXPECT_TRUE(h.window->Action(40036)->isChecked());
    EXPECT_EQ(h.registry.ReadDword(SorvikSettings::KeyPath, "Sorvik-R3"), 1);
    // "PDSC && ORB" is the Chicago switch under a second name.
    h.window->RunCommand(40078);
    EXPECT_TRUE(h.window->Action(40033)->isChecked());
    // Running the same command again turns the switch back off.
    h.window->RunCommand(40036);
    EXPECT_FALSE(h.Series().methodSettings.On(SorvikSettings::R3));
}

TEST(Commands, TheWebPageCommandsOpenTheConfiguredAddresses)
{
    WindowHarness h;
    h.window->RunCommand(40007);
    h.window->RunCommand(40010);
    h.window->RunCommand(40015);
    const Config config;
    // The three addresses are compared in the order the commands ran, against a default Config,
    // which matches the harness's Config {}.
    EXPECT_EQ(h.ui.OpenedUrls(),
        (std::vector<std::string> { config.webLogPage, config.manualPage, config.videoPage }));
}

TEST(Commands, EveryCommandFirstClosesTheTips)
{
    WindowHarness h;
    h.window->show();
    // 40008 shows the tips, and the next command, whatever it is, hides them before doing its own
    // work.
    h.window->RunCommand(40008);
    ASSERT_TRUE(h.window->Tips()->isVisible());
    h.window->RunCommand(40058);
    EXPECT_FALSE(h.window->Tips()->isVisible());
}

TEST(Commands, ExportWritesTheWholeSeriesOrSaysThereIsNothingToExport)
{
    WindowHarness h;
    // With no data, export shows a message and never asks for a file.
    h.window->RunCommand(40048);
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].text, "No data loaded to export.");

    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    const std::filesystem::path out = h.dir / "exported.txt";
    // Prepares the answer the recording host gives to the next save-file question.
    h.ui.nextSaveFile = out.string();
    h.window->RunCommand(40048);
    const std::string text = test::TempDir::Read(out);
    // rfind(..., 0) == 0 means the text starts with the header.
    EXPECT_EQ(text.rfind("Date\tOpen\tHigh\tLow\tClose\tVolume\n", 0), 0u);
    // Every bar, also those after the current one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31);
}

TEST(Session, EndsInTheEndOfSessionStateAndATradeKeyThenFinishesWithTheResults)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    QSignalSpy left(h.window.get(), &MainWindow::SessionLeft);
    h.window->RunCommand(40006);
    ASSERT_TRUE(HasOpenPosition(h.Series()));
    // 40001 steps one bar. The loop is capped at 40 so a session that never ends fails the
    // assertion below instead of hanging.
    for (int i = 0; i < 40 && !h.window->Session().SessionOver(); ++i)
        h.window->RunCommand(40001);
    ASSERT_TRUE(h.window->Session().SessionOver());
    // The session ends on the last bar without showing any box.
    EXPECT_EQ(h.Current(), h.Series().last);
    EXPECT_TRUE(h.ui.Boxes().empty());

    // The results dialog of an imported file: the short form, closed with Continue.
    std::vector<QStringList> shown;
    // Swaps the harness's recording presenter for a real results dialog. It records the painted
    // texts, clicks Continue and hands back the dialog's own result.
    h.window->SetResultsPresenter([&](const ResultsFacts& facts, ResultsServices services) {
        ResultsDialog dialog(facts, std::move(services), h.window.get());
        dialog.show();
        shown.push_back(dialog.PaintedTexts());
        EXPECT_EQ(dialog.DialogForm(), ResultsDialog::Form::Short);
        QTest::mouseClick(dialog.ContinueButton(), Qt::LeftButton);
        return dialog.result();
    });
    // In the end-of-session state a Return press and release brings up the results rather than a
    // trade.
    h.Press(Qt::Key_Return);
    h.Release(Qt::Key_Return);
    EXPECT_TRUE(h.ui.Boxes().empty());
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].size(), 3);
    EXPECT_EQ(shown[0][0], "Trading session complete for the file:");
    // One trade in total: the position opened by 40006.
    EXPECT_TRUE(shown[0][2].endsWith(" in 1 trades.")) << shown[0][2].toStdString();
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(h.window->Session().Ready());
    ASSERT_TRUE(h.window->Session().LastScore());
    EXPECT_EQ(h.window->Session().LastScore()->trades, 1);
}

// Continue on the results writes the decision file into the data folder (the current directory
// of the program); closing the results does not.
TEST(Session, ContinueOnTheResultsWritesTheDecisionFile)
{
    // Runs once with the results closed and once with Continue, in a fresh harness each time.
    for (const int result : { ResultsDialog::ClosedResult, ResultsDialog::ContinueResult }) {
        WindowHarness h;
        h.settings.saveDecisions = 1;
        h.settings.alias = "Pat";
        ASSERT_TRUE(h.Import("main_window/daily.csv"));
        // Returns the chosen result without showing any dialog.
        h.window->SetResultsPresenter([result](const ResultsFacts&, ResultsServices) { return result; });
        h.window->RunCommand(40006);
        for (int i = 0; i < 40 && !h.window->Session().SessionOver(); ++i)
            h.window->RunCommand(40001);
        ASSERT_TRUE(h.window->Session().SessionOver());
        const std::filesystem::path previous = std::filesystem::current_path();
        // The decision file goes to the current directory, so that is pointed at the temporary
        // folder and restored afterwards.
        std::filesystem::current_path(h.dir.Path());
        h.Press(Qt::Key_Return);
        h.Release(Qt::Key_Return);
        std::filesystem::current_path(previous);
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(h.dir.Path())) {
            if (entry.path().extension() == ".decisions")
                written.push_back(entry.path().filename().string());
        }
        if (result == ResultsDialog::ContinueResult) {
            ASSERT_EQ(written.size(), 1u);
            // The file name starts with the alias followed by a dash.
            EXPECT_EQ(written[0].rfind("Pat-", 0), 0u) << written[0];
        } else {
            EXPECT_TRUE(written.empty());
        }
    }
}

TEST(Session, ClosingTheWindowDuringALoadStopsTheLoaderFirst)
{
    WindowHarness h;
    std::atomic<bool> inHook { false };
    // The hook runs on the loader between scans and sleeps, so the window is destroyed while a
    // load is surely still in progress.
    h.Series().loadHooks.betweenScans = [&inHook] {
        inHook = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    QSignalSpy begun(h.window.get(), &MainWindow::SessionBegun);
    ASSERT_TRUE(h.window->ImportPriceFile(test::Fixture("main_window/daily.csv")));
    // Waits up to about five seconds for the loader to reach the hook.
    for (int i = 0; i < 1000 && !inHook; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(inHook);
    h.window.reset();
    // A zero timeout already succeeds, so destroying the window waited for the loader to stop.
    EXPECT_TRUE(h.Series().WaitForLoad(std::chrono::milliseconds(0)));
    // Whatever the loader posted runs now, and none of it may begin a session.
    h.ui.RunPosted();
    EXPECT_EQ(begun.count(), 0);
}

} // namespace
} // namespace tickvane
