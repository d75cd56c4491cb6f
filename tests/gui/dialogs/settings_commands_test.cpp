/*
 * Drives main-window commands end to end: each test runs a command through the window harness,
 * works the modal dialog it opens inside a WithDialog callback, and then checks the in-memory
 * settings, the registry, the series and the recording UI host. RunCommand blocks in the dialog's
 * own event loop, so every dialog step must happen inside the callback. A false result from
 * WithDialog is used on purpose to show that a command opened no dialog in the current state.
 */
#include "core/trading/trade_points.h"
#include "gui/app/app_harness.h"
#include "gui/controls/time_sel_drop_down.h"
#include "gui/dialogs/method_settings_dialog.h"
#include "settings_dialog_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tickvane {
namespace {

using test::WindowHarness;

// Runs a command whose dialog is modal and works the dialog once it shows. Bounded: when no dialog
// comes within the polls the command is left to return by itself and the test fails.
bool WithDialog(WindowHarness& h, int id, const std::function<void(QDialog&)>& act)
{
    // At 10 ms per tick, 500 empty polls give up after about five seconds.
    bool seen = false;
    int polls = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before act() so the callback runs only once, even if its clicks let the
            // timer fire again.
            poll.stop();
            seen = true;
            act(*dialog);
            // A dialog that act() left open is closed, so the command returns.
            if (dialog->isVisible())
                dialog->reject();
        } else if (++polls > 500) {
            poll.stop();
        }
    });
    poll.start();
    // The timer fires only inside an event loop, here the modal one; a command that returns
    // without a dialog never triggers it, and seen stays false.
    h.window->RunCommand(id);
    poll.stop();
    return seen;
}

void SetText(QDialog& dialog, const char* name, const QString& text)
{
    auto* field = dialog.findChild<QLineEdit*>(name);
    // ASSERT_NE leaves only this helper, so a missing control is reported by its name and the
    // calling test goes on.
    ASSERT_NE(field, nullptr) << name;
    field->setText(text);
}

void Press(QDialog& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    // ClickPoint puts the click on the mark of a check box or radio button that a layout has
    // stretched.
    QTest::mouseClick(button, Qt::LeftButton, {}, test::ClickPoint(button));
}

TEST(SettingsCommands, TradeSettingsAreSavedAfterOkAndRelabelTheTradeButtons)
{
    test::App();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    // Short selling is on after the import, so the single click on shorting in the dialog turns it
    // off and the registry reads 0.
    ASSERT_EQ(h.settings.shorting, 1);
    ASSERT_TRUE(WithDialog(h, 40023, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Stock Trade Settings");
        // 10 is below eleven, the least start cash kept, so it comes back as the default 100000;
        // the 1.5-dollar commission is stored as 150 cents, in text with six decimals.
        SetText(dialog, "startCash", "10");
        SetText(dialog, "commission", "1.5");
        Press(dialog, "shorting");
        Press(dialog, "ok");
    }));
    EXPECT_EQ(h.settings.startCash, 100000);
    EXPECT_EQ(h.registry.ReadText(SettingsStore::KeyPath, "Commission"), "150.000000");
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "StartCash"), 100000);
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "Shorting"), 0);
    EXPECT_EQ(h.registry.ReadText(SettingsStore::KeyPath, "StockLeverage"), "1.000000");
    // Without short selling the second trade button has nothing to do.
    EXPECT_FALSE(h.window->Session().Account().Buttons().second.visible);

    // Cancel writes nothing.
    ASSERT_TRUE(WithDialog(h, 40023, [](QDialog& dialog) {
        // 5000 would be accepted, so only Cancel explains the unchanged registry value.
        SetText(dialog, "startCash", "5000");
        Press(dialog, "cancel");
    }));
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "StartCash"), 100000);
}

TEST(SettingsCommands, AlertsAreSavedAfterOkForDailyData)
{
    test::App();
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    // Set in memory only; the registry checks below show what the dialog saved after the clicks on
    // average and stopOn.
    h.settings.stopLoss = 10;
    ASSERT_TRUE(WithDialog(h, 40059, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Alert settings");
        Press(dialog, "average");
        Press(dialog, "stopOn");
        Press(dialog, "ok");
    }));
    EXPECT_TRUE(h.ui.Boxes().empty());
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "Average"), 1);
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "StopLoss"), 0);
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "Trailing"), 1);
}

