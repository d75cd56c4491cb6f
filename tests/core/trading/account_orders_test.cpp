/*
 * Drives the trading account through the TradingTest fixture. Load fills the series with bars, a
 * current bar index and starting cash, and the tests then adjust series and settings fields before
 * placing orders on the account. Results are read back from the cash, the trade list, the stop and
 * close-point fields, and the message boxes and repaints the fixture's ui recorded. Free functions
 * that derive position size, gains, margin, buy-and-hold and the end of the session from the
 * series are checked against the same state. Stocks, forex and futures each follow their own cash
 * and margin rules, traced below with their numbers.
 */
#include "core/trading/account_orders.h"
#include "core/trading/end_conditions.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::TradingTest;

class AccountOrdersTest : public TradingTest { };

struct StockOrderCase {
    const char* name;
    int32_t cash;
    float price;
    double leverage;
    double commissionCents;
    bool shortSale;
    int32_t quantity;
    int32_t cashAfter;
};

class StockOpeningTest : public TradingTest, public ::testing::WithParamInterface<StockOrderCase> { };

TEST_P(StockOpeningTest, SizesThePositionAndTruncatesTheCash)
{
    const StockOrderCase& c = GetParam();
    // Both bars close at the case's price, so the order fills at that price whichever bar is
    // current.
    Load(DailyCloses({ c.price, c.price }), 1, c.cash);
    settings.stockLeverage = c.leverage;
    settings.commission = c.commissionCents;
    if (c.shortSale)
        account.Short(c.price);
    else
        account.Buy(c.price);
    EXPECT_EQ(PositionSize(series), c.quantity);
    EXPECT_EQ(series.cash, c.cashAfter);
    EXPECT_EQ(series.trades.size(), c.quantity == 0 ? 0u : 1u);
    EXPECT_TRUE(ui.Boxes().empty());
}

// At 100,000 and 33, the long buys floor(100000 / 33) = 3,030 shares for 99,990, leaving 10. A
// commission of 995 cents takes 9.95, and the remaining 0.05 is cut to 0. Leverage 2 doubles the
// shares to 6,060 and takes the cash to 100,000 − 199,980. A short of 3,030 adds 99,990 to give
// 199,990, and 100 cents of commission leaves 199,989. At 33.33 with 1,000, the 30 shares cost
// 999.90 and the 0.10 is cut. With 10 dollars no share is bought and no commission is taken.
INSTANTIATE_TEST_SUITE_P(Cases, StockOpeningTest,
    ::testing::Values(StockOrderCase { "HundredThousandAt33", 100000, 33.0f, 1, 0, false, 3030, 10 },
        StockOrderCase { "CommissionInCentsTruncatesTheRest", 100000, 33.0f, 1, 995, false, 3030, 0 },
        StockOrderCase { "LeverageBorrowsTheDifference", 100000, 33.0f, 2, 0, false, 6060, -99980 },
        StockOrderCase { "ShortCreditsTheProceeds", 100000, 33.0f, 1, 0, true, -3030, 199990 },
        StockOrderCase { "ShortPaysCommission", 100000, 33.0f, 1, 100, true, -3030, 199989 },
        StockOrderCase { "FractionOfADollarIsLost", 1000, 33.33f, 1, 0, false, 30, 0 },
        StockOrderCase { "PriceAboveTheCashBuysNothing", 10, 33.0f, 1, 995, false, 0, 10 }),
    [](const auto& info) { return info.param.name; });

TEST_F(AccountOrdersTest, OpeningRecordsTheTradeStopAndBuyAndHold)
{
    Load(DailyCloses({ 30, 33, 36 }), 1);
    settings.stopLoss = 10;
    series.openPoint = 31;
    series.phase = -1;
    account.Buy(33);
    ASSERT_EQ(series.trades.size(), 1u);
    const TradeRecord& trade = series.trades.back();
    EXPECT_EQ(trade.openTime, series.bars[1].time);
    EXPECT_EQ(trade.closeTime, 0);
    EXPECT_EQ(trade.openPhase, -1);
    // openPhase copies series.phase (-1), while the close phase reads 1 before any close.
    EXPECT_EQ(trade.closePhase, 1);
    EXPECT_FLOAT_EQ(trade.openPrice, 33);
    EXPECT_EQ(trade.closePrice, 0);
    EXPECT_EQ(trade.reserved, 0);
    // A stop loss of 10 percent under the 33 entry gives 33 × 0.9 = 29.7.
    EXPECT_FLOAT_EQ(series.stopPrice, 29.7f);
    EXPECT_FLOAT_EQ(series.buyHoldPrice, 33);
    EXPECT_EQ(series.openPoint, 0); // the pending entry is used up
    EXPECT_EQ(series.closePoint1, 0); // no method level suggested
    EXPECT_GT(ui.Repaints(), 0);

    // A second entry while the position is open does nothing.
    account.Buy(33);
    account.Short(33);
    EXPECT_EQ(series.trades.size(), 1u);
}

