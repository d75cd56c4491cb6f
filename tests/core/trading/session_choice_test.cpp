/*
 * Tests how a SessionChoice, the picker's selection, is saved through SettingsStore into a
 * file-backed RegistryStore and read back by LoadRememberedChoice. What is written depends on the
 * kind of choice: ticker, mystery, import or futures. Reads look in the user hive, then the
 * optional machine hive, then fall back to defaults. Further tests check how stored margin text
 * overrides a contract's margins, how ApplyChoiceToSeries copies a choice onto a PriceSeries, and
 * MonthsToDays.
 */
#include "core/data/futures_list.h"
#include "core/platform/registry_store.h"
#include "core/trading/session_choice.h"
#include "core/trading/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::TempDir;

// Members initialize in declaration order, so dir exists before the registry takes its paths and
// the registry exists before settings takes it. SetUp creates the key so that an empty key differs
// from a missing one.
class RememberedChoice : public ::testing::Test {
protected:
    void SetUp() override { registry.CreateKey(SettingsStore::KeyPath); }
    TempDir dir;
    RegistryStore registry { dir / "user.reg", dir / "machine.reg" };
    SettingsStore settings { registry, dir.Path() };
};

// With the key present but holding no values, each field takes the default checked here.
TEST_F(RememberedChoice, AnEmptyKeyGivesTheDefaults)
{
    const SessionChoice choice = LoadRememberedChoice(registry);
    EXPECT_EQ(choice.random, 1);
    EXPECT_EQ(choice.fileImport, 1);
    EXPECT_EQ(choice.futureTab, 0);
    EXPECT_EQ(choice.sectorId, -1);
    EXPECT_EQ(choice.startDate, -1);
    EXPECT_EQ(choice.duration, 12);
    EXPECT_EQ(choice.ftDailyStartDate, "2009-01-01");
    EXPECT_EQ(choice.ftDailyStopDate, "2009-12-31");
    EXPECT_EQ(choice.ftIntraStartDate, "2009-12-01");
    EXPECT_EQ(choice.ftIntraStopDate, "2009-12-10");
    EXPECT_EQ(choice.ftStartTime, 570);
    EXPECT_EQ(choice.ftStopTime, 960);
    EXPECT_EQ(choice.fileMinTickIncr, 0.25);
    EXPECT_EQ(choice.fileTickValue, 12.5);
    EXPECT_EQ(choice.fileDayMargin, 0);
}

// With no key at all, the start falls to a fixed date and the duration to 0, instead of the
// empty-key defaults of -1 and 12.
TEST(RememberedChoiceWithoutKey, StartsOnJune2007UntilToday)
{
    TempDir dir;
    RegistryStore registry(dir / "user.reg");
    const SessionChoice choice = LoadRememberedChoice(registry);
    EXPECT_EQ(choice.sectorId, -1);
    EXPECT_EQ(choice.startDate, ParseDate("2007-06-01"));
    EXPECT_EQ(choice.duration, 0);
}

TEST_F(RememberedChoice, TickValuesComeFromTheUserThenTheMachineThenTheDefaults)
{
    // The machine-wide hive is a file the program only reads.
    TempDir machineDir;
    // A separate store writes the machine hive, and `both` reads it as its second file.
    RegistryStore machineWriter(machineDir / "machine.reg");
    machineWriter.WriteText(SettingsStore::KeyPath, "FileMinTickIncr", "0.100000");
    machineWriter.WriteText(SettingsStore::KeyPath, "FileTickValue", "10.000000");
    RegistryStore both(dir / "user.reg", machineDir / "machine.reg");
    SessionChoice choice = LoadRememberedChoice(both);
    EXPECT_DOUBLE_EQ(choice.fileMinTickIncr, 0.1);
    EXPECT_DOUBLE_EQ(choice.fileTickValue, 10.0);

    // A user value overrides the machine one field by field: the tick value now comes from the
    // user hive and the tick increment still from the machine hive.
    both.WriteText(SettingsStore::KeyPath, "FileTickValue", "5.000000");
    choice = LoadRememberedChoice(both);
    EXPECT_DOUBLE_EQ(choice.fileMinTickIncr, 0.1);
    EXPECT_DOUBLE_EQ(choice.fileTickValue, 5.0);
}