TEST(SettingsCommands, OpenAndClosePointsReachTheSeriesAndTheCaption)
{
    test::App();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WindowHarness h;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    // Read first so that the price field's starting text can be compared at two decimals.
    const float now = h.Series().CurrentPrice();
    ASSERT_TRUE(WithDialog(h, 40054, [&](QDialog& dialog) {
        auto* price = dialog.findChild<QLineEdit*>("price");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->text(), QString::number(now, 'f', 2)) << "starts at the price now";
        Press(dialog, "short");
        SetText(dialog, "price", "99.5");
        Press(dialog, "ok");
    }));
    EXPECT_FLOAT_EQ(h.Series().openPoint, 99.5F);
    EXPECT_FALSE(h.Series().openPointBuy);
    EXPECT_EQ(PointCaption(h.Series()), "Short at 99.50");

    // The close points only while a position is open.
    EXPECT_FALSE(WithDialog(h, 40057, [](QDialog&) {}));
    // This command leaves a trade in the series, the open position that the close-point dialog
    // needs.
    h.window->RunCommand(40006);
    ASSERT_FALSE(h.Series().trades.empty());
    ASSERT_TRUE(WithDialog(h, 40057, [](QDialog& dialog) {
        SetText(dialog, "price1", "120");
        SetText(dialog, "price2", "20");
        Press(dialog, "ok");
    }));
    // Two close prices make a two-line caption joined by CR LF.
    EXPECT_EQ(PointCaption(h.Series()), "Close at 120.00\r\nor at 20.00");
    EXPECT_FALSE(WithDialog(h, 40054, [](QDialog&) {})) << "no open point while a position is open";
}

TEST(SettingsCommands, MethodSettingsAreSavedWithSkipAfterHours)
{
    test::App();
    WindowHarness h;
    ASSERT_TRUE(WithDialog(h, 40031, [](QDialog& dialog) {
        auto* method = qobject_cast<MethodSettingsDialog*>(&dialog);
        ASSERT_NE(method, nullptr);
        // The dialog is cast to its own class to reach the end-time drop-down; the menu action at
        // index 15 saves EndHour 15 and EndMinute 0.
        method->EndTime()->OpenMenu()->actions().at(15)->trigger();
        auto* rate = dialog.findChild<QComboBox*>("attkRate");
        rate->setCurrentIndex(rate->findText("5"));
        Press(dialog, "skipAfterHours");
        Press(dialog, "ok");
    }));
    EXPECT_EQ(h.registry.ReadDword(SorvikSettings::KeyPath, "Sorvik-EndHour"), 15);
    EXPECT_EQ(h.registry.ReadDword(SorvikSettings::KeyPath, "Sorvik-EndMinute"), 0);
    EXPECT_EQ(h.registry.ReadDword(SorvikSettings::KeyPath, "Sorvik-AttkRate"), 5);
    // After the click on skipAfterHours, both the registry and the in-memory settings read 0, so
    // the dialog writes to both.
    EXPECT_EQ(h.registry.ReadDword(SettingsStore::KeyPath, "SkipAfterHours"), 0);
    EXPECT_EQ(h.settings.skipAfterHours, 0);
}

TEST(SettingsCommands, AnAlarmSoundsWhenThePriceCrossesIt)
{
    test::App();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WindowHarness h;
    // Without imported data the alarm command opens no dialog.
    EXPECT_FALSE(WithDialog(h, 40063, [](QDialog&) {})) << "no alarms without data";
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    const float now = h.Series().CurrentPrice();
    // Above the price now, within reach of the next bars of the rising fixture.
    const float alarm = now + 0.5F;
    ASSERT_TRUE(WithDialog(h, 40063, [&](QDialog& dialog) {
        SetText(dialog, "price1", QString::number(alarm, 'f', 2));
        Press(dialog, "ok");
    }));
    int steps = 0;
    // Bounded by 20 runs or the end of the session, so an alarm that never sounds fails on the
    // beep count instead of looping.
    while (h.ui.Beeps() == 0 && steps < 20 && !h.window->Session().SessionOver()) {
        h.window->RunCommand(40001);
        ++steps;
    }
    ASSERT_EQ(h.ui.Beeps(), 1);
    EXPECT_GE(h.Series().CurrentBar().high, alarm) << "sounds at the bar that reached it";
    EXPECT_LT(h.Series().bars[h.Series().current - 1].close, alarm) << "not before";

    // The alarm stays set, shown in the dialog, and sounds again only after a way back through.
    ASSERT_TRUE(WithDialog(h, 40063, [&](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("price1");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::number(alarm, 'f', 2));
        Press(dialog, "cancel");
    }));
    h.window->RunCommand(40001);
    EXPECT_EQ(h.ui.Beeps(), 1);
}

} // namespace
} // namespace tickvane
