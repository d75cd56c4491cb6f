/*
 * Checks MethodSettingsDialog, which edits a SorvikSettings, indexed by its Field values, together
 * with a separate skip flag. Session times are shown in 12-hour form through time drop-downs, and
 * the rate "attkRate" is picked from a list. OK writes the hours, the rate and the boxes back;
 * Cancel leaves both the settings and the flag untouched.
 */
#include "gui/controls/time_sel_drop_down.h"
#include "gui/dialogs/method_settings_dialog.h"
#include "settings_dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>

namespace tickvane {
namespace {

using test::SettingsDialogTest;
using F = SorvikSettings::Field;

using MethodSettingsDialogTest = SettingsDialogTest;

TEST_F(MethodSettingsDialogTest, ShowsTheSessionTimesTheRateAndTheBoxes)
{
    SorvikSettings method;
    method[F::StartHour] = 8;
    method[F::StartMinute] = 45;
    method[F::EndHour] = 15;
    method[F::EndMinute] = 15;
    method[F::AttkRate] = 30;
    method[F::AttkExtra] = 1;
    int32_t skip = 0;
    MethodSettingsDialog dialog(method, skip);
    EXPECT_EQ(dialog.windowTitle(), "Sorvik Settings");
    // 8:45 shows as "8:45 am" and 15:15 as "3:15 pm".
    EXPECT_EQ(dialog.StartTime()->Text(), "8:45 am");
    EXPECT_EQ(dialog.EndTime()->Text(), "3:15 pm");
    auto* rate = Find<QComboBox>(&dialog, "attkRate");
    // The rate list runs from 2 to 90, which makes 90 − 2 + 1 = 89 items, so a rate of 30 sits at
    // index 30 − 2 = 28.
    ASSERT_EQ(rate->count(), 89);
    EXPECT_EQ(rate->itemText(0), "2");
    EXPECT_EQ(rate->itemText(88), "90");
    EXPECT_EQ(rate->currentIndex(), 28);
    EXPECT_EQ(rate->currentText(), "30");
    EXPECT_TRUE(Find<QCheckBox>(&dialog, "attkExtra")->isChecked());
    // skip is 0 here, so "skipAfterHours" opens unchecked.
    EXPECT_FALSE(Find<QCheckBox>(&dialog, "skipAfterHours")->isChecked());
}

TEST_F(MethodSettingsDialogTest, OkTakesTheChosenHoursTheRateAndTheBoxes)
{
    SorvikSettings method; // 9:30 to 16:00, rate 60
    int32_t skip = 1;
    MethodSettingsDialog dialog(method, skip);
    dialog.show();
    // An hour chosen from the popup starts on the hour; the other time keeps its minutes.
    TimeMenu* menu = dialog.StartTime()->OpenMenu();
    // Going by the expectations below, the action at index 10 picks 10 o'clock, and the minutes
    // become 0.
    menu->actions().at(10)->trigger();
    auto* rate = Find<QComboBox>(&dialog, "attkRate");
    rate->setCurrentIndex(rate->findText("15"));
    Click(&dialog, "attkExtra");
    // skip starts at 1, so this click clears the box and OK stores 0.
    Click(&dialog, "skipAfterHours");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(method[F::StartHour], 10);
    EXPECT_EQ(method[F::StartMinute], 0);
    EXPECT_EQ(method[F::EndHour], 16);
    EXPECT_EQ(method[F::EndMinute], 0);
    EXPECT_EQ(method[F::AttkRate], 15);
    EXPECT_EQ(method[F::AttkExtra], 1);
    EXPECT_EQ(skip, 0);
}

TEST_F(MethodSettingsDialogTest, ARateOffTheListSelectsNothingAndOkStoresZeroWhichLoadsAsSixty)
{
    // 1 and 91 lie outside 2..90, and 0 is not listed either, so no item is selected. OK stores 0,
    // and saving then loading that 0 gives 60.
    for (int32_t stored : { 1, 91, 0 }) {
        SCOPED_TRACE(stored);
        SorvikSettings method;
        method[F::AttkRate] = stored;
        int32_t skip = 1;
        MethodSettingsDialog dialog(method, skip);
        dialog.show();
        EXPECT_EQ(Find<QComboBox>(&dialog, "attkRate")->currentIndex(), -1);
        ASSERT_TRUE(PressOk(dialog));
        EXPECT_EQ(method[F::AttkRate], 0);
        ASSERT_TRUE(method.Save(registry));
        SorvikSettings loaded;
        loaded.Load(registry);
        EXPECT_EQ(loaded[F::AttkRate], 60);
    }
}

TEST_F(MethodSettingsDialogTest, CancelChangesNothing)
{
    SorvikSettings method;
    const SorvikSettings before = method;
    int32_t skip = 1;
    MethodSettingsDialog dialog(method, skip);
    dialog.show();
    // Picks a new start hour and clears skip, then presses "cancel": none of it may reach method
    // or skip.
    dialog.StartTime()->OpenMenu()->actions().at(7)->trigger();
    Click(&dialog, "skipAfterHours");
    Click(&dialog, "cancel");
    EXPECT_EQ(method.values, before.values);
    EXPECT_EQ(skip, 1);
}

} // namespace
} // namespace tickvane