TEST_F(AccountOrdersTest, ShortStopLiesAboveTheEntry)
{
    Load(DailyCloses({ 50, 50 }), 1);
    settings.stopLoss = 10;
    account.Short(50);
    // The short stop is 10 percent above the entry: 50 × 1.1 = 55.
    EXPECT_FLOAT_EQ(series.stopPrice, 55);
}

TEST_F(AccountOrdersTest, SuggestedExitBecomesTheFirstClosePoint)
{
    Load(DailyCloses({ 50, 50 }), 1);
    series.closePoint2 = 70;
    PositionSide asked = PositionSide::None;
    // The account passes the side being opened to this callback and takes its answer as
    // closePoint1; any closePoint2 set before is dropped.
    account.suggestedExit = [&](PositionSide side) {
        asked = side;
        return 48.5f;
    };
    account.Buy(50);
    EXPECT_EQ(asked, PositionSide::Long);
    EXPECT_FLOAT_EQ(series.closePoint1, 48.5f);
    EXPECT_TRUE(series.closePoint1Above); // the close (50) is above it
    EXPECT_EQ(series.closePoint2, 0);
    EXPECT_FALSE(series.closePoint2Above);
}

TEST_F(AccountOrdersTest, NothingHappensWithoutCashOrPosition)
{
    // Starting cash of 0 means neither entry can size a position.
    Load(DailyCloses({ 50, 50 }), 1, 0);
    account.Buy(50);
    account.Short(50);
    EXPECT_TRUE(series.trades.empty());
    series.cash = 1000;
    account.Sell(50);
    account.Cover(50);
    EXPECT_EQ(series.cash, 1000);
    account.Buy(50);
    account.Cover(60); // a long position is not covered
    // The 20 shares came from 1,000 / 50, and the cover at 60 neither closes them nor moves the
    // cash.
    EXPECT_EQ(PositionSize(series), 20);
    EXPECT_EQ(series.cash, 0);
}

TEST_F(AccountOrdersTest, SellingAtALaterBarClosesTheRecord)
{
    Load(DailyCloses({ 33, 33, 35 }), 1);
    settings.commission = 995;
    settings.stopLoss = 5;
    account.Buy(33);
    series.stopHit = true;
    series.closePoint1 = 30;
    series.current = 2;
    series.phase = -1;
    account.Sell(35);
    ASSERT_EQ(series.trades.size(), 1u);
    const TradeRecord& trade = series.trades.back();
    // The record takes the time of bar 2, the bar that is current at the sale, and the phase in
    // force then.
    EXPECT_EQ(trade.closeTime, series.bars[2].time);
    EXPECT_FLOAT_EQ(trade.closePrice, 35);
    EXPECT_EQ(trade.closePhase, -1);
    // 100,000 − 99,990 − 9.95 → 0; + 106,050 − 9.95 → 106,040.
    EXPECT_EQ(series.cash, 106040);
    // Closing clears the stop, its hit flag and the close point set before the sale.
    EXPECT_EQ(series.stopPrice, 0);
    EXPECT_FALSE(series.stopHit);
    EXPECT_EQ(series.closePoint1, 0);
    EXPECT_FALSE(HasOpenPosition(series));
}

TEST_F(AccountOrdersTest, SameBarRoundTripLeavesNoRecordButBothCommissions)
{
    Load(DailyCloses({ 33, 33 }), 1);
    settings.commission = 995;
    account.Buy(33);
    account.Sell(34);
    EXPECT_TRUE(series.trades.empty());
    // 100,000 − 99,990 − 9.95 → 0, then + 3,030 × 34 − 9.95 → 103,010: the price difference
    // (3,030) less two commissions, each truncated with the cash.
    EXPECT_EQ(series.cash, 103010);
    // The reference of buy and hold stays at the first entry.
    EXPECT_FLOAT_EQ(series.buyHoldPrice, 33);
}

