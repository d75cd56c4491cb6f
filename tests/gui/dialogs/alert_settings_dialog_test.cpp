/*
 * Checks AlertSettingsDialog against the fixture's settings and its recording ui host. A percent
 * box opens checked only when its percent is nonzero, and it enables its own field; the stop-loss
 * box also enables "trailing". On OK every box is stored as 0 or 1, and a percent is stored only
 * while its box is checked. A percent that is out of range or not a whole number, typed into a
 * field whose box is checked, refuses OK: it shows an error, stores nothing and puts focus on the
 * bad field.
 */
#include "gui/dialogs/alert_settings_dialog.h"
#include "settings_dialog_fixture.h"

#include <QCheckBox>

namespace tickvane {
namespace {

using test::SettingsDialogTest;

using AlertSettingsDialogTest = SettingsDialogTest;

TEST_F(AlertSettingsDialogTest, PercentBoxesFollowTheirValuesAndEnableTheirFields)
{
    struct Case {
        int32_t movePercent, stopLoss;
        bool moveChecked, stopChecked;
    };
    // Traced: 15/10 opens both boxes, 0/0 opens neither, and 1/0 opens only the move box. This
    // shows that even a percent of 1 counts as on.
    for (const Case& c :
        { Case { 15, 10, true, true }, Case { 0, 0, false, false }, Case { 1, 0, true, false } }) {
        SCOPED_TRACE(testing::Message() << c.movePercent << "/" << c.stopLoss);
        settings.movePercent = c.movePercent;
        settings.stopLoss = c.stopLoss;
        AlertSettingsDialog dialog(settings, ui);
        EXPECT_EQ(Find<QCheckBox>(&dialog, "moveOn")->isChecked(), c.moveChecked);
        EXPECT_EQ(Find<QCheckBox>(&dialog, "stopOn")->isChecked(), c.stopChecked);
        // The field shows the stored number even when its box is cleared; in the 0/0 case it shows
        // "0", greyed.
        EXPECT_EQ(Find<QLineEdit>(&dialog, "movePercent")->text(), QString::number(c.movePercent));
        EXPECT_EQ(Find<QLineEdit>(&dialog, "movePercent")->isEnabled(), c.moveChecked);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "stopLoss")->isEnabled(), c.stopChecked);
        EXPECT_EQ(Find<QCheckBox>(&dialog, "trailing")->isEnabled(), c.stopChecked);
    }

    // Checking a box enables what belongs to it.
    settings.movePercent = 0;
    settings.stopLoss = 0;
    // With both percents at 0, a click on "stopOn" enables only the stop-loss field and
    // "trailing", and the move field stays greyed.
    AlertSettingsDialog dialog(settings, ui);
    dialog.show();
    Click(&dialog, "stopOn");
    EXPECT_TRUE(Find<QLineEdit>(&dialog, "stopLoss")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(&dialog, "trailing")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(&dialog, "movePercent")->isEnabled());
}

TEST_F(AlertSettingsDialogTest, OkStoresEveryBoxAndPercentOnlyWhileChecked)
{
    settings.movePercent = 15;
    settings.stopLoss = 10;
    // trailing starts at 1, so the click below on "trailing" turns it off and it is stored as 0.
    settings.trailing = 1;
    AlertSettingsDialog dialog(settings, ui);
    dialog.show();
    // These clicks turn trendLine and negToPos on, so each is stored as 1. The untouched average
    // and posToNeg stay 0.
    Click(&dialog, "trendLine");
    Click(&dialog, "negToPos");
    Type(&dialog, "movePercent", "7");
    Type(&dialog, "stopLoss", "25");
    Click(&dialog, "trailing");
    // A cleared stop-loss box stores 0 whatever its field says.
    Click(&dialog, "stopOn");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(settings.trendLine, 1);
    EXPECT_EQ(settings.average, 0);
    EXPECT_EQ(settings.posToNeg, 0);
    EXPECT_EQ(settings.negToPos, 1);
    EXPECT_EQ(settings.movePercent, 7);
    EXPECT_EQ(settings.stopLoss, 0);
    EXPECT_EQ(settings.trailing, 0) << "stored as shown, though greyed";
    // A successful OK shows no message box.
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(AlertSettingsDialogTest, APercentOutOfRangeIsRefusedOnlyWhileItsBoxIsChecked)
{
    struct Case {
        const char* field;
        const char* box;
        const char* typed;
        const char* message;
    };
    using namespace alert_settings_messages;
    // A negative number, a number above a hundred, plain text and a fraction are each refused.
    const Case cases[] = {
        { "movePercent", "moveOn", "-5", MovePercentRange },
        { "movePercent", "moveOn", "101", MovePercentRange },
        { "movePercent", "moveOn", "ten", MovePercentRange },
        { "stopLoss", "stopOn", "150", StopLossRange },
        { "stopLoss", "stopOn", "2.5", StopLossRange },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // Resets the settings each time round, because the previous case's OK stored average as 1.
        settings.movePercent = 15;
        settings.stopLoss = 10;
        settings.average = 0;
        // The fixture's list of message boxes grows across the cases, so the count is taken
        // against the size before this case.
        const size_t before = ui.Boxes().size();
        AlertSettingsDialog dialog(settings, ui);
        dialog.show();
        // Turns average on, so a later successful OK shows up as average becoming 1, and a refused
        // one as it staying 0.
        Click(&dialog, "average");
        Type(&dialog, c.field, c.typed);
        EXPECT_FALSE(PressOk(dialog));
        ASSERT_EQ(ui.Boxes().size(), before + 1);
        EXPECT_EQ(Messages().back(), std::string("Error: ") + c.message);
        EXPECT_EQ(settings.average, 0) << "nothing is stored";
        // After a refusal, focus goes to the field that caused it.
        EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, c.field));

        // With its box cleared the field no longer counts.
        Click(&dialog, c.box);
        ASSERT_TRUE(PressOk(dialog));
        EXPECT_EQ(settings.average, 1);
    }
}

} // namespace
} // namespace tickvane
