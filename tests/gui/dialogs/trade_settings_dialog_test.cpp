/*
 * Checks TradeSettingsDialog against the fixture's settings: each test builds the dialog directly,
 * enters values through typed keystrokes or direct control calls, presses OK with PressOk, and
 * then reads what reached the settings and which message boxes the recording host collected. A
 * refused OK leaves the dialog open, adds one Error box and leaves the checked settings as they
 * were, so a later corrected OK on the same dialog applies the whole form. The ui member lives for
 * the whole test, so its boxes pile up across loop iterations; the loops therefore compare against
 * an earlier count or the last message.
 */
#include "gui/dialogs/trade_settings_dialog.h"
#include "settings_dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace tickvane {
namespace {

using test::SettingsDialogTest;
using namespace trade_settings_messages;

// Builds the text that Messages() produces for a box captioned Error, so expected messages compare
// whole.
std::string Error(const char* text)
{
    return std::string("Error: ") + text;
}

class TradeSettingsDialogTest : public SettingsDialogTest {
protected:
    // Both flags are set each time, because a series marked both ways is treated as forex, as the
    // form test shows.
    void MakeFutures()
    {
        settings.series.isFutures = true;
        settings.series.isForex = false;
    }
    void MakeForex()
    {
        settings.series.isFutures = false;
        settings.series.isForex = true;
    }
};

TEST_F(TradeSettingsDialogTest, EachKindGetsItsOwnForm)
{
    struct Case {
        const char* title;
        bool futures, forex;
        std::vector<const char*> present, absent;
        std::vector<const char*> leverages;
    };
    // The futures form has no leverage list, so its empty expectation is never compared; the last
    // case takes the forex title and list although isFutures is also true.
    const Case cases[] = {
        { "Stock Trade Settings", false, false,
            { "twicePerDay", "shorting", "startCash", "leverage", "commission" },
            { "spread", "units", "asManyContracts", "contracts" },
            { "1:1", "1:2", "1:3", "1:4", "1:5", "1:10", "1:20", "1:50" } },
        { "Futures Trade Settings", true, false,
            { "twicePerDay", "startCash", "commission", "asManyContracts", "fixedContracts", "contracts" },
            { "shorting", "leverage", "spread", "units" }, {} },
        { "Forex Trade Settings", false, true,
            { "twicePerDay", "shorting", "startCash", "leverage", "spread", "units" },
            { "commission", "asManyContracts", "contracts" },
            { "1:10", "1:20", "1:25", "1:40", "1:50", "1:100", "1:150", "1:200" } },
        // A pair that is marked as both is traded as a currency pair.
        { "Forex Trade Settings", true, true, { "spread", "units" }, { "commission" },
            { "1:10", "1:20", "1:25", "1:40", "1:50", "1:100", "1:150", "1:200" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        settings.series.isFutures = c.futures;
        settings.series.isForex = c.forex;
        TradeSettingsDialog dialog(settings, ui);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
        for (const char* name : c.present)
            EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
        for (const char* name : c.absent)
            EXPECT_EQ(dialog.findChild<QWidget*>(name), nullptr) << name;
        if (auto* list = dialog.findChild<QComboBox*>("leverage")) {
            std::vector<std::string> items;
            for (int i = 0; i < list->count(); ++i)
                items.push_back(list->itemText(i).toStdString());
            EXPECT_EQ(items, std::vector<std::string>(c.leverages.begin(), c.leverages.end()));
        }
    }
}

TEST_F(TradeSettingsDialogTest, ShowsTheCurrentValues)
{
    settings.twicePerDay = 1;
    settings.shorting = 0;
    settings.startCash = 25000;
    settings.stockLeverage = 4.5; // rounds half away from zero to 1:5
    // Commission is held in cents, so 995 shows as 9.95.
    settings.commission = 995;
    TradeSettingsDialog dialog(settings, ui);
    EXPECT_TRUE(Find<QCheckBox>(&dialog, "twicePerDay")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(&dialog, "shorting")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(&dialog, "startCash")->text(), "25000");
    EXPECT_EQ(Find<QComboBox>(&dialog, "leverage")->currentText(), "1:5");
    EXPECT_EQ(Find<QLineEdit>(&dialog, "commission")->text(), "9.95");
}

TEST_F(TradeSettingsDialogTest, StartingCashBelowElevenBecomesTheDefault)
{
    struct Case {
        const char* typed;
        int32_t stored;
    };
    // 10, 0, empty and -500 are all below eleven and fall back to 100000; 11 is kept; 100,000 also
    // ends at 100000; surrounding spaces are ignored; 1000000000 is still accepted.
    const Case cases[] = { { "10", 100000 }, { "11", 11 }, { "0", 100000 }, { "", 100000 },
        { "-500", 100000 }, { "100,000", 100000 }, { " 250000 ", 250000 }, { "1000000000", 1000000000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset each round, because an accepted OK writes the typed amount into settings.
        settings.startCash = 5000;
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        Type(&dialog, "startCash", c.typed);
        ASSERT_TRUE(PressOk(dialog));
        EXPECT_EQ(settings.startCash, c.stored);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TradeSettingsDialogTest, StartingCashThatIsNoWholeNumberOrTooLargeIsRefused)
{
    // A fraction, one over 1000000000, and a number far beyond the integer range are refused just
    // like text.
    for (const char* typed : { "abc", "12.5", "1000000001", "99999999999999999999" }) {
        SCOPED_TRACE(typed);
        settings.startCash = 5000;
        // Exactly one new box is expected for each refusal.
        const size_t before = ui.Boxes().size();
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        Type(&dialog, "startCash", typed);
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(ui.Boxes().size(), before + 1);
        EXPECT_EQ(Messages().back(), Error(StartCashRange));
        EXPECT_EQ(settings.startCash, 5000);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "startCash")->text(), typed) << "the entry stays as typed";
    }
}

TEST_F(TradeSettingsDialogTest, CommissionIsTypedInDollarsAndStoredInCents)
{
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    Type(&dialog, "commission", "1.5");
    ASSERT_TRUE(PressOk(dialog));
    // 1.5 dollars times 100 gives 150 cents.
    EXPECT_DOUBLE_EQ(settings.commission, 150);
}

TEST_F(TradeSettingsDialogTest, NegativeCommissionIsRefusedAndNothingIsStored)
{
    settings.commission = 700;
    settings.startCash = 5000;
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    Type(&dialog, "startCash", "20000");
    // Set directly rather than clicked; the refused OK below must still leave twicePerDay at 0.
    Find<QCheckBox>(&dialog, "twicePerDay")->setChecked(true);
    Type(&dialog, "commission", "-0.01");
    EXPECT_FALSE(PressOk(dialog));
    EXPECT_EQ(Messages(), std::vector<std::string> { Error(NegativeCommission) });
    EXPECT_DOUBLE_EQ(settings.commission, 700);
    EXPECT_EQ(settings.startCash, 5000) << "a refused form changes nothing";
    EXPECT_EQ(settings.twicePerDay, 0);
    EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, "commission"))
        << "the focus goes to the field to correct";

    // Corrected, the same dialog takes everything.
    Type(&dialog, "commission", "0");
    // The same dialog now takes the earlier start cash and check box as well, so the refusal
    // discarded nothing that had been entered.
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_DOUBLE_EQ(settings.commission, 0);
    EXPECT_EQ(settings.startCash, 20000);
    EXPECT_EQ(settings.twicePerDay, 1);
}

TEST_F(TradeSettingsDialogTest, CommissionOutOfRangeIsRefused)
{
    // Just over 1000 dollars, a word, and a value beyond the range of a double.
    for (const char* typed : { "1000.01", "lots", "1e400" }) {
        SCOPED_TRACE(typed);
        settings.commission = 700;
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        Type(&dialog, "commission", typed);
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_EQ(Messages().back(), Error(CommissionRange));
        EXPECT_DOUBLE_EQ(settings.commission, 700);
    }
}

TEST_F(TradeSettingsDialogTest, NumbersAreReadInTheUsersLocale)
{
    // The fixture's destructor resets the default locale, so this German setting ends with the
    // test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    settings.commission = 995;
    TradeSettingsDialog dialog(settings, ui);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "commission")->text(), "9,95") << "shown the way it is typed";
    dialog.show();
    // In German the dot groups thousands, so 100.000 is one hundred thousand, and 1,5 is 1.5
    // dollars, or 150 cents.
    Type(&dialog, "startCash", "100.000");
    Type(&dialog, "commission", "1,5");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(settings.startCash, 100000) << "a group separator, not $100";
    EXPECT_DOUBLE_EQ(settings.commission, 150);

    // Whatever the locale, the stored number has a decimal point.
    settings.SaveTradeSettings();
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "Commission"), "150.000000");
}