TEST_F(AccountOrdersTest, CoveringAShortPaysForTheBuyBack)
{
    Load(DailyCloses({ 50, 50, 40 }), 1);
    account.Short(50);
    // The short of 2,000 shares at 50 credits 100,000 on top of the 100,000 start. Buying them
    // back at 40 costs 80,000, leaving 120,000.
    EXPECT_EQ(series.cash, 200000);
    series.current = 2;
    account.Cover(40);
    EXPECT_EQ(series.cash, 120000);
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, 40);
}

TEST_F(AccountOrdersTest, ForexPaysTheSpreadThroughThePriceAndNoCommission)
{
    Load(DailyCloses({ 1.2f, 1.2f, 1.25f }), 1, 10000);
    series.isForex = true;
    series.tickSize = 0.0001f;
    // A spread of 3 ticks of 0.0001 moves the long entry up to 1.2003 and, below, the short entry
    // down to 1.1997.
    settings.forexSpread = 3;
    settings.commission = 995;
    settings.numForex = 100000;
    settings.forexLeverage = 100;
    account.Buy(1.2f);
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_FLOAT_EQ(series.trades.back().openPrice, 1.2003f);
    EXPECT_EQ(series.trades.back().quantity, 100000);
    EXPECT_EQ(series.cash, 10000); // not charged for the position, no commission
    // 1,000 is the 100,000 units divided by the leverage of 100.
    EXPECT_DOUBLE_EQ(MarginRequired(series, settings.forexLeverage), 1000);
    const double entry = series.trades.back().openPrice;
    series.current = 2;
    EXPECT_DOUBLE_EQ(UnrealizedGain(series), (1.25 - entry) * 100000);
    account.Sell(1.25f);
    // The sale pays only the gain: units times the move from the spread-adjusted entry, truncated
    // to whole dollars.
    EXPECT_EQ(series.cash, 10000 + static_cast<int32_t>((1.25 - entry) * 100000));

    Load(DailyCloses({ 1.2f, 1.2f }), 1, 10000);
    account.Short(1.2f);
    EXPECT_FLOAT_EQ(series.trades.back().openPrice, 1.1997f);
    EXPECT_EQ(series.trades.back().quantity, -100000);
}

TEST_F(AccountOrdersTest, FuturesGainCountsTicks)
{
    Load(DailyCloses({ 1000, 1000, 1010 }), 1, 20000);
    series.isFutures = true;
    series.tickSize = 0.25f;
    series.tickValue = 12.5f;
    series.nightMargin = 5000;
    settings.numContracts = 2;
    settings.commission = 500;
    account.Buy(1000);
    // A futures entry takes only the 500-cent commission, 5 dollars, from 20,000.
    EXPECT_EQ(series.cash, 19995); // only the commission
    series.current = 2;
    // 10 points = 40 ticks of 12.50 on 2 contracts.
    EXPECT_DOUBLE_EQ(UnrealizedGain(series), 1000);
    // At 995 the move is −5 points, so −20 ticks × 12.50 × 2 contracts = −500.
    EXPECT_DOUBLE_EQ(UnrealizedGain(series, 995), -500);
    // This is the night margin of 5,000 on each of the 2 contracts.
    EXPECT_DOUBLE_EQ(MarginRequired(series, settings.forexLeverage), 10000);
    EXPECT_NEAR(GainPercent(series), (19995 + 1000 - 20000) * 100.0 / 20000, 1e-9);
    account.Sell(1010);
    // 19,995 plus the 1,000 gain, less another 5 dollars of commission.
    EXPECT_EQ(series.cash, 20990);
}

struct ContractsCase {
    const char* name;
    bool forex;
    int32_t numContracts;
    int32_t cash;
    int32_t expected;
    const char* message; // nullptr: no message
    float margin = 4000; // the night margin; the bars lie outside any day session
    float tickSize = 0.25f;
    double leverage = 50;
};

class ContractsToBuyTest : public TradingTest, public ::testing::WithParamInterface<ContractsCase> { };

