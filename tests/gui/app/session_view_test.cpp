/*
 * Checks what the session view shows and how it reacts to mouse and keyboard. The trade buttons'
 * labels, colours and enabled state are checked after each sequence of orders, with and without
 * short selling. Clicking Buy must leave keyboard focus with the window so Space still steps, and
 * Delete must remove only the selected trend line. Buy takes its first close point from the Veruzi
 * method only while its switch is on. Each test imports bars through WindowHarness and drives the
 * window with command numbers, mouse and keys.
 */
#include "app_harness.h"
#include "core/method/sorvik_settings.h"
#include "core/trading/account_queries.h"
#include "gui/chart/chart_window.h"
#include "gui/chart/header_window.h"
#include "gui/controls/circle_button.h"

#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;

const QColor Green(0, 192, 0);
const QColor Red(192, 0, 0);
const QColor Grey(192, 192, 192);

// The expected face of one trade button.
struct Look {
    const char* label; // nullptr: not checked
    QColor colour;
    bool enabled;
};

// One parameterized case: its orders run in turn, each followed by a step with 40001, before both
// buttons are inspected.
struct ButtonCase {
    const char* name;
    int shorting;
    std::vector<int> orders;
    Look first;
    std::optional<Look> second; // none: the button is off the strip
};

// Compares the label only when one is given, then colour and enabled state; which names the button
// in failure messages.
void ExpectLook(const CircleButton* button, const Look& look, const char* which)
{
    if (look.label) {
        EXPECT_EQ(button->Label().toStdString(), look.label) << which;
    }
    EXPECT_EQ(button->Colour(), look.colour) << which;
    EXPECT_EQ(button->isEnabled(), look.enabled) << which;
}

class TradeButtonLooks : public ::testing::TestWithParam<ButtonCase> { };

TEST_P(TradeButtonLooks, FollowEveryOrder)
{
    const ButtonCase& c = GetParam();
    WindowHarness h;
    h.settings.shorting = c.shorting;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    for (int order : c.orders) {
        h.window->RunCommand(order);
        h.window->RunCommand(40001);
    }
    HeaderWindow* header = h.window->Header();
    ExpectLook(header->tradeButton1, c.first, "first");
    if (c.second) {
        EXPECT_TRUE(header->tradeButton2->isVisibleTo(header));
        EXPECT_GE(header->tradeButton2->x(), 0);
        ExpectLook(header->tradeButton2, *c.second, "second");
    } else {
        // Off the strip means hidden, or moved wholly left of the header's origin.
        EXPECT_TRUE(
            !header->tradeButton2->isVisibleTo(header) || header->tradeButton2->geometry().right() < 0);
    }
}

