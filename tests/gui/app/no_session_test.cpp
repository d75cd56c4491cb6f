#include "app_harness.h"
#include "gui/controls/bitmap_button.h"
#include "gui/controls/circle_button.h"

#include <QAction>
#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;

// What a command does in a window without a session: a beep, a box, or nothing at all; it never
// trades, never loads and never changes the menus.
struct NoDataCase {
    const char* name;
    int id;
    int shorting;
    int beeps;
    const char* box; // the expected box's text, or null for none
};

class CommandWithoutData : public ::testing::TestWithParam<NoDataCase> { };

TEST_P(CommandWithoutData, BeepsOrExplainsOrDoesNothing)
{
    const NoDataCase& c = GetParam();
    WindowHarness h;
    h.settings.shorting = c.shorting;
    h.window->show();
    h.window->RunCommand(c.id);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.ui.Beeps(), c.beeps);
    const auto boxes = h.ui.Boxes();
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
    EXPECT_TRUE(h.Series().bars.empty());
    EXPECT_TRUE(h.Series().trades.empty());
    EXPECT_EQ(h.Series().loadState.load(), PriceSeries::LoadState::Idle);
    EXPECT_FALSE(h.window->Session().SessionOver());
    EXPECT_FALSE(h.window->Action(40054)->isEnabled());
    EXPECT_TRUE(h.window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandWithoutData,
    ::testing::Values(NoDataCase { "Next", 40001, 0, 1, nullptr },
        NoDataCase { "BuyKey", 40003, 0, 0, nullptr },
        NoDataCase { "SellKeyWithShortSelling", 40004, 1, 1, nullptr },
        NoDataCase { "SellKeyWithoutShortSelling", 40004, 0, 0, nullptr },
        NoDataCase { "TradeAction", 40006, 0, 1, nullptr },
        NoDataCase { "MethodTrade", 107, 0, 0, nullptr },
        NoDataCase { "DeleteLine", 40005, 0, 0, nullptr },
        NoDataCase { "StartOver", 40013, 0, 0, nullptr },
        NoDataCase { "Abort", 40014, 0, 0, nullptr },
        NoDataCase { "CopyToClipboard", 40024, 0, 0, nullptr },
        NoDataCase { "BackOneBar", 40069, 0, 0, nullptr },
        NoDataCase { "SkipToNextDay", 40070, 0, 0, nullptr },
        NoDataCase { "SkipToEndOfDay", 40071, 0, 0, nullptr },
        NoDataCase { "ChangeTickValues", 40052, 0, 0, nullptr },
        NoDataCase { "F5", 40058, 0, 0, nullptr },
        NoDataCase { "ReloadDaily", 40090, 0, 0, nullptr },
        NoDataCase { "ReloadIntraday", 40091, 0, 0, nullptr },
        NoDataCase { "Export", 40048, 0, 0, "No data loaded to export." }),
    [](const ::testing::TestParamInfo<NoDataCase>& info) { return std::string(info.param.name); });

TEST(NoSession, MenusAreGreyedAsTheirRulesSayAndTheButtonsBeep)
{
    WindowHarness h;
    h.settings.shorting = 1;
    h.window->Header()->Refresh();
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    for (int id : { 40052, 40054, 40057, 40063, 40070, 40071 })
        EXPECT_FALSE(h.window->Action(id)->isEnabled()) << id;
    // Volume is greyed only for data without volume; with no data it can still be chosen.
    EXPECT_TRUE(h.window->Action(40030)->isEnabled());
    EXPECT_TRUE(h.window->Action(40048)->isEnabled());

    HeaderWindow& header = *h.window->Header();
    EXPECT_EQ(header.tradeButton1->Label(), "Buy");
    EXPECT_EQ(header.tradeButton2->Label(), "Short");
    EXPECT_TRUE(header.tradeButton1->isVisible());
    EXPECT_TRUE(header.tradeButton2->isVisible());
    QTest::mouseClick(header.nextButton, Qt::LeftButton);
    QTest::mouseClick(header.tradeButton1, Qt::LeftButton);
    QTest::mouseClick(header.tradeButton2, Qt::LeftButton);
    EXPECT_EQ(h.ui.Beeps(), 3);
    EXPECT_TRUE(h.Series().trades.empty());

    // Without a usage log there is no session number to chat under: the button stays hidden.
    EXPECT_FALSE(h.window->Panel()->liveHelpButton->isVisible());
}

// "Change Tick Values..." and F5 have no action in the main window, also during a session: no
// box, no beep, no step.
TEST(QuietCommands, ChangeTickValuesAndFFiveDoNothingDuringASession)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->RunCommand(40006);
    const int32_t current = h.Current();
    const size_t trades = h.Series().trades.size();
    for (int id : { 40052, 40058 }) {
        h.window->RunCommand(id);
        QCoreApplication::processEvents();
    }
    QTest::keyClick(h.window.get(), Qt::Key_F5);
    EXPECT_TRUE(h.ui.Boxes().empty());
    EXPECT_EQ(h.ui.Beeps(), 0);
    EXPECT_EQ(h.Current(), current);
    EXPECT_EQ(h.Series().trades.size(), trades);
    EXPECT_TRUE(h.window->Session().Ready());
}

TEST(NoSession, TheFirstImportOpensAmongTheSamplesAndTheNextWhereTheLastFileWas)
{
    WindowHarness h;
    EXPECT_EQ(h.window->ImportFolder(), std::filesystem::absolute(h.dir.Path())) << "no samples folder";
    std::filesystem::create_directory(h.dir.Path() / "samples");
    EXPECT_EQ(h.window->ImportFolder(), std::filesystem::absolute(h.dir.Path() / "samples"));
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    EXPECT_EQ(h.window->ImportFolder(), std::filesystem::path(test::Fixture("main_window/daily.csv")).parent_path());
}

// After a session the window looks as it did before the first one: the chart says that no stock
// is selected (not that one is loading) and the account is empty.
TEST(NoSession, AfterASessionTheWindowLooksAsAtStart)
{
    WindowHarness fresh;
    WindowHarness used;
    for (WindowHarness* h : { &fresh, &used }) {
        h->window->resize(900, 700);
        h->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h->window.get(), 60000));
    }
    ASSERT_TRUE(used.Import("main_window/daily.csv"));
    used.window->RunCommand(40006);
    used.window->RunCommand(40001);
    used.window->RunCommand(40014);
    ASSERT_FALSE(used.window->Session().Ready());

    const QImage chartBefore = fresh.window->Chart()->Render(ChartWindow::PaintMode::Screen);
    const QImage chartAfter = used.window->Chart()->Render(ChartWindow::PaintMode::Screen);
    EXPECT_TRUE(chartBefore == chartAfter) << "the chart differs from a fresh window's";
    EXPECT_TRUE(fresh.window->Header()->grab().toImage() == used.window->Header()->grab().toImage())
        << "the header differs from a fresh window's";
    EXPECT_TRUE(fresh.window->Panel()->grab().toImage() == used.window->Panel()->grab().toImage())
        << "the account panel differs from a fresh window's";
}

} // namespace
} // namespace tickvane
