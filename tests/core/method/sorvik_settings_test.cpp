/*
 * Checks the Sorvik settings record: its defaults, its table of value names, loading from and
 * saving to a registry store, and reading Rovaruda parameters from an INI file. Loading corrects
 * unset or zero values. Registry tests write DWORD values under the settings key in a store kept
 * in a temporary directory, then load them into a fresh record and compare fields.
 */
#include "core/method/rovaruda_parameters.h"
#include "core/method/sorvik_settings.h"
#include "core/platform/ini_file.h"
#include "core/platform/registry_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <set>

namespace tickvane {
namespace {

using test::TempDir;
constexpr const char* Key = SorvikSettings::KeyPath;

TEST(SorvikSettings, BuiltWithTheRegularSessionAndEverySwitchOff)
{
    const SorvikSettings s;
    EXPECT_EQ(s[SorvikSettings::StartHour], 9);
    EXPECT_EQ(s[SorvikSettings::StartMinute], 30);
    EXPECT_EQ(s[SorvikSettings::EndHour], 16);
    EXPECT_EQ(s[SorvikSettings::EndMinute], 0);
    EXPECT_EQ(s[SorvikSettings::AttkRate], 60);
    // Fields Chicago through Rovaruda are checked as switches, and every one of them starts off.
    for (int f = SorvikSettings::Chicago; f <= SorvikSettings::Rovaruda; ++f)
        EXPECT_FALSE(s.On(static_cast<SorvikSettings::Field>(f))) << SorvikSettings::Fields[f].valueName;
    EXPECT_EQ(s[SorvikSettings::AttkExtra], 0);
}

TEST(SorvikSettings, ValueNamesAreDistinctAndInRecordOrder)
{
    std::set<std::string> names;
    for (const auto& field : SorvikSettings::Fields)
        names.insert(field.valueName);
    // With one name per field the set holds FieldCount entries; a duplicate would shrink it.
    EXPECT_EQ(names.size(), static_cast<size_t>(SorvikSettings::FieldCount));
    EXPECT_STREQ(SorvikSettings::Fields[SorvikSettings::MacAttack].valueName, "Sorvik-macATTK");
    EXPECT_STREQ(SorvikSettings::Fields[SorvikSettings::AttkExtra].valueName, "Sorvik-AttkExtra");
    EXPECT_EQ(SorvikSettings::FieldForLessonKey("sorvikR3"), SorvikSettings::R3);
    EXPECT_EQ(SorvikSettings::FieldForLessonKey("sorvikDailyR3"), SorvikSettings::DailyR3);
    // A lesson key with no matching field, such as sorvikDeriZ, maps to −1.
    EXPECT_EQ(SorvikSettings::FieldForLessonKey("sorvikDeriZ"), -1);
    EXPECT_EQ(SorvikSettings::FieldForLessonKey(""), -1);
}

struct LoadCase {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> stored;
    SorvikSettings::Field field;
    int32_t expected;
    SorvikSettings::Field secondField;
    int32_t secondExpected;
};

class SorvikSettingsLoad : public ::testing::TestWithParam<LoadCase> { };

TEST_P(SorvikSettingsLoad, AppliesStoredValuesAndTheirCorrections)
{
    TempDir dir;
    RegistryStore registry(dir / "user.reg");
    ASSERT_TRUE(registry.CreateKey(Key));
    for (const auto& [name, value] : GetParam().stored)
        ASSERT_TRUE(registry.WriteDword(Key, name, value));
    SorvikSettings s;
    s.Load(registry);
    EXPECT_EQ(s[GetParam().field], GetParam().expected);
    EXPECT_EQ(s[GetParam().secondField], GetParam().secondExpected);
}

// AttkRate 0 loads as 60. A start hour of −1 resets the start to 9:30 whatever minute is stored,
// and an end hour of −1 resets the end to 16:00. Other stored values load as they are.
INSTANTIATE_TEST_SUITE_P(Cases, SorvikSettingsLoad,
    ::testing::Values(LoadCase { "AttkRateZeroBecomesSixty", { { "Sorvik-AttkRate", 0 } },
                          SorvikSettings::AttkRate, 60, SorvikSettings::AttkExtra, 0 },
        LoadCase { "AttkRateKept", { { "Sorvik-AttkRate", 15 } }, SorvikSettings::AttkRate, 15,
            SorvikSettings::AttkExtra, 0 },
        LoadCase { "UnsetStartIsNineThirty", { { "Sorvik-StartHour", -1 }, { "Sorvik-StartMinute", 5 } },
            SorvikSettings::StartHour, 9, SorvikSettings::StartMinute, 30 },
        LoadCase { "UnsetEndIsFourPm", { { "Sorvik-EndHour", -1 }, { "Sorvik-EndMinute", 45 } },
            SorvikSettings::EndHour, 16, SorvikSettings::EndMinute, 0 },
        LoadCase { "StoredSessionKept", { { "Sorvik-StartHour", 8 }, { "Sorvik-StartMinute", 20 } },
            SorvikSettings::StartHour, 8, SorvikSettings::StartMinute, 20 },
        LoadCase { "SwitchesLoad", { { "Sorvik-R3", 1 }, { "Sorvik-macATTK", 1 } }, SorvikSettings::R3, 1,
            SorvikSettings::MacAttack, 1 },
        LoadCase {
            "MissingValuesKeepDefaults", {}, SorvikSettings::EndHour, 16, SorvikSettings::AttkRate, 60 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SorvikSettings, AMissingKeyChangesNothing)
{
    TempDir dir;
    RegistryStore registry(dir / "user.reg");
    SorvikSettings s;
    s[SorvikSettings::StartHour] = -1; // not corrected either: nothing is read
    // The store was never given the key, so Load finds nothing to read.
    s.Load(registry);
    EXPECT_EQ(s[SorvikSettings::StartHour], -1);
}

TEST(SorvikSettings, SaveWritesAllTwentyEightAndLoadsBackTheSame)
{
    TempDir dir;
    RegistryStore registry(dir / "user.reg");
    SorvikSettings saved;
    saved.Flip(SorvikSettings::Wall);
    saved.Flip(SorvikSettings::DeriZ);
    saved[SorvikSettings::AttkRate] = 0; // the dialog's "no selection": stored as 0, loaded as 60
    ASSERT_TRUE(saved.Save(registry));
    for (const auto& field : SorvikSettings::Fields)
        EXPECT_TRUE(registry.ReadDword(Key, field.valueName).has_value()) << field.valueName;
    EXPECT_EQ(registry.ReadDword(Key, "Sorvik-AttkRate"), 0);

    SorvikSettings loaded;
    // A second store opened on the same path reads back what the first one saved, so the values
    // outlast the first store.
    loaded.Load(RegistryStore(dir / "user.reg"));
    EXPECT_TRUE(loaded.On(SorvikSettings::Wall));
    EXPECT_TRUE(loaded.On(SorvikSettings::DeriZ));
    EXPECT_FALSE(loaded.On(SorvikSettings::Zone));
    EXPECT_EQ(loaded[SorvikSettings::AttkRate], 60);
}

TEST(RovarudaParameters, DefaultsAndValuesFromTheIniFile)
{
    // An empty INI file yields the built-in defaults checked below.
    const RovarudaParameters defaults = RovarudaParameters::Read(IniFile {});
    EXPECT_EQ(defaults.nLong, 20);
    EXPECT_EQ(defaults.nShort, 15);
    EXPECT_EQ(defaults.x, 35);
    EXPECT_EQ(defaults.qLong, 125);
    EXPECT_EQ(defaults.qShort, 225);
    EXPECT_EQ(defaults.f, 285);
    EXPECT_EQ(defaults.plus, 0);
    EXPECT_EQ(defaults.minutesAgo, 8);

    const RovarudaParameters read = RovarudaParameters::Read(
        IniFile::FromText("[Other]\nX=1\n[Rovaruda]\nN_Long=30\nPlus=-2\nMinutesAgo=4\n"));
    EXPECT_EQ(read.nLong, 30);
    EXPECT_EQ(read.plus, -2);
    EXPECT_EQ(read.minutesAgo, 4);
    EXPECT_EQ(read.x, 35);
}

} // namespace
} // namespace tickvane
