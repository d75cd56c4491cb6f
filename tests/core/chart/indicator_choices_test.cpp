/*
 * Checks that indicator parameters chosen in dialogs go through the settings store into a registry
 * file in a temporary folder and read back the same. It also checks when an indicator counts as
 * shown, and the range check on typed fields. The fixture builds a `RegistryStore` on a file
 * inside its `TempDir` and a `SettingsStore` over that store. `Stored` then reads a value straight
 * back from the registry, so the tests see what was persisted and not only the in-memory settings.
 */
#include "core/chart/indicator_choices.h"

#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane::test {
namespace {

class IndicatorChoicesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in declaration order, so `dir` exists before this store opens a file in
    // it, and this store exists before `settings` is given a reference to it.
    RegistryStore registry { dir / "user.reg" };
    SettingsStore settings { registry, dir.Path() };

    // Reads a DWORD under the settings key, so a test can check the persisted value apart from the
    // fields of `settings`.
    std::optional<int32_t> Stored(const char* name) const
    {
        return registry.ReadDword(SettingsStore::KeyPath, name);
    }
};

TEST_F(IndicatorChoicesTest, ParametersGoBackToTheSettingsAndTheRegistry)
{
    struct Case {
        IndicatorKind kind;
        std::vector<int32_t> values;
        std::vector<const char*> names;
    };
    // Names are listed in the same order as values, so name i must hold value i; for example
    // Keltner { 20, 10, 2 } means KeltPeriod 20, KeltATR 10 and KeltMult 2.
    const Case cases[] = {
        { IndicatorKind::Dmi, { 14 }, { "DMIPeriod" } },
        { IndicatorKind::Rsi, { 9 }, { "RSIPeriod" } },
        { IndicatorKind::Keltner, { 20, 10, 2 }, { "KeltPeriod", "KeltATR", "KeltMult" } },
        { IndicatorKind::Macd, { 26, 12, 9 }, { "MACDSlow", "MACDFast", "MACDSignal" } },
        { IndicatorKind::Swing, { 3 }, { "SwingNumBars" } },
        { IndicatorKind::Stochastics, { 5, 3, 1 }, { "StoKPeriod", "StoDPeriod", "StoFast" } },
    };
    for (const Case& c : cases) {
        // The dialog title only labels failure messages.
        const char* title = IndicatorDialogFor(c.kind).title;
        StoreIndicatorParameters(settings, c.kind, c.values);
        EXPECT_EQ(IndicatorParameters(settings, c.kind), c.values) << title;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(Stored(c.names[i]), c.values[i]) << title << " " << c.names[i];
    }
}

TEST_F(IndicatorChoicesTest, BollingerDeviationIsStoredAsAReal)
{
    StoreIndicatorParameters(settings, IndicatorKind::Bollinger, { 20, 2 });
    EXPECT_EQ(settings.bolPeriod, 20);
    EXPECT_EQ(settings.bolDeviation, 2.0);
    // The deviation is written as text with six decimals rather than as a DWORD, unlike the other
    // parameters.
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "BolDeviation"), "2.000000");
    // After 2.5 is set, the parameter list still reports { 20, 2 }, because the list holds whole
    // numbers only.
    settings.bolDeviation = 2.5;
    EXPECT_EQ(IndicatorParameters(settings, IndicatorKind::Bollinger), (std::vector<int32_t> { 20, 2 }));
}

TEST(IndicatorChoices, MacdAndStochasticsAreShownByTheirSecondParameter)
{
    // For MACD and Stochastics the second value decides: { 26, 0, 9 } is hidden while { 0, 12, 9 }
    // is shown, even with a zero first value.
    EXPECT_FALSE(IndicatorShown(IndicatorKind::Macd, { 26, 0, 9 }));
    EXPECT_TRUE(IndicatorShown(IndicatorKind::Macd, { 0, 12, 9 }));
    EXPECT_FALSE(IndicatorShown(IndicatorKind::Stochastics, { 15, 0, 0 }));
    EXPECT_TRUE(IndicatorShown(IndicatorKind::Stochastics, { 15, 5, 0 }));
    EXPECT_FALSE(IndicatorShown(IndicatorKind::Bollinger, { 0, 2 }));
    EXPECT_FALSE(IndicatorShown(IndicatorKind::Rsi, { -3 }));
    EXPECT_TRUE(IndicatorShown(IndicatorKind::Rsi, { 1 }));
}

TEST(IndicatorChoices, FieldsTakeWholeNumbersWithinTheirLimits)
{
    const IndicatorField period = IndicatorDialogFor(IndicatorKind::Rsi).fields.at(0);
    struct Case {
        std::optional<int64_t> typed;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        { 14, 14 },
        { 1, 1 },
        { 1000, 1000 },
        { 1001, std::nullopt }, // a look-back that stalls every step on a long series
        { 0, std::nullopt },
        { -5, std::nullopt },
        { 5000000000LL, std::nullopt }, // beyond 32 bits
        { std::nullopt, std::nullopt }, // not a number
    };
    for (const Case& c : cases) {
        const FieldCheck check = CheckField(period, c.typed);
        // A missing typed number is labelled -1 only in the failure message.
        EXPECT_EQ(check.value, c.value) << (c.typed ? *c.typed : -1);
        // A check gives either a value or a message, never both and never neither.
        EXPECT_EQ(check.message.empty(), c.value.has_value());
    }
    EXPECT_EQ(FieldRangeMessage(period), "Period must be a whole number from 1 to 1000.");
}

TEST_F(IndicatorChoicesTest, MovingAveragesReadAndStoreAllSixValues)
{
    settings.avg1 = 50;
    settings.avg2 = -1;
    settings.exp3 = 1;
    const MovingAverageChoice opened = MovingAverageParameters(settings);
    EXPECT_EQ(opened.periods[0], 50);
    // A stored negative period opens as 0, meaning off.
    EXPECT_EQ(opened.periods[1], 0) << "a stored negative period is off";
    EXPECT_TRUE(opened.exponential[2]);

    MovingAverageChoice choice;
    choice.periods[0] = 7;
    choice.periods[2] = 200;
    choice.exponential[0] = true;
    // All three periods and all three exponential flags are written, with unset periods as 0 and
    // flags as 0 or 1.
    StoreMovingAverages(settings, choice);
    EXPECT_EQ(MovingAverageParameters(settings), choice);
    EXPECT_EQ(Stored("Avg1"), 7);
    EXPECT_EQ(Stored("Avg2"), 0);
    EXPECT_EQ(Stored("Avg3"), 200);
    EXPECT_EQ(Stored("Exp1"), 1);
    EXPECT_EQ(Stored("Exp3"), 0);
}

} // namespace
} // namespace tickvane::test
