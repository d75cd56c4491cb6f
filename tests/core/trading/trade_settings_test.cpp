#include "core/trading/trade_settings.h"
#include "support/comma_locale.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::TradingTest;

TEST(TradeSettingsRules, TheLeverageEntryIsTheStoredValueRoundedHalfAwayFromZero)
{
    struct Case {
        TradeSettingsKind kind;
        double leverage;
        int index;
    };
    const Case cases[] = {
        { TradeSettingsKind::Stocks, 1.0, 0 },
        { TradeSettingsKind::Stocks, 4.5, 4 }, // 1:5
        { TradeSettingsKind::Stocks, 2.49, 1 },
        { TradeSettingsKind::Stocks, 7.0, -1 },
        { TradeSettingsKind::Stocks, 100.0, -1 },
        { TradeSettingsKind::Forex, 100.0, 5 },
        { TradeSettingsKind::Forex, 24.5, 2 }, // 1:25
        { TradeSettingsKind::Forex, 1.0, -1 },
        { TradeSettingsKind::Futures, 1.0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.leverage);
        EXPECT_EQ(LeverageChoiceIndex(c.kind, c.leverage), c.index);
    }
}

class StoredRealsTest : public TradingTest { };

// Settings are written with a decimal point also when the process runs under a locale whose
// numbers use a comma (the program sets the user's locale at start). The test builds such a
// locale with localedef when the machine has its sources.
TEST_F(StoredRealsTest, AreWrittenWithADecimalPointUnderACommaLocale)
{
    std::string printed;
    {
        test::CommaLocale comma(dir.Path());
        if (!comma.Active())
            GTEST_SKIP() << "no locale sources to build de_DE from";
        printed = test::CommaLocale::PrintedOneAndAHalf();
        settings.commission = 995;
        settings.bolDeviation = 2.5;
        settings.SaveTradeSettings();
        settings.WriteReal("BolDeviation", settings.bolDeviation);
    }

    EXPECT_EQ(printed, "1,5") << "the locale in force prints a comma";
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "Commission"), "995.000000");
    EXPECT_EQ(registry.ReadText(SettingsStore::KeyPath, "BolDeviation"), "2.500000");
    SettingsStore reloaded(registry, dir.Path());
    reloaded.Load();
    EXPECT_DOUBLE_EQ(reloaded.commission, 995);
    EXPECT_DOUBLE_EQ(reloaded.bolDeviation, 2.5);
}

} // namespace
} // namespace tickvane
