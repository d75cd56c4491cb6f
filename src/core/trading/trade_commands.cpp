/*
 * Turns a keyboard or button command into at most one order on the session's account. The order is
 * priced at the series' current price and chosen by the side of the open position. Guards run
 * first, and each one ends the command: a disabled sell key, a series still loading, no bars, or a
 * finished session.
 */
#include "core/trading/trade_commands.h"

#include "core/platform/ui_host.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"

namespace tickvane {

void RunTradeCommand(TradingSession& session, TradeCommand command)
{
    PriceSeries& series = session.Series();
    TradingAccount& account = session.Account();
    // A shorting setting of 0 or below turns the sell key off completely, before the no-bars beep
    // could sound.
    if (command == TradeCommand::SellKey && session.Settings().shorting <= 0)
        return;
    if (series.loadState.load() != PriceSeries::LoadState::Idle)
        return;
    if (series.bars.empty()) {
        if (command != TradeCommand::BuyKey)
            session.Ui().Beep();
        return;
    }
    if (session.SessionOver()) {
        session.FinishSession();
        return;
    }
    const float price = series.CurrentPrice();
    const PositionSide side = PositionSideOf(series);
    // A key that does not fit the side places no order, such as the buy key on a long position or
    // the sell key on a short one.
    switch (command) {
    case TradeCommand::BuyKey:
        if (side == PositionSide::Short)
            account.Cover(price);
        else if (side == PositionSide::None)
            account.Buy(price);
        break;
    case TradeCommand::SellKey:
        if (side == PositionSide::None)
            account.Short(price);
        else if (side == PositionSide::Long)
            account.Sell(price);
        break;
    case TradeCommand::TradeAction:
        // Without short selling a short position can only come from an open point; it is closed
        // the same way as with short selling.
        if (side == PositionSide::Short)
            account.Cover(price);
        else if (side == PositionSide::Long)
            account.Sell(price);
        else
            account.Buy(price);
        break;
    }
}

} // namespace tickvane
