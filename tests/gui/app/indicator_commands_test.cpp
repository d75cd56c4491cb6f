/*
 * Tests the indicator commands end to end. A dialog driver is queued with WithNextDialog before
 * the command runs, because the modal dialog keeps control until it is closed. OK must store the
 * values both in memory and in the settings store and recompute the chart's indicator results.
 * Cancel changes nothing, and each indicator item opens a dialog with its own title.
 */
#include "app_harness.h"
#include "gui/dialogs/indicator_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tickvane {
namespace {

using test::WindowHarness;
using test::WithNextDialog;

TEST(IndicatorCommands, BollingerOkStoresTheValuesAndTheChartRecomputes)
{
    WindowHarness h;
    // Owns the timers WithNextDialog queues, so the dialog lookups stop once this object is gone
    // at the end of the test.
    QObject context;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    ASSERT_EQ(h.settings.bolPeriod, 0);
    EXPECT_TRUE(h.window->Indicators().Results().bollUpper.Empty());
    bool opened = false;
    // Queued before the trigger: the lookup fires while the modal dialog is up.
    WithNextDialog<IndicatorDialog>(context, [&](IndicatorDialog& dialog) {
        opened = true;
        EXPECT_EQ(dialog.windowTitle(), "Set Bollinger Bands (BBands)");
        // Turns the indicator on and sets the first field, the period, to 5. The deviation keeps
        // its default of 2.0.
        dialog.ShowBox()->click();
        dialog.Field(0)->setText("5");
        dialog.accept();
    });
    h.window->Action(40019)->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(h.settings.bolPeriod, 5);
    EXPECT_EQ(h.settings.bolDeviation, 2.0);
    EXPECT_EQ(h.settings.ReadDword("BolPeriod"), 5);
    // The upper band has values only because OK made the chart recompute.
    EXPECT_FALSE(h.window->Indicators().Results().bollUpper.Empty()) << "recomputed after OK";
    EXPECT_TRUE(h.ui.Boxes().empty()) << "no placeholder message";
}

TEST(IndicatorCommands, CancelChangesNothingAndTheAveragesDialogOpensFromItsItem)
{
    WindowHarness h;
    QObject context;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    bool opened = false;
    WithNextDialog<IndicatorDialog>(context, [&](IndicatorDialog& dialog) {
        opened = true;
        dialog.ShowBox()->click();
        dialog.reject();
    });
    h.window->Action(40020)->trigger();
    ASSERT_TRUE(opened);
    // Cancel leaves the in-memory period at 0, and ReadDword gives -1 because nothing was ever
    // written.
    EXPECT_EQ(h.settings.rsiPeriod, 0);
    EXPECT_EQ(h.settings.ReadDword("RSIPeriod"), -1) << "nothing written";

    opened = false;
    WithNextDialog<MovingAverageDialog>(context, [&](MovingAverageDialog& dialog) {
        opened = true;
        // List 1 is the second average, so 7 lands in avg2 and in ma[1].
        dialog.PeriodList(1)->setEditText("7");
        dialog.accept();
    });
    h.window->Action(40016)->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(h.settings.avg2, 7);
    EXPECT_EQ(h.settings.ReadDword("Avg2"), 7);
    EXPECT_FALSE(h.window->Indicators().Results().ma[1].list.Empty());
}

TEST(IndicatorCommands, EveryIndicatorItemOpensItsDialog)
{
    WindowHarness h;
    QObject context;
    // Command ids paired with the exact dialog titles. The DMI title has no "Set".
    const std::pair<int, const char*> items[] = {
        { 40017, "Set Moving Average Convergence Divergence (MACD)" },
        { 40018, "Set Stochastics" },
        { 40019, "Set Bollinger Bands (BBands)" },
        { 40020, "Set Relative Strength Indicator (RSI)" },
        { 40022, "Directional Movement Indicator (DMI)" },
        { 40085, "Set Keltner Channels" },
        { 40086, "Set Swing High/Low" },
        { 40016, "Set Moving Averages" },
    };
    for (const auto& [id, title] : items) {
        QString seen;
        // Each dialog is read as a plain QDialog and rejected at once, so nothing is stored.
        WithNextDialog<QDialog>(context, [&](QDialog& dialog) {
            seen = dialog.windowTitle();
            dialog.reject();
        });
        h.window->RunCommand(id);
        EXPECT_EQ(seen.toStdString(), title) << id;
    }
    EXPECT_TRUE(h.ui.Boxes().empty());
}

} // namespace
} // namespace tickvane
