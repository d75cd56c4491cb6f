/*
 * Checks how SettingsStore moves trading settings between its fields and a RegistryStore key kept
 * in a temporary directory. Construction sets first values, opens a debug log, and reads list and
 * real-time files from the directory. Load then reads the key, records the installation date on
 * first start and, when given a usage log, starts a usage session. SaveTradeSettings, SaveAlerts
 * and SaveZoom each write their own group of values, and the ReadText and ReadDword helpers read
 * single values back.
 */
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <regex>

namespace tickvane {
namespace {

using test::TempDir;
// Key of the main settings; the method settings use SorvikSettings::KeyPath instead.
constexpr const char* Key = SettingsStore::KeyPath;

class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Each test gets a fresh registry file in its own temporary directory, so no key exists until
    // a test writes one.
    RegistryStore registry { dir / "user.reg" };
};

TEST_F(SettingsStoreTest, FirstStartKeepsTheConstructionValuesAndRecordsTheInstallation)
{
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    // With no key at all, Load keeps the construction values. In the next test an existing but
    // empty key gives different defaults instead, such as trendLine 1, stopLoss 10 and shorting
    // −1.
    EXPECT_EQ(settings.showTips, 1);
    EXPECT_EQ(settings.shorting, 1);
    EXPECT_EQ(settings.startCash, 10000);
    EXPECT_EQ(settings.avg1, 50);
    EXPECT_EQ(settings.trendLine, 0);
    EXPECT_EQ(settings.movePercent, 0);
    EXPECT_EQ(settings.stopLoss, 0);
    EXPECT_EQ(settings.trailing, 1);
    EXPECT_EQ(settings.zoom, 2);
    EXPECT_EQ(settings.buyOnOpen, -1);
    EXPECT_DOUBLE_EQ(settings.forexLeverage, 100.0);
    EXPECT_EQ(settings.alias, "Anonymous");
    EXPECT_EQ(settings.Product(), "Tickvane");
    EXPECT_EQ(settings.Version(), "10.1.0");

    // Installed is the local date and time, style 2 with the twelve-hour clock, written at once.
    EXPECT_TRUE(std::regex_match(settings.installed, std::regex(R"(\d{4}-\d{2}-\d{2} [ \d]\d:\d{2} [ap]m)")))
        << settings.installed;
    EXPECT_EQ(registry.ReadText(Key, "Installed"), settings.installed);
    // The key now exists only because of that write.
    EXPECT_FALSE(registry.ReadDword(Key, "Shorting").has_value());
}

TEST_F(SettingsStoreTest, AnExistingKeyWithoutValuesGivesTheReadDefaults)
{
    ASSERT_TRUE(registry.WriteText(Key, "Installed", "2007-12-05  1:05 pm"));
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    EXPECT_EQ(settings.trendLine, 1);
    EXPECT_EQ(settings.movePercent, 15);
    EXPECT_EQ(settings.stopLoss, 10);
    EXPECT_EQ(settings.trailing, 1);
    EXPECT_EQ(settings.shorting, -1); // the session setup asks
    EXPECT_EQ(settings.startCash, 10000);
    EXPECT_EQ(settings.numContracts, 1);
    EXPECT_EQ(settings.numForex, 100000);
    EXPECT_DOUBLE_EQ(settings.stockLeverage, 1.0);
    EXPECT_EQ(settings.installed, "2007-12-05  1:05 pm");
    EXPECT_EQ(registry.ReadText(Key, "Installed"), "2007-12-05  1:05 pm");
}

TEST_F(SettingsStoreTest, StoredValuesOfEveryKindLoad)
{
    ASSERT_TRUE(registry.WriteDword(Key, "Avg1", 20));
    ASSERT_TRUE(registry.WriteDword(Key, "Shorting", 0));
    ASSERT_TRUE(registry.WriteDword(Key, "NumContracts", -1));
    ASSERT_TRUE(registry.WriteText(Key, "BolDeviation", "2.500000"));
    // Text that does not parse as a number loads as 0.0, not as the construction value of 100 seen
    // on first start.
    ASSERT_TRUE(registry.WriteText(Key, "ForexLeverage", "not a number"));
    ASSERT_TRUE(registry.WriteText(Key, "Alias", "Trader Joe"));
    ASSERT_TRUE(registry.WriteText(Key, "Zoom", "3")); // wrong kind: reads as missing
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    EXPECT_EQ(settings.avg1, 20);
    EXPECT_EQ(settings.shorting, 0);
    EXPECT_EQ(settings.numContracts, -1);
    EXPECT_DOUBLE_EQ(settings.bolDeviation, 2.5);
    EXPECT_DOUBLE_EQ(settings.forexLeverage, 0.0);
    EXPECT_EQ(settings.alias, "Trader Joe");
    EXPECT_EQ(settings.zoom, 2);
}

TEST_F(SettingsStoreTest, ATextThatDoesNotFitTheReadBufferIsMissing)
{
    // The length limit lies between these two strings. 2047 characters read as missing, so Alias
    // keeps Anonymous and ReadText gives an empty string, while 2046 characters load in full.
    ASSERT_TRUE(registry.WriteText(Key, "Alias", std::string(2047, 'a')));
    ASSERT_TRUE(registry.WriteText(Key, "Installed", std::string(2046, 'b')));
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    EXPECT_EQ(settings.alias, "Anonymous");
    EXPECT_EQ(settings.installed, std::string(2046, 'b'));
    EXPECT_EQ(settings.ReadText("Alias"), "");
    EXPECT_EQ(settings.ReadText("Installed").size(), 2046u);
}

TEST_F(SettingsStoreTest, CommissionIsStoredInCentsWithSixDecimals)
{
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    // Commission is held in cents, so 9.95 dollars become 995, written as text with six decimals.
    settings.commission = 9.95 * 100; // entered as 9.95 dollars
    settings.SaveTradeSettings();
    EXPECT_EQ(registry.ReadText(Key, "Commission"), "995.000000");
    for (const char* name :
        { "Shorting", "ForexSpread", "TwicePerDay", "StartCash", "NumContracts", "NumForex" })
        EXPECT_TRUE(registry.ReadDword(Key, name).has_value()) << name;
    EXPECT_EQ(registry.ReadText(Key, "StockLeverage"), "1.000000");
    EXPECT_EQ(registry.ReadText(Key, "ForexLeverage"), "100.000000");

    // A second store on the same registry reads back what was saved, including the shorting value
    // of 1 kept from construction.
    SettingsStore again(registry, dir.Path());
    again.Load();
    EXPECT_DOUBLE_EQ(again.commission, 995.0);
    EXPECT_EQ(again.shorting, 1);
}

TEST_F(SettingsStoreTest, AlertsAndZoomAreSavedByTheirOwnCalls)
{
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    settings.stopLoss = 7;
    settings.movePercent = 20;
    // SaveAlerts writes the stop loss, move percent and trailing values but leaves Zoom unwritten
    // until SaveZoom is called.
    settings.SaveAlerts();
    EXPECT_EQ(registry.ReadDword(Key, "StopLoss"), 7);
    EXPECT_EQ(registry.ReadDword(Key, "MovePercent"), 20);
    EXPECT_EQ(registry.ReadDword(Key, "Trailing"), 1);
    EXPECT_FALSE(registry.ReadDword(Key, "Zoom").has_value());
    settings.zoom = 4;
    settings.SaveZoom();
    EXPECT_EQ(registry.ReadDword(Key, "Zoom"), 4);
    EXPECT_EQ(settings.ReadDword("Zoom"), 4);
    // ReadDword gives −1 for a value that is not stored.
    EXPECT_EQ(settings.ReadDword("NoSuchValue"), -1);
}

TEST_F(SettingsStoreTest, ConstructionOpensTheDebugLogAndReadsTheListsAndTheRealTimeFile)
{
    dir.Write("dow30.txt", "International Business Machines\tIBM\n");
    // Construction reads dow30.txt as tab-separated name and symbol lines, and reads the Rovaruda
    // section of TickvaneRT.ini. nLong is absent from that file and keeps 20.
    dir.Write("TickvaneRT.ini", "[Rovaruda]\nMinutesAgo=3\n");
    SettingsStore settings(registry, dir.Path());
    EXPECT_TRUE(settings.Log().IsOpen());
    EXPECT_EQ(TempDir::Read(dir / "Debug.txt"), "Debug File Start\n");
    ASSERT_EQ(settings.Lists().Dow30().size(), 1u);
    EXPECT_EQ(settings.rovaruda.minutesAgo, 3);
    EXPECT_EQ(settings.rovaruda.nLong, 20);
}

TEST_F(SettingsStoreTest, LoadAlsoLoadsTheMethodSettings)
{
    ASSERT_TRUE(registry.WriteDword(SorvikSettings::KeyPath, "Sorvik-AttkRate", 0));
    ASSERT_TRUE(registry.WriteDword(SorvikSettings::KeyPath, "Sorvik-Zone", 1));
    SettingsStore settings(registry, dir.Path());
    settings.Load();
    // A stored 0 for AttkRate loads as 60, and a stored 1 for Zone turns that setting on.
    EXPECT_EQ(settings.series.methodSettings[SorvikSettings::AttkRate], 60);
    EXPECT_TRUE(settings.series.methodSettings.On(SorvikSettings::Zone));
}

} // namespace
} // namespace tickvane