TEST_P(ContractsToBuyTest, CountsOrExplains)
{
    const ContractsCase& c = GetParam();
    Load(DailyCloses({ 100, 100 }), 1, c.cash);
    series.isForex = c.forex;
    series.isFutures = !c.forex;
    series.nightMargin = c.margin;
    series.tickSize = c.tickSize;
    settings.numContracts = c.numContracts;
    settings.numForex = 50000;
    settings.forexLeverage = c.leverage;
    // ContractsToBuy returns the count, or -1 after showing a single Error box that says why.
    EXPECT_EQ(account.ContractsToBuy(), c.expected);
    const auto boxes = ui.Boxes();
    if (!c.message) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, c.message);
}

// Forex needs the 50,000 units over leverage 50, i.e. 1,000 in cash, and then returns the units.
// Futures need 4,000 of margin per contract, so 3 contracts need 12,000. With numContracts -1 the
// count is as many as the cash allows: 9,999 / 4,000 → 2. A fixed count above one asks the user to
// reduce it, while a single contract or as-many-as-possible points to the day session.
INSTANTIATE_TEST_SUITE_P(Cases, ContractsToBuyTest,
    ::testing::Values(ContractsCase { "ForexEnough", true, 1, 1000, 50000, nullptr },
        ContractsCase { "ForexShort", true, 1, 999, -1,
            "You do not have enough cash to purchase 50000 units of currency.\r\nGo to the settings dialog "
            "and "
            "either increase your leverage or decrease your number of units." },
        ContractsCase { "FixedCountEnough", false, 3, 12000, 3, nullptr },
        ContractsCase { "FixedCountShort", false, 3, 11999, -1,
            "You do not have enough cash to purchase 3 contracts.\r\nGo to the settings dialog and reduce "
            "your "
            "number of contracts." },
        ContractsCase { "OneContractShort", false, 1, 3999, -1,
            "You do not have enough cash to purchase a contract at this time.\r\nTry waiting for lower "
            "margin "
            "rates when the day session begins." },
        ContractsCase { "AsManyAsPossible", false, -1, 9999, 2, nullptr },
        ContractsCase { "AsManyAsPossibleNone", false, -1, 3999, -1,
            "You do not have enough cash to purchase a contract at this time.\r\nTry waiting for lower "
            "margin "
            "rates when the day session begins." },
        // A stored figure of 0 that the order or the position's value would divide by.
        ContractsCase { "AsManyAsPossibleWithoutMargin", false, -1, 10000, -1,
            "This contract has no margin for this time of day, so it cannot be traded now.\r\nCheck the "
            "contract's day and night margins.",
            0 },
        ContractsCase { "FixedCountWithoutMargin", false, 1, 10000, -1,
            "This contract has no margin for this time of day, so it cannot be traded now.\r\nCheck the "
            "contract's day and night margins.",
            0 },
        ContractsCase { "FuturesWithoutTickSize", false, 1, 10000, -1,
            "This contract has no tick size, so its gains and losses cannot be counted.\r\nIt cannot be "
            "traded until its tick size is set.",
            4000, 0 },
        ContractsCase { "ForexWithoutLeverage", true, 1, 1000000, -1,
            "Your leverage is 0, so no currency can be purchased.\r\nGo to the settings dialog and increase "
            "your leverage.",
            4000, 0.25f, 0 }),
    [](const auto& info) { return info.param.name; });

TEST_F(AccountOrdersTest, TheDaySessionMarginLetsTheSameCashBuy)
{
    // The first bar, at 03:00, lies outside the day session of 8:30 to 15:15, so the 5,000 night
    // margin applies and 3,000 of cash is refused. The second bar, at 10:00, lies inside, where
    // the 2,500 day margin can be met.
    Load({ Bar("2012-03-05 03:00", 1000, 1000, 1000, 1000), Bar("2012-03-05 10:00", 1000, 1000, 1000, 1000) },
        0, 3000);
    series.isFutures = true;
    series.hasTime = true;
    series.tickSize = 0.25f;
    series.tickValue = 12.5f;
    series.nightMargin = 5000;
    series.dayMargin = 2500;
    // Session times are minutes after midnight: 8 × 60 + 30 is 8:30.
    series.daySessionStart = 8 * 60 + 30;
    series.daySessionEnd = 15 * 60 + 15;
    settings.numContracts = 1;

    account.Buy(1000);
    EXPECT_TRUE(series.trades.empty());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find("Try waiting for lower margin rates"), std::string::npos);

    series.current = 1;
    account.Buy(1000);
    EXPECT_EQ(PositionSize(series), 1);
    // Still one box, so the successful order added no message.
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(MarginRequired(series, settings.forexLeverage), 2500);
}