TEST_F(RememberedChoice, ATickerChoiceIsRememberedAndReadBack)
{
    SessionChoice choice;
    choice.random = 0;
    choice.fileImport = 0;
    choice.futureTab = 0;
    choice.symbol = "IBM";
    choice.startDate = ParseDate("2009-04-01");
    choice.duration = 24;
    // A ticker choice saves no sector and no file name, so the sector reads back as its default of
    // -1.
    choice.sectorId = 5; // not written for a ticker
    SaveChoice(settings, choice);
    const SessionChoice back = LoadRememberedChoice(registry);
    EXPECT_EQ(back.random, 0);
    EXPECT_EQ(back.fileImport, 0);
    EXPECT_EQ(back.symbol, "IBM");
    EXPECT_EQ(back.startDate, ParseDate("2009-04-01"));
    EXPECT_EQ(back.duration, 24);
    EXPECT_EQ(back.sectorId, -1);
    EXPECT_FALSE(registry.ReadText(SettingsStore::KeyPath, "FileName"));
}

// A mystery choice saves the sector but not the symbol or start date.
TEST_F(RememberedChoice, AMysteryChoiceKeepsTheSectorButNotTheSymbolOrStart)
{
    SessionChoice choice;
    choice.random = 1;
    choice.symbol = "MSFT";
    choice.sectorId = 3;
    choice.startDate = ParseDate("2003-01-01");
    SaveChoice(settings, choice);
    EXPECT_EQ(registry.ReadDword(SettingsStore::KeyPath, "SectorId"), 3);
    EXPECT_FALSE(registry.ReadText(SettingsStore::KeyPath, "Symbol"));
    EXPECT_FALSE(registry.ReadDword(SettingsStore::KeyPath, "StartDate"));
}

TEST_F(RememberedChoice, AnImportAndAFuturesChoiceWriteTheirOwnValues)
{
    SessionChoice import;
    import.random = 0;
    import.fileImport = 1;
    import.fileName = "/data/es.txt";
    import.fileStartDate = ParseDate("2012-02-01");
    import.fileEndDate = ParseDate("2012-03-01");
    import.fileDayMargin = 450;
    import.fileMinTickIncr = 0.5;
    // The futures flag of an import is taken from settings, not from the choice, and reads back as
    // importFutures.
    settings.fileImportFutures = 1;
    SaveChoice(settings, import);
    SessionChoice back = LoadRememberedChoice(registry);
    EXPECT_EQ(back.fileName, "/data/es.txt");
    EXPECT_EQ(back.fileStartDate, ParseDate("2012-02-01"));
    EXPECT_EQ(back.fileEndDate, ParseDate("2012-03-01"));
    EXPECT_TRUE(back.importFutures);
    EXPECT_DOUBLE_EQ(back.fileDayMargin, 450);
    EXPECT_DOUBLE_EQ(back.fileMinTickIncr, 0.5);
    // Decimals are written with a point, whatever the user's locale.
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "FileDayMargin"), "450.000000");

    // A futures choice stores its margins under "Margin-" followed by the symbol. The night margin
    // is written with two decimals and the day margin as a whole number, so 600.4 becomes "600".
    // The forex leverage comes from settings.
    SessionChoice futures;
    futures.random = 0;
    futures.fileImport = 0;
    futures.futureTab = 1;
    futures.exchange = "Forex";
    futures.future = "Euro/US Dollar";
    futures.symbol = "EURUSD";
    futures.ftIntraday = 1;
    futures.ftIntraStartDate = "2026-07-01";
    futures.ftStartTime = 600;
    futures.nightMargin = 2500;
    futures.dayMargin = 600.4;
    settings.forexLeverage = 50;
    SaveChoice(settings, futures);
    back = LoadRememberedChoice(registry);
    EXPECT_EQ(back.futureTab, 1);
    EXPECT_EQ(back.exchange, "Forex");
    EXPECT_EQ(back.future, "Euro/US Dollar");
    EXPECT_EQ(back.ftIntraday, 1);
    EXPECT_EQ(back.ftIntraStartDate, "2026-07-01");
    EXPECT_EQ(back.ftStartTime, 600);
    EXPECT_EQ(back.ftDailyStartDate, "2009-01-01"); // daily values untouched by an intraday start
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "ForexLeverage"), "50.000000");
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "Margin-EURUSD"), "2500.00|600");
}