#include "core/net/usage_log.h"
#include "support/scripted_server.h"

namespace tickvane {
namespace {

TEST(SettingsStoreUsageLog, LoadStartsTheUsageSessionAndLogsTheInstallationDate)
{
    // The server answers each connection with session id 77, which the second request must carry.
    test::ScriptedServer server([](test::ScriptedServer::Connection& connection) {
        connection.Send(test::ScriptedServer::Reply(200, "<Response>77</Response>"));
    });
    TempDir dir;
    RegistryStore registry(dir / "user.reg");
    ASSERT_TRUE(registry.WriteText(SettingsStore::KeyPath, "Alias", "Jo Trader"));
    ASSERT_TRUE(registry.WriteText(SettingsStore::KeyPath, "Installed", "2007-12-05  1:05 pm"));
    {
        UsageLog usageLog(server.HostAndPort(), [] { return true; });
        SettingsStore settings(registry, dir.Path());
        settings.Load(&usageLog);
        ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(30)));
    }
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_NE(
        requests[0].find("action=SM_StartSession&login=Jo+Trader&product=Tickvane&version=10.1.0&valid=1"),
        std::string::npos)
        << requests[0];
    // The installed text is form-encoded in the request: spaces become + and the colon becomes
    // %3a.
    EXPECT_NE(
        requests[1].find("action=SM_LogAction&sessionId=77&action2=Installed+on%3a+2007-12-05++1%3a05+pm"),
        std::string::npos)
        << requests[1];
}

} // namespace
} // namespace tickvane