TEST_F(TradeSettingsDialogTest, FuturesContractsPerOrder)
{
    struct Case {
        const char* name;
        int32_t before;
        bool asMany;
        const char* typed; // nullptr: the field is left as shown
        int32_t stored;
    };
    // -1 stands for as many contracts as possible; a typed 0 is raised to 1, and with as-many
    // chosen the field is not read, so even abc passes.
    const Case cases[] = {
        { "zero buys one contract", 5, false, "0", 1 },
        { "a count", 1, false, "7", 7 },
        { "as many as possible", 3, true, nullptr, -1 },
        { "as many as possible ignores the field", 3, true, "abc", -1 },
        { "back from as many to the field's 1", -1, false, nullptr, 1 },
    };
    MakeFutures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.numContracts = c.before;
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        // A stored -1 opens with as-many selected and the field showing 1, which is what the fixed
        // choice then saves.
        if (c.before == -1) {
            EXPECT_TRUE(Find<QRadioButton>(&dialog, "asManyContracts")->isChecked());
            EXPECT_EQ(Find<QLineEdit>(&dialog, "contracts")->text(), "1");
        }
        Click(&dialog, c.asMany ? "asManyContracts" : "fixedContracts");
        if (c.typed) {
            // setText rather than Type, so no keystroke handling is involved for this field.
            Find<QLineEdit>(&dialog, "contracts")->setText(c.typed);
        }
        ASSERT_TRUE(PressOk(dialog));
        EXPECT_EQ(settings.numContracts, c.stored);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TradeSettingsDialogTest, NegativeOrHugeContractCountsAreRefused)
{
    MakeFutures();
    // A negative count, one over 100000 and a word all give the contracts-range error.
    for (const char* typed : { "-3", "100001", "two" }) {
        SCOPED_TRACE(typed);
        settings.numContracts = 2;
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        Type(&dialog, "contracts", typed);
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_EQ(Messages().back(), Error(ContractsRange));
        EXPECT_EQ(settings.numContracts, 2) << "a negative count would turn Buy into a short";
    }
}