TEST_F(AccountOrdersTest, BuyAndHoldIsMeasuredFromTheFirstEntry)
{
    Load(DailyCloses({ 40, 40, 44, 50, 60 }), 1);
    EXPECT_EQ(BuyAndHoldPercent(series), 0);
    series.current = 2;
    EXPECT_EQ(BuyAndHoldPercent(series), 0); // no order yet, whatever the price did
    account.Buy(44);
    series.current = 3;
    // The gain runs from the 44 entry to the close of bar 3.
    EXPECT_NEAR(BuyAndHoldPercent(series), (50.0 - 44) * 100 / 44, 1e-9);
    account.Sell(50);
    series.current = 4;
    account.Buy(60);
    // The later entry at 60 does not move the reference; 60 is the close of the now-current bar 4.
    EXPECT_NEAR(BuyAndHoldPercent(series), (60.0 - 44) * 100 / 44, 1e-9);
}

TEST_F(AccountOrdersTest, StepBackUndoesTheTradesAtOrAfterTheNewCurrentBar)
{
    Load(DailyCloses({ 10, 20, 25, 30, 40, 50 }), 1);
    settings.commission = 1000; // $10
    account.Buy(20); // 5,000 shares at bar 1
    const int32_t afterBuy = series.cash;
    series.current = 4;
    account.Sell(40); // closed at bar 4
    series.current = 5;

    series.current = 4;
    // StepBack undoes each open or close recorded at the current bar or later. Here only the close
    // at bar 4 qualifies, so the trade is open again and the sale's cash is taken back.
    account.StepBack(); // the close at bar 4 is undone
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_EQ(series.trades.back().closeTime, 0);
    EXPECT_EQ(series.trades.back().closePrice, 0);
    EXPECT_EQ(series.cash, afterBuy);

    series.current = 2;
    account.StepBack(); // opened at bar 1: stays
    EXPECT_EQ(series.trades.size(), 1u);

    series.current = 1;
    account.StepBack(); // opened at bar 1: undone
    EXPECT_TRUE(series.trades.empty());
    // Undoing the opening also returns its commission, so the cash is back at the 100,000 start.
    EXPECT_EQ(series.cash, 100000);
    EXPECT_EQ(account.Buttons(), ComputeTradeButtons(PositionSide::None, ShortSelling::On));
}

TEST_F(AccountOrdersTest, StepBackUndoesEveryTradeOfTheBarsLeft)
{
    // A closed at bar 2 and B opened at bar 2: going back to bar 1 takes both away.
    Load(DailyCloses({ 10, 20, 25, 30 }), 1);
    account.Buy(20);
    series.current = 2;
    account.Sell(25);
    account.Short(25);
    ASSERT_EQ(series.trades.size(), 2u);
    series.current = 1;
    account.StepBack();
    EXPECT_TRUE(series.trades.empty());
    // The long opened at bar 1, the current bar, so it is undone along with both bar-2 trades.
    EXPECT_EQ(series.cash, 100000);
}

TEST_F(AccountOrdersTest, StepBackOfForexRefundsNoCommission)
{
    Load(DailyCloses({ 1.5f, 1.5f, 1.625f }), 1, 10000);
    series.isForex = true;
    series.tickSize = 0.0001f;
    settings.forexSpread = 0;
    // The 50-dollar commission is never charged on forex, so the figures stay whole: 1,000 units ×
    // 0.125 = 125.
    settings.commission = 5000;
    settings.numForex = 1000;
    account.Buy(1.5f);
    series.current = 2;
    account.Sell(1.625f);
    EXPECT_EQ(series.cash, 10125);
    // With bar 2 still current, only the close at bar 2 is undone; the opening at bar 1 stays.
    account.StepBack();
    EXPECT_EQ(series.cash, 10000);
    EXPECT_TRUE(HasOpenPosition(series));
}

