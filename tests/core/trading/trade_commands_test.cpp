/*
 * Checks how the three trade commands choose an order from the shorting setting and the position
 * held, what they do with no bars loaded, and what they do once the session is over. Each test
 * goes through SessionTest, whose hooks count results and departures, and calls RunTradeCommand on
 * the session.
 */
#include "core/trading/trade_commands.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::DailyCloses;
using test::SessionTest;

// No bars are loaded: BuyKey makes no beep, the two later commands together beep twice, and no
// trade is recorded.
TEST_F(SessionTest, WithoutBarsTheKeysTradeNothing)
{
    RunTradeCommand(session, TradeCommand::BuyKey);
    EXPECT_EQ(ui.Beeps(), 0);
    RunTradeCommand(session, TradeCommand::SellKey);
    RunTradeCommand(session, TradeCommand::TradeAction);
    EXPECT_EQ(ui.Beeps(), 2);
    EXPECT_TRUE(series.trades.empty());
}

struct CommandCase {
    const char* name;
    // Shorting takes 1, 0 and -1 in the cases below; the case names read -1 as undecided.
    int32_t shorting;
    int32_t startQuantity; // position before the command: 0 flat, > 0 long, < 0 short
    TradeCommand command;
    // The signed position size after the command, where 100 is a full long and -100 a full short.
    int32_t quantityAfter;
};

class TradeCommandTest : public SessionTest, public ::testing::WithParamInterface<CommandCase> { };

TEST_P(TradeCommandTest, ChoosesTheOrder)
{
    const CommandCase& c = GetParam();
    settings.shorting = c.shorting;
    // Two bars at 10 with 1000 cash, starting at bar 1, so a full position is 1000 / 10 = 100
    // shares.
    Begin(DailyCloses({ 10, 10 }), 1, 1000);
    if (c.startQuantity > 0)
        session.Account().Buy(10);
    if (c.startQuantity < 0)
        session.Account().Short(10);
    // The starting position is opened at the same price of 10, so a command that opens on top of
    // it has no cash left to add.
    RunTradeCommand(session, c.command);
    EXPECT_EQ(PositionSize(series), c.quantityAfter);
}

// BuyKey and SellKey keep a position already on their side. With shorting 0, SellKey leaves a long
// untouched, and with -1 it does nothing when flat. TradeAction opens when flat, and otherwise
// closes whichever side is held, a short included even with shorting 0.
INSTANTIATE_TEST_SUITE_P(Cases, TradeCommandTest,
    ::testing::Values(CommandCase { "BuyKeyBuys", 1, 0, TradeCommand::BuyKey, 100 },
        CommandCase { "BuyKeyCovers", 1, -1, TradeCommand::BuyKey, 0 },
        CommandCase { "BuyKeyKeepsALongPosition", 1, 1, TradeCommand::BuyKey, 100 },
        CommandCase { "SellKeyShorts", 1, 0, TradeCommand::SellKey, -100 },
        CommandCase { "SellKeySells", 1, 1, TradeCommand::SellKey, 0 },
        CommandCase { "SellKeyKeepsAShort", 1, -1, TradeCommand::SellKey, -100 },
        CommandCase { "SellKeyOffWithoutShorting", 0, 1, TradeCommand::SellKey, 100 },
        CommandCase { "SellKeyOffWhenUndecided", -1, 0, TradeCommand::SellKey, 0 },
        CommandCase { "TradeActionBuys", 1, 0, TradeCommand::TradeAction, 100 },
        CommandCase { "TradeActionSells", 1, 1, TradeCommand::TradeAction, 0 },
        CommandCase { "TradeActionCovers", 1, -1, TradeCommand::TradeAction, 0 },
        CommandCase { "TradeActionSellsWithoutShorting", 0, 1, TradeCommand::TradeAction, 0 },
        CommandCase { "TradeActionCoversAShortFromAPoint", 0, -1, TradeCommand::TradeAction, 0 }),
    [](const auto& info) { return info.param.name; });

// TradeAction buys 100 shares at the close of 10 on bar 0, and two steps run the session past the
// last bar. The position ends at 12, so cash is 100 × 12 = 1200. Results are shown once and the
// session is left once.
TEST_F(SessionTest, AfterTheEndEveryTradeCommandFinishes)
{
    Begin(DailyCloses({ 10, 12 }), 0, 1000);
    RunTradeCommand(session, TradeCommand::TradeAction);
    session.Step();
    session.Step();
    ASSERT_TRUE(session.SessionOver());
    RunTradeCommand(session, TradeCommand::BuyKey);
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_EQ(series.cash, 1200);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(series.trades.size(), 1u); // no new position was opened
}

} // namespace
} // namespace tickvane