// Stored text is "overnight|intraday". A zero part keeps the contract's own margin, and an empty
// or unparseable text keeps both. StoredMarginText writes the same shape and rounds the intraday
// part: 5625.4 gives "5625".
TEST(StoredMargins, AZeroPartKeepsTheContractsMarginAndAPositiveOneReplacesIt)
{
    FuturesContract contract;
    contract.code = "@ES";
    contract.overnightMargin = 22500;
    contract.intradayMargin = 5625;
    ContractMargins margins = MarginsFor(contract, "0|250");
    EXPECT_EQ(margins.overnight, 22500);
    EXPECT_EQ(margins.intraday, 250);
    margins = MarginsFor(contract, "18000.50|0");
    EXPECT_EQ(margins.overnight, 18000.5);
    EXPECT_EQ(margins.intraday, 5625);
    margins = MarginsFor(contract, "");
    EXPECT_EQ(margins.overnight, 22500);
    EXPECT_EQ(margins.intraday, 5625);
    margins = MarginsFor(contract, "x|y");
    EXPECT_EQ(margins.overnight, 22500);
    EXPECT_EQ(margins.intraday, 5625);
    EXPECT_EQ(StoredMarginText(22500, 5625.4), "22500.00|5625");
    EXPECT_EQ(StoredMarginText(0, 250), "0.00|250");
}

TEST(ChoiceToSeries, FuturesTakeTheirTermsAndAnImportTakesDefaultsForZeroTicks)
{
    // One series is reused across all three choices, so each apply must also reset the flags an
    // earlier choice set. The FALSE checks after the import test for that.
    PriceSeries series;
    SessionChoice futures;
    futures.random = 0;
    futures.futureTab = 1;
    futures.fileImport = 0;
    futures.isFutures = 1;
    futures.symbol = "@ES";
    futures.tickSize = 0.25;
    futures.tickValue = 12.5;
    futures.dayMargin = 5625;
    futures.nightMargin = 22500;
    futures.daySessionStart = 570;
    futures.daySessionEnd = 975;
    ApplyChoiceToSeries(futures, series);
    EXPECT_TRUE(series.isFutures);
    EXPECT_FALSE(series.isForex);
    EXPECT_FALSE(series.isImport);
    EXPECT_EQ(series.symbol, "@ES");
    EXPECT_EQ(series.dayMargin, 5625.0f);
    EXPECT_EQ(series.nightMargin, 22500.0f);
    EXPECT_EQ(series.daySessionEnd, 975);

    // The import's symbol is the file name without folder or extension. A zero tick size and tick
    // value fall back to 0.25 and 12.5, the same values as the empty-key defaults.
    SessionChoice import;
    import.random = 0;
    import.fileImport = 1;
    import.fileName = "/tmp/ES-2012.txt";
    import.importFutures = true;
    import.tickSize = 0;
    import.tickValue = 0;
    ApplyChoiceToSeries(import, series);
    EXPECT_TRUE(series.isImport);
    EXPECT_TRUE(series.isFutures);
    EXPECT_EQ(series.symbol, "ES-2012");
    EXPECT_EQ(series.tickSize, 0.25f);
    EXPECT_EQ(series.tickValue, 12.5f);

    SessionChoice mystery;
    mystery.random = 1;
    mystery.symbol = "KO";
    mystery.sectorLabel = "Beverages";
    mystery.sectorId = 4;
    mystery.duration = 24;
    // A mystery choice marks the series quiet and copies the sector. Its duration goes into
    // sessionDays unconverted, which is 24 here.
    ApplyChoiceToSeries(mystery, series);
    EXPECT_FALSE(series.isImport);
    EXPECT_FALSE(series.isFutures);
    EXPECT_TRUE(series.quiet);
    EXPECT_EQ(series.sectorName, "Beverages");
    EXPECT_EQ(series.sectorIndex, 4);
    EXPECT_EQ(series.sessionDays, 24);
}

// Whole calendar months are counted from the start date: 12 months from a leap-year start give 366
// days and from a common year 365. 60 months span one leap day, so 5 × 365 + 1 = 1826.
TEST(MonthsToDays, CountsCalendarMonths)
{
    EXPECT_EQ(MonthsToDays(ParseDate("2012-01-01"), 12), 366);
    EXPECT_EQ(MonthsToDays(ParseDate("2011-01-01"), 12), 365);
    EXPECT_EQ(MonthsToDays(ParseDate("2011-01-01"), 0), 0);
    EXPECT_EQ(MonthsToDays(ParseDate("2011-01-01"), 60), 1826);
}

} // namespace
} // namespace tickvane