struct EndCase {
    const char* name;
    bool futures;
    bool forex;
    int32_t quantity;
    float openPrice;
    int32_t cash;
    float price;
    bool ends;
    const char* banner;
};

class EndConditionsTest : public TradingTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(EndConditionsTest, EndsTheSessionWithItsBanner)
{
    const EndCase& c = GetParam();
    Load(DailyCloses({ c.price, c.price }), 1, c.cash);
    series.isFutures = c.futures;
    series.isForex = c.forex;
    series.tickSize = 1;
    series.tickValue = 1;
    series.nightMargin = 5000;
    settings.forexLeverage = 100;
    // A quantity of 0 means no position, so no trade is pushed.
    if (c.quantity != 0)
        series.trades.push_back({ series.bars[0].time, 0, 1, 1, c.openPrice, 0, c.quantity, 0 });
    EXPECT_EQ(AccountEndsSession(series, settings.forexLeverage), c.ends);
    EXPECT_EQ(BannerText(series, settings.forexLeverage), c.banner);
}

// A short of 100 at 50 is worth 5,000, exactly the cash, which ends the session with the plain
// banner; at 50.50 it is worth 5,050 and brings the margin call. One contract bought at 100 gains
// 1,000 ticks of value 1 at 1,100, so 4,000 plus 1,000 just meets the 5,000 night margin, and
// 1,099 falls one short. Forex needs 100,000 units over leverage 100, which is 1,000 in cash.
INSTANTIATE_TEST_SUITE_P(Cases, EndConditionsTest,
    ::testing::Values(
        EndCase { "StockAccountWithCash", false, false, 100, 40, 10, 40, false, "Trading complete!" },
        EndCase { "ShortWorthExactlyTheCash", false, false, -100, 40, 5000, 50, true, "Trading complete!" },
        EndCase { "ShortWorthMoreThanTheCash", false, false, -100, 40, 5000, 50.5f, true,
            "Margin call - out of money!" },
        EndCase {
            "ShortWorthLessThanTheCash", false, false, -100, 40, 5000, 49.5f, false, "Trading complete!" },
        EndCase { "NoCashNoPosition", false, false, 0, 0, 0, 10, true, "Trading complete!" },
        EndCase { "FuturesMarginCovered", true, false, 1, 100, 4000, 1100, false, "Trading complete!" },
        EndCase { "FuturesMarginCall", true, false, 1, 100, 4000, 1099, true, "Futures Margin call!" },
        EndCase { "ForexMarginCall", false, true, 100000, 1.0f, 900, 1.0f, true, "Forex Margin call!" },
        EndCase { "ForexMarginCovered", false, true, 100000, 1.0f, 1000, 1.0f, false, "Trading complete!" }),
    [](const auto& info) { return info.param.name; });

struct ButtonsCase {
    const char* name;
    PositionSide side;
    ShortSelling shorting;
    TradeButtons expected;
};

class TradeButtonsTest : public ::testing::TestWithParam<ButtonsCase> { };

TEST_P(TradeButtonsTest, FollowThePosition)
{
    // Each expected pair gives the first then the second button, each as label, colour and two
    // flags. With shorting off, the second is a green Sell whose last flag is false.
    EXPECT_EQ(ComputeTradeButtons(GetParam().side, GetParam().shorting), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TradeButtonsTest,
    ::testing::Values(ButtonsCase { "FlatWithShorting", PositionSide::None, ShortSelling::On,
                          { { "Buy", EntryGreen, true, true }, { "Short", ExitRed, true, true } } },
        ButtonsCase { "LongWithShorting", PositionSide::Long, ShortSelling::On,
            { { "Buy", DisabledGrey, false, true }, { "Sell", ExitRed, true, true } } },
        ButtonsCase { "ShortWithShorting", PositionSide::Short, ShortSelling::On,
            { { "Cover", ExitRed, true, true }, { "Short", DisabledGrey, false, true } } },
        ButtonsCase { "FlatWithoutShorting", PositionSide::None, ShortSelling::Off,
            { { "Buy", EntryGreen, true, true }, { "Sell", EntryGreen, true, false } } },
        ButtonsCase { "LongWithoutShorting", PositionSide::Long, ShortSelling::Off,
            { { "Sell", ExitRed, true, true }, { "Sell", EntryGreen, true, false } } }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
