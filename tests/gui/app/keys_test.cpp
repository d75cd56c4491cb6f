/*
 * Tests the space, Enter and sell keys against the main window. Space steps one bar on press and
 * keeps stepping through auto-repeats, which arrive as a release and press pair. Repeats that pile
 * up before events are processed fold into one step, and a queued repeat is dropped once the key
 * goes up or the window hides. Enter trades on release, never on repeats. The tips window takes
 * these keys while it is visible. Without data both keys only beep.
 */
#include "app_harness.h"
#include "core/trading/account_queries.h"
#include "gui/app/tips_window.h"

#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;

// Each test starts from the daily fixture in a shown window.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.Import("main_window/daily.csv"));
        // A hidden window never repeats a step.
        h.window->show();
    }
    WindowHarness h;
};

TEST_F(KeysTest, SpaceStepsOnceAndHoldingItRepeatsUntilItIsLetGo)
{
    const int32_t start = h.Current();
    // The first press steps at once and marks the next button as pressed.
    h.Press(Qt::Key_Space);
    EXPECT_EQ(h.Current(), start + 1);
    EXPECT_TRUE(h.window->NextButtonPressed());
    for (int i = 0; i < 3; ++i) {
        // Each repeat is handled before the next one arrives, so three repeats make three more
        // steps: start + 4.
        h.Repeat(Qt::Key_Space);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(h.Current(), start + 4);

    h.Release(Qt::Key_Space);
    EXPECT_FALSE(h.window->NextButtonPressed());
    // A repeat that was already on its way when the key went up does not step.
    h.Press(Qt::Key_Space, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Current(), start + 4);
}

TEST_F(KeysTest, RepeatsThatPileUpBehindASlowStepFoldIntoOne)
{
    // Five repeats queued before any event processing fold into one step, so only start + 2.
    const int32_t start = h.Current();
    h.Press(Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        h.Repeat(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Current(), start + 2);
}

TEST_F(KeysTest, AQueuedRepeatIsDroppedWhenTheKeyGoesUpOrTheWindowHides)
{
    const int32_t start = h.Current();
    h.Press(Qt::Key_Space);
    h.Repeat(Qt::Key_Space);
    // The real release drops the queued repeat, leaving only the first press's step.
    h.Release(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Current(), start + 1);

    h.Press(Qt::Key_Space);
    h.Repeat(Qt::Key_Space);
    // Hiding the window drops the queued repeat too: one more step from the press, start + 2 in
    // total.
    h.window->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Current(), start + 2);
}

TEST_F(KeysTest, AutoRepeatReleasesNeitherEndTheRepeatNorTheGate)
{
    const int32_t start = h.Current();
    h.Press(Qt::Key_Space);
    // An auto-repeat release by itself leaves the next button pressed, so the following repeat
    // press still steps.
    h.Release(Qt::Key_Space, true);
    EXPECT_TRUE(h.window->NextButtonPressed());
    h.Press(Qt::Key_Space, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Current(), start + 2);
    h.Release(Qt::Key_Space);

    // While the key-release gate runs, space does not step.
    h.Series().StartKeyGate();
    h.Press(Qt::Key_Space);
    EXPECT_EQ(h.Current(), start + 2);
    h.Release(Qt::Key_Space);
}

TEST_F(KeysTest, EnterBuysWhenItGoesUpAndAHeldEnterTradesOnce)
{
    // Pressing Enter only marks the trade button. The trade happens on release, and repeats in
    // between add nothing.
    h.Press(Qt::Key_Return);
    EXPECT_TRUE(h.window->TradeButtonPressed());
    EXPECT_TRUE(h.Series().trades.empty());
    for (int i = 0; i < 10; ++i)
        h.Repeat(Qt::Key_Return);
    EXPECT_TRUE(h.Series().trades.empty());
    h.Release(Qt::Key_Return);
    EXPECT_FALSE(h.window->TradeButtonPressed());
    ASSERT_EQ(h.Series().trades.size(), 1u);
    EXPECT_EQ(PositionSideOf(h.Series()), PositionSide::Long);

    // The next Enter closes the position.
    h.Press(Qt::Key_Enter);
    h.Release(Qt::Key_Enter);
    EXPECT_EQ(PositionSideOf(h.Series()), PositionSide::None);
}

TEST_F(KeysTest, WhileTheTipsShowSpaceTurnsThePageAndEnterClosesThem)
{
    // 40008 shows the tips. Space then turns the tips to page 1 without stepping, and Return
    // closes them without trading.
    h.window->RunCommand(40008);
    TipsWindow* tips = h.window->Tips();
    ASSERT_TRUE(tips->isVisible());
    const int32_t start = h.Current();
    h.Press(Qt::Key_Space);
    h.Release(Qt::Key_Space);
    EXPECT_EQ(tips->Page(), 1);
    EXPECT_EQ(h.Current(), start);
    h.Press(Qt::Key_Return);
    h.Release(Qt::Key_Return);
    EXPECT_FALSE(tips->isVisible());
    EXPECT_TRUE(h.Series().trades.empty());
}

TEST(KeysWithoutData, SpaceAndEnterBeepAndDoNothing)
{
    WindowHarness h;
    // Each press and release pair without data beeps once and does nothing more.
    h.Press(Qt::Key_Return);
    h.Release(Qt::Key_Return);
    EXPECT_EQ(h.ui.Beeps(), 1);
    EXPECT_TRUE(h.Series().trades.empty());
    h.Press(Qt::Key_Space);
    h.Release(Qt::Key_Space);
    EXPECT_EQ(h.ui.Beeps(), 2);
}

// One sell-key case: the shorting setting, the key pressed, and the position side expected
// afterwards.
struct SellKeyCase {
    const char* name;
    int shorting;
    int key;
    PositionSide expected;
};

class SellKeys : public ::testing::TestWithParam<SellKeyCase> { };

TEST_P(SellKeys, ShortOnlyWithShortSelling)
{
    const SellKeyCase& c = GetParam();
    WindowHarness h;
    // Set before the import so the session starts with it.
    h.settings.shorting = c.shorting;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    // Sent as a key click to the window itself, not through the harness's direct send to the
    // chart.
    QTest::keyClick(h.window.get(), static_cast<Qt::Key>(c.key));
    EXPECT_EQ(PositionSideOf(h.Series()), c.expected);
}

// S and minus open a short only when shorting is 1. B opens a long position even with shorting at
// 0.
INSTANTIATE_TEST_SUITE_P(MainWindow, SellKeys,
    ::testing::Values(SellKeyCase { "S_without_short_selling", 0, Qt::Key_S, PositionSide::None },
        SellKeyCase { "Minus_without_short_selling", 0, Qt::Key_Minus, PositionSide::None },
        SellKeyCase { "S_with_short_selling", 1, Qt::Key_S, PositionSide::Short },
        SellKeyCase { "Minus_with_short_selling", 1, Qt::Key_Minus, PositionSide::Short },
        SellKeyCase { "B_buys", 0, Qt::Key_B, PositionSide::Long }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
