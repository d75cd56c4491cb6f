/*
 * Checks IndicatorDialog for each IndicatorKind, and MovingAverageDialog. An IndicatorDialog is
 * built from a kind and its list of parameters. It opens with its show box checked and the given
 * values in its fields, or cleared with the kind's defaults greyed out. Values returns the fields
 * on OK, zeros when the box is cleared, and the original list after a refused OK. For Stochastics
 * the third parameter is the fast flag, shown as a pair of radio buttons rather than as a field. A
 * typed period must read, in the user's locale, as a whole number from 1 to 1000; otherwise the
 * dialog stays open and one error box is recorded.
 */
#include "gui/dialogs/indicator_dialogs.h"

#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Collects each field's text in order, so a whole dialog can be compared with one list.
QStringList FieldTexts(const IndicatorDialog& dialog)
{
    QStringList texts;
    for (size_t i = 0; i < dialog.FieldCount(); ++i)
        texts.append(dialog.Field(i)->text());
    return texts;
}

// True only if every field is enabled; a dialog with no fields counts as true.
bool FieldsEnabled(const IndicatorDialog& dialog)
{
    bool all = true;
    for (size_t i = 0; i < dialog.FieldCount(); ++i)
        all = all && dialog.Field(i)->isEnabled();
    return all;
}

// Replaces the field's text rather than adding to it: select all, Backspace deletes the selection,
// then the new text is typed.
void Type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

TEST(IndicatorDialog, OpenedOffShowsTheDefaultsDisabled)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    struct Case {
        IndicatorKind kind;
        std::vector<int32_t> parameters;
        QString title;
        QString box;
        QStringList texts;
    };
    // Each row gives the parameters that open the kind off, then its title, its box label and the
    // defaults shown. MACD with {30, 0, 5} still opens off and shows 26, 12, 9 rather than 30 and
    // 5. Stochastics has three parameters but only two fields.
    const Case cases[] = {
        { IndicatorKind::Bollinger, { 0, 0 }, "Set Bollinger Bands (BBands)", "Show Bollinger Bands", { "20", "2" } },
        { IndicatorKind::Dmi, { 0 }, "Directional Movement Indicator (DMI)", "Show DMI", { "14" } },
        { IndicatorKind::Rsi, { -1 }, "Set Relative Strength Indicator (RSI)", "Show RSI", { "14" } },
        { IndicatorKind::Keltner, { 0, 0, 0 }, "Set Keltner Channels", "Show Keltner Channels", { "20", "10", "2" } },
        { IndicatorKind::Macd, { 30, 0, 5 }, "Set Moving Average Convergence Divergence (MACD)", "Show MACD",
            { "26", "12", "9" } },
        { IndicatorKind::Swing, { 0 }, "Set Swing High/Low", "Show Swing High/Low", { "2" } },
        { IndicatorKind::Stochastics, { 0, 0, 1 }, "Set Stochastics", "Show Stochastics", { "15", "5" } },
    };
    for (const Case& c : cases) {
        IndicatorDialog dialog(c.kind, c.parameters, ui);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.ShowBox()->text(), c.box);
        EXPECT_FALSE(dialog.ShowBox()->isChecked()) << c.title.toStdString();
        EXPECT_EQ(FieldTexts(dialog), c.texts) << c.title.toStdString();
        // Only the first field is checked here; FieldsEnabled covers all of them in the tests
        // below.
        EXPECT_FALSE(dialog.Field(0)->isEnabled()) << c.title.toStdString();
        EXPECT_EQ(dialog.OkButton()->text(), "&OK");
        EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");
    }
}

TEST(IndicatorDialog, BollingerOffReturnsZerosAndTheBoxEnablesTheFields)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    IndicatorDialog dialog(IndicatorKind::Bollinger, { 0, 0 }, ui);
    dialog.show();
    // OK while the box is cleared is accepted and returns one zero per parameter.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { 0, 0 }));

    IndicatorDialog again(IndicatorKind::Bollinger, { 0, 0 }, ui);
    again.show();
    // Checking the box enables the fields, and OK then returns the defaults shown, 20 and 2.
    again.ShowBox()->click();
    EXPECT_TRUE(FieldsEnabled(again));
    QTest::mouseClick(again.OkButton(), Qt::LeftButton);
    EXPECT_EQ(again.Values(), (std::vector<int32_t> { 20, 2 }));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(IndicatorDialog, OpenedOnShowsTheValuesAndClearingTheBoxReturnsZeros)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    IndicatorDialog dialog(IndicatorKind::Keltner, { 30, 5, 3 }, ui);
    dialog.show();
    EXPECT_TRUE(dialog.ShowBox()->isChecked());
    EXPECT_TRUE(FieldsEnabled(dialog));
    EXPECT_EQ(FieldTexts(dialog), (QStringList { "30", "5", "3" }));
    // Clearing the box greys the fields, and accepting then returns 0, 0, 0 even though the fields
    // still read 30, 5 and 3.
    dialog.ShowBox()->click();
    EXPECT_FALSE(FieldsEnabled(dialog));
    dialog.accept();
    EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { 0, 0, 0 }));
}