// For example, with short selling, a short order (40004) turns the first button into a red Cover
// and greys the second. Closing it (40006) brings back Buy and Short.
INSTANTIATE_TEST_SUITE_P(MainWindow, TradeButtonLooks,
    ::testing::Values(
        ButtonCase { "flat_without_short_selling", 0, {}, { "Buy", Green, true }, std::nullopt },
        ButtonCase { "long_without_short_selling", 0, { 40006 }, { "Sell", Red, true }, std::nullopt },
        ButtonCase {
            "closed_without_short_selling", 0, { 40006, 40006 }, { "Buy", Green, true }, std::nullopt },
        ButtonCase { "flat_with_short_selling", 1, {}, { "Buy", Green, true }, Look { "Short", Red, true } },
        ButtonCase {
            "long_with_short_selling", 1, { 40003 }, { nullptr, Grey, false }, Look { "Sell", Red, true } },
        ButtonCase {
            "short_with_short_selling", 1, { 40004 }, { "Cover", Red, true }, Look { nullptr, Grey, false } },
        ButtonCase { "covered_with_short_selling", 1, { 40004, 40006 }, { "Buy", Green, true },
            Look { "Short", Red, true } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionView, AClickOnBuyLeavesTheKeyboardWithTheWindowSoSpaceStepsAfterIt)
{
    WindowHarness h;
    h.settings.shorting = 0;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    CircleButton* buy = h.window->Header()->tradeButton1;
    // NoFocus means the click cannot take keyboard focus from the window.
    EXPECT_EQ(buy->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(buy, Qt::LeftButton, {}, buy->rect().center());
    ASSERT_EQ(PositionSideOf(h.Series()), PositionSide::Long);
    EXPECT_NE(QApplication::focusWidget(), buy);

    const int32_t before = h.Current();
    // Space goes to whatever has focus, or to the window when nothing does, as a real key press
    // would.
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : h.window.get(), Qt::Key_Space);
    EXPECT_EQ(h.Current(), before + 1);
    EXPECT_EQ(h.Series().trades.size(), 1u) << "space must step, not trade again";
}

TEST(SessionView, DeleteRemovesTheSelectedLineAndASecondDeleteNothing)
{
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    ChartWindow* chart = h.window->Chart();
    h.window->RunCommand(40026); // horizontal lines
    // Lines are drawn over bars that are shown: from five bars back to two bars back.
    const ChartGeometry& geometry = chart->Geometry();
    // Both ends lie on bars already on screen. pane is the price pane's bottom y, so the lines go
    // at a third and two thirds of its height.
    const int from = static_cast<int>(geometry.BarToX(h.Current() - 5));
    const int to = static_cast<int>(geometry.BarToX(h.Current() - 2));
    const int pane = geometry.panes.priceBottom;
    const QPoint upper(from, pane / 3);
    const QPoint lower(from, 2 * pane / 3);
    for (const QPoint at : { upper, lower }) {
        QTest::mousePress(chart, Qt::LeftButton, {}, at);
        QTest::mouseMove(chart, QPoint(to, at.y()));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(to, at.y()));
    }
    ASSERT_EQ(h.window->Session().trendLines.size(), 2u);
    // The lower line, which must survive both deletions.
    const TrendLine kept = h.window->Session().trendLines[1];

    // Hovering over the upper line, at the bar between its ends, selects it.
    QTest::mouseMove(chart, QPoint(static_cast<int>(geometry.BarToX(h.Current() - 3)), upper.y()));
    ASSERT_TRUE(chart->SelectedLine());
    QTest::keyClick(h.window.get(), Qt::Key_Delete);
    ASSERT_EQ(h.window->Session().trendLines.size(), 1u);
    EXPECT_FALSE(chart->SelectedLine());
    // The selection went with the line, so a second Delete finds nothing to remove.
    QTest::keyClick(h.window.get(), Qt::Key_Delete);
    ASSERT_EQ(h.window->Session().trendLines.size(), 1u);
    EXPECT_EQ(h.window->Session().trendLines[0], kept);
}

TEST(SessionView, BuyTakesItsFirstClosePointFromTheMethodsSuggestion)
{
    // Daily bars with a Veruzi long mark on 11 March; a position bought there is suggested a close
    // point at the mark's low.
    WindowHarness h;
    ASSERT_TRUE(h.Import("replay/method_exit_close_point/prices.csv"));
    h.settings.stopLoss = 0;
    h.Series().methodSettings[SorvikSettings::Veruzi] = 1;
    // Steps to bar 5, taking at most ten steps.
    for (int guard = 0; guard < 10 && h.Current() < 5; ++guard)
        h.window->RunCommand(40001);
    ASSERT_EQ(h.Current(), 5);
    h.window->RunCommand(40006);
    ASSERT_GT(PositionSize(h.Series()), 0);
    EXPECT_FLOAT_EQ(h.Series().closePoint1, 90.0f);

    // Without the switch nothing is suggested.
    h.window->RunCommand(40006);
    h.Series().methodSettings[SorvikSettings::Veruzi] = 0;
    h.window->RunCommand(40001);
    // A new buy, after the position was closed and the switch turned off, leaves the first close
    // point at zero.
    h.window->RunCommand(40006);
    EXPECT_FLOAT_EQ(h.Series().closePoint1, 0.0f);
}

} // namespace
} // namespace tickvane