TEST_F(TradeSettingsDialogTest, LeverageChangeWithAnOpenPosition)
{
    struct Case {
        const char* name;
        bool open;
        const char* chosen;
        bool accepted;
        double stored;
    };
    // With a position open, only a choice equal to the held leverage is accepted; without one, any
    // listed entry is stored.
    const Case cases[] = {
        { "the same entry with a position", true, "1:2", true, 2 },
        { "another entry with a position", true, "1:3", false, 2 },
        { "another entry without a position", false, "1:3", true, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.stockLeverage = 2;
        // Cleared each round so that only the cases that call HoldPosition have an open trade.
        settings.series.trades.clear();
        if (c.open)
            HoldPosition(100);
        const size_t before = ui.Boxes().size();
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        auto* list = Find<QComboBox>(&dialog, "leverage");
        list->setCurrentIndex(list->findText(c.chosen));
        EXPECT_EQ(PressOk(dialog), c.accepted);
        EXPECT_DOUBLE_EQ(settings.stockLeverage, c.stored);
        if (c.accepted) {
            EXPECT_EQ(ui.Boxes().size(), before);
        } else {
            EXPECT_EQ(Messages().back(), Error(LeverageWithOpenPosition));
        }
    }
}

TEST_F(TradeSettingsDialogTest, ALeverageThatIsNotListedIsKept)
{
    settings.stockLeverage = 7;
    HoldPosition(100);
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    // Seven matches no entry, so the list shows no selection; the OK keeps 7 and raises no
    // leverage error although a position is open.
    EXPECT_EQ(Find<QComboBox>(&dialog, "leverage")->currentIndex(), -1);
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_DOUBLE_EQ(settings.stockLeverage, 7);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TradeSettingsDialogTest, ShortSellingStaysOnWhileShort)
{
    settings.shorting = 1;
    HoldPosition(-100);
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    Find<QCheckBox>(&dialog, "shorting")->setChecked(false);
    // The short-selling check comes before every other: a bad commission is not mentioned yet.
    Type(&dialog, "commission", "-1");
    EXPECT_FALSE(PressOk(dialog));
    EXPECT_EQ(Messages(), std::vector<std::string> { Error(ShortingWhileShort) });
    EXPECT_EQ(settings.shorting, 1);

    // Long, short selling can go off.
    settings.series.trades.back().quantity = 100;
    // The open trade was edited after the dialog was built, and the OK below succeeds, so the
    // short-selling check reads the position at OK time.
    Type(&dialog, "commission", "0");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(settings.shorting, 0);
}

TEST_F(TradeSettingsDialogTest, ForexSpreadUnitsAndLeverage)
{
    MakeForex();
    settings.forexLeverage = 100;
    {
        TradeSettingsDialog dialog(settings, ui);
        dialog.show();
        EXPECT_EQ(Find<QComboBox>(&dialog, "leverage")->currentText(), "1:100");
        EXPECT_EQ(Find<QLineEdit>(&dialog, "units")->text(), "100000");
        Type(&dialog, "units", "0");
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_EQ(Messages().back(), Error(NoUnits));
        Type(&dialog, "units", "-5");
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_EQ(Messages().back(), Error(NoUnits));
        // With the units valid again, the next refusal comes from the negative spread, and
        // numForex still holds the 100000 shown at the start.
        Type(&dialog, "spread", "-1");
        Type(&dialog, "units", "50000");
        EXPECT_FALSE(PressOk(dialog));
        EXPECT_EQ(Messages().back(), Error(SpreadRange));
        EXPECT_EQ(settings.numForex, 100000);
    }
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    Type(&dialog, "spread", "5");
    Type(&dialog, "units", "50000");
    auto* list = Find<QComboBox>(&dialog, "leverage");
    list->setCurrentIndex(list->findText("1:200"));
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(settings.forexSpread, 5);
    EXPECT_EQ(settings.numForex, 50000);
    EXPECT_DOUBLE_EQ(settings.forexLeverage, 200);
    EXPECT_DOUBLE_EQ(settings.stockLeverage, 1) << "the stock leverage is another setting";
}

TEST_F(TradeSettingsDialogTest, CancelChangesNothing)
{
    settings.startCash = 5000;
    TradeSettingsDialog dialog(settings, ui);
    dialog.show();
    Type(&dialog, "startCash", "77777");
    // Cancel must discard both a typed amount and a cleared check box; shorting is on when the
    // fixture starts, as the final check shows.
    Find<QCheckBox>(&dialog, "shorting")->setChecked(false);
    Click(&dialog, "cancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings.startCash, 5000);
    EXPECT_EQ(settings.shorting, 1);
}

} // namespace
} // namespace tickvane