TEST(IndicatorDialog, TypedFieldsAreRangeChecked)
{
    test::TestApplication();
    // Sets US English so that "1,000" reads as a group separator. The default is put back after
    // the loop so that later tests see the C locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* typed;
        std::optional<int32_t> value;
    };
    // Surrounding blanks are ignored and a grouped 1000 is taken. Zero, negatives, 100000,
    // fractions, text and an empty field are each refused.
    const Case cases[] = {
        { "21", 21 },
        { " 9 ", 9 },
        { "1,000", 1000 }, // the user's thousands separator
        { "0", std::nullopt },
        { "-14", std::nullopt },
        { "100000", std::nullopt }, // a period no chart can step through
        { "1.5", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so a refused case shows exactly one box.
        test::RecordingUiHost ui;
        IndicatorDialog dialog(IndicatorKind::Rsi, { 14 }, ui);
        dialog.show();
        Type(dialog.Field(0), c.typed);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        if (c.value) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { *c.value })) << c.typed;
            EXPECT_TRUE(ui.Boxes().empty()) << c.typed;
        } else {
            // On a refusal the dialog stays open, Values still returns the opening 14, and the box
            // carries the range message.
            EXPECT_TRUE(dialog.isVisible()) << c.typed << ": the dialog stays open";
            EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { 14 })) << c.typed;
            ASSERT_EQ(ui.Boxes().size(), 1u) << c.typed;
            EXPECT_EQ(ui.Boxes()[0].caption, "Error");
            EXPECT_EQ(ui.Boxes()[0].text, "Period must be a whole number from 1 to 1000.");
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(IndicatorDialog, ReadsTypedNumbersWithTheUsersConventions)
{
    test::TestApplication();
    // In German "." groups thousands, so "1.000" reads as 1000 and not as one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    test::RecordingUiHost ui;
    IndicatorDialog dialog(IndicatorKind::Macd, { 26, 12, 9 }, ui);
    dialog.show();
    Type(dialog.Field(0), "1.000");
    dialog.accept();
    EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { 1000, 12, 9 }));
    QLocale::setDefault(QLocale::c());
}

TEST(IndicatorDialog, StochasticRadiosFillThePresets)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    // A Stochastics dialog opened off checks the slow radio and greys both radios.
    IndicatorDialog off(IndicatorKind::Stochastics, { 0, 0, 1 }, ui);
    EXPECT_TRUE(off.SlowRadio()->isChecked()) << "off opens on the slow form";
    EXPECT_FALSE(off.SlowRadio()->isEnabled());

    IndicatorDialog dialog(IndicatorKind::Stochastics, { 9, 4, 1 }, ui);
    dialog.show();
    // The third parameter 1 selects fast. Clicking slow fills 15 and 5, clicking fast fills 5 and
    // 3, and the accepted Values end with the fast flag 1.
    EXPECT_TRUE(dialog.FastRadio()->isChecked()) << "on opens by the fast flag";
    EXPECT_EQ(FieldTexts(dialog), (QStringList { "9", "4" }));
    dialog.SlowRadio()->click();
    EXPECT_EQ(FieldTexts(dialog), (QStringList { "15", "5" }));
    dialog.FastRadio()->click();
    EXPECT_EQ(FieldTexts(dialog), (QStringList { "5", "3" }));
    dialog.accept();
    EXPECT_EQ(dialog.Values(), (std::vector<int32_t> { 5, 3, 1 }));

    // A third parameter of 0 opens on slow, and accepting without changes returns the list
    // unchanged.
    IndicatorDialog slow(IndicatorKind::Stochastics, { 14, 3, 0 }, ui);
    EXPECT_TRUE(slow.SlowRadio()->isChecked());
    slow.accept();
    EXPECT_EQ(slow.Values(), (std::vector<int32_t> { 14, 3, 0 }));
}

TEST(MovingAverageDialog, ShowsPeriodsAndTakesTypedOnes)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    MovingAverageChoice choice;
    // A period of 0 shows as "None". Each line has its own period and exponential flag.
    choice.periods[0] = 50;
    choice.periods[1] = 0;
    choice.periods[2] = 13;
    choice.exponential[2] = true;
    MovingAverageDialog dialog(choice, ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Set Moving Averages");
    EXPECT_EQ(dialog.PeriodList(0)->currentText(), "50");
    EXPECT_EQ(dialog.PeriodList(1)->currentText(), "None");
    EXPECT_EQ(dialog.PeriodList(2)->currentText(), "13");
    EXPECT_TRUE(dialog.ExponentialBox(2)->isChecked());
    QStringList offered;
    for (int i = 0; i < dialog.PeriodList(0)->count(); ++i)
        offered.append(dialog.PeriodList(0)->itemText(i));
    // The fixed choices offered in every period list, with "None" first.
    EXPECT_EQ(offered, (QStringList { "None", "5", "10", "20", "30", "50", "100", "200" }));

    // The period lists can be edited, so a typed period that is not offered, 7, is still taken.
    Type(dialog.PeriodList(0)->lineEdit(), "7"); // not in the list
    dialog.PeriodList(1)->setCurrentIndex(7); // 200
    dialog.PeriodList(2)->setCurrentIndex(0); // None
    dialog.ExponentialBox(0)->click();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().periods[0], 7);
    EXPECT_EQ(dialog.Choice().periods[1], 200);
    EXPECT_EQ(dialog.Choice().periods[2], 0);
    EXPECT_TRUE(dialog.Choice().exponential[0]);
    EXPECT_TRUE(dialog.Choice().exponential[2]);
}

TEST(MovingAverageDialog, RefusesAPeriodOutOfRange)
{
    test::TestApplication();
    test::RecordingUiHost ui;
    MovingAverageDialog dialog(MovingAverageChoice {}, ui);
    dialog.show();
    // 5000 is refused with a message naming the moving average. Typing 0 is then accepted and
    // leaves the choice equal to the default one.
    Type(dialog.PeriodList(1)->lineEdit(), "5000");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Moving Average must be a whole number from 1 to 1000.");
    Type(dialog.PeriodList(1)->lineEdit(), "0");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(), MovingAverageChoice {});
}

} // namespace
} // namespace tickvane
