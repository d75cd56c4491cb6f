/*
 * Carries out the simulated account's orders on the series held by the settings store. Buy and
 * Short go through Open, Sell and Cover go through Close, and StepBack undoes trades when the
 * clock moves back. Stocks pay and receive cash for the shares themselves, while futures and forex
 * only check margin through ContractsToBuy and settle the gain on closing. The position is read
 * from the last trade record, and Open refuses while that record is open. Every order that changes
 * something ends with Changed, which runs the changed callback and repaints, and then with Decide,
 * which records the decision when the settings keep decisions.
 */
#include "core/trading/account_orders.h"

#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "core/trading/whole_dollars.h"
#include "core/util/format.h"

#include <cmath>

namespace tickvane {
namespace {

// Neither futures nor forex: the shares are bought and sold with cash in full.
bool IsStock(const PriceSeries& series)
{
    return !series.isFutures && !series.isForex;
}

// Time of the current bar, or 0 when the series has no bars.
int32_t CurrentBarTime(const PriceSeries& series)
{
    return series.bars.empty() ? 0 : series.CurrentBar().time;
}

} // namespace

TradingAccount::TradingAccount(SettingsStore& settings, UiHost* ui)
    : settings(settings)
    , series(settings.series)
    , ui(ui)
{
}

double TradingAccount::MarginRequired() const
{
    return tickvane::MarginRequired(series, settings.forexLeverage);
}

// Short selling counts as on for any shorting setting above 0.
TradeButtons TradingAccount::Buttons() const
{
    return ComputeTradeButtons(
        PositionSideOf(series), settings.shorting > 0 ? ShortSelling::On : ShortSelling::Off);
}

int32_t TradingAccount::ContractsToBuy()
{
    using namespace account_messages;
    // Each refusal shows an error box when there is a UI host and returns -1. The checks run in
    // this order: forex leverage, tick size, margin, cash.
    auto refuse = [this](const std::string& text) {
        if (ui)
            ui->MessageBox(Caption, text, UiHost::BoxKind::Error);
        return -1;
    };
    // Forex needs numForex ÷ forexLeverage in cash, so 100000 units at leverage 50 need 2000.
    if (series.isForex) {
        if (!(settings.forexLeverage > 0))
            return refuse(NoForexLeverage);
        const double needed = settings.numForex / settings.forexLeverage;
        if (series.cash >= needed)
            return settings.numForex;
        return refuse(Format(NotEnoughForUnits, settings.numForex));
    }
    if (!(series.tickSize > 0))
        return refuse(NoTickSize);
    const double margin = MarginPerContract(series);
    // Without a margin a contract would cost nothing to hold and could never be called.
    if (!(margin > 0))
        return refuse(NoMarginAtThisTime);
    // A set count of contracts is all or nothing: with a margin of 3000 and 4 contracts, any cash
    // below 12000 refuses the order.
    if (settings.numContracts != -1) {
        const double needed = margin * settings.numContracts;
        if (series.cash < needed)
            return refuse(settings.numContracts != 1 ? Format(NotEnoughForContracts, settings.numContracts)
                                                     : std::string(NotEnoughForAContract));
        return settings.numContracts;
    }
    // "As many contracts as possible".
    const int32_t count = TruncateToInt32(series.cash / margin);
    // A count of -1 asks for as many contracts as the cash covers. Cash of 10000 at a margin of
    // 3000 truncates to 3; below one margin the count is 0 and the order is refused.
    if (count <= 0)
        return refuse(NotEnoughForAContract);
    return count;
}

void TradingAccount::Buy(float price)
{
    Open(price, Side::Long);
}

void TradingAccount::Short(float price)
{
    Open(price, Side::Short);
}

void TradingAccount::Open(float price, Side side)
{
    // Refuses silently when there is no cash, a position is already open, there are no bars or the
    // price is not above 0.
    if (series.cash <= 0 || HasOpenPosition(series) || series.bars.empty() || !(price > 0))
        return;
    series.openPoint = 0;
    const double sign = side == Side::Long ? 1 : -1;
    int32_t quantity = 0;
    if (IsStock(series)) {
        // The stock quantity carries the side's sign, so a short sells shares and raises cash.
        // Cash of 10000 at leverage 1 and price 50 gives 200 long (cash 0) or -200 short (cash
        // 20000).
        quantity = TruncateToInt32(sign * series.cash * settings.stockLeverage / price);
        if (quantity == 0)
            return;
        series.cash = TruncateToInt32(series.cash - static_cast<double>(quantity) * price);
    } else {
        // Futures and forex tie up margin; the cash itself is not charged for the position.
        const int32_t count = ContractsToBuy();
        // ContractsToBuy has already explained the refusal to the user.
        if (count <= 0)
            return;
        quantity = side == Side::Long ? count : -count;
    }

    double entry = price;
    // Forex pays the spread in the entry price instead of a commission. At 1.2000 with spread 2
    // and tick size 0.0001, a long enters at 1.2002 and a short at 1.1998.
    if (series.isForex)
        entry = price + sign * settings.forexSpread * static_cast<double>(series.tickSize);
    else
        ChargeCommission();

    TradeRecord trade;
    trade.openTime = CurrentBarTime(series);
    // A closeTime of 0 is what marks the record as the open position; StepBack restores the same
    // closePhase of 1 when it reopens a record.
    trade.closeTime = 0;
    trade.openPhase = series.phase;
    trade.closePhase = 1;
    trade.openPrice = static_cast<float>(entry);
    trade.closePrice = 0;
    trade.quantity = quantity;
    series.trades.push_back(trade);

    // The stop sits below the entry for a long and above it for a short: a stop loss of 5 at an
    // entry of 100 gives 95 or 105.
    if (settings.stopLoss > 0)
        series.stopPrice = static_cast<float>((1 - sign * settings.stopLoss * 0.01) * trade.openPrice);
    // Only the session's first entry sets the price that BuyAndHoldPercent measures from.
    if (series.buyHoldPrice == 0)
        series.buyHoldPrice = trade.openPrice;

    const PositionSide opened = side == Side::Long ? PositionSide::Long : PositionSide::Short;
    series.closePoint1 = suggestedExit ? suggestedExit(opened) : 0;
    series.closePoint2 = 0;
    // Records which side of the suggested exit the current price stands on when the position
    // opens.
    series.closePoint1Above = series.CurrentPrice() > series.closePoint1;
    series.closePoint2Above = false;
    Changed();
    Decide(side == Side::Long ? "Buy" : "Short");
}

void TradingAccount::Sell(float price)
{
    if (PositionSideOf(series) == PositionSide::Long)
        Close(price, Side::Long);
}

void TradingAccount::Cover(float price)
{
    if (PositionSideOf(series) == PositionSide::Short)
        Close(price, Side::Short);
}

// Sell and Cover call this only when the last record is the open position of this side.
void TradingAccount::Close(float price, Side side)
{
    series.closePoint1 = 0;
    series.closePoint2 = 0;
    TradeRecord& trade = series.trades.back();
    // The gain is taken while the record's closeTime is still 0, because UnrealizedGain counts
    // only an open position.
    if (IsStock(series))
        series.cash = TruncateToInt32(series.cash + static_cast<double>(trade.quantity) * price);
    else
        series.cash = TruncateToInt32(series.cash + UnrealizedGain(series, price));
    if (!series.isForex)
        ChargeCommission();

    trade.closePhase = series.phase;
    const int32_t now = CurrentBarTime(series);
    // A close in the same bar as the open (openTime not before now) drops the record, so it no
    // longer counts as a trade.
    if (trade.openTime < now) {
        trade.closeTime = now;
        trade.closePrice = price;
    } else {
        // A round trip within one bar leaves no record; its cash effects stay.
        series.trades.pop_back();
    }
    series.stopPrice = 0;
    series.stopHit = false;
    Changed();
    Decide(side == Side::Long ? "Sell" : "Cover");
}

// Walks the records from the newest, reversing a close and then an open that happened at or after
// the current bar's time. It stops at the first record touched by neither.
void TradingAccount::StepBack()
{
    if (series.bars.empty())
        return;
    const int32_t now = CurrentBarTime(series);
    while (!series.trades.empty()) {
        TradeRecord& trade = series.trades.back();
        const bool closedSince = trade.closeTime != 0 && trade.closeTime >= now;
        const bool openedSince = trade.openTime >= now;
        if (!closedSince && !openedSince)
            break;
        if (closedSince) {
            // Take back what closing credited, at the price it closed at.
            const double closePrice = trade.closePrice;
            // closeTime is cleared first so the record counts as open again; UnrealizedGain below
            // returns 0 for a closed record.
            trade.closeTime = 0;
            if (IsStock(series))
                series.cash = TruncateToInt32(series.cash - trade.quantity * closePrice);
            else
                series.cash = TruncateToInt32(series.cash - UnrealizedGain(series, closePrice));
            trade.closePrice = 0;
            trade.closePhase = 1;
            if (!series.isForex)
                RefundCommission();
        }
        // A futures or forex open cost only its commission, so only stocks get their purchase
        // price back. The record is removed and the loop moves on to the one before.
        if (openedSince) {
            if (!series.isForex)
                RefundCommission();
            if (IsStock(series))
                series.cash
                    = TruncateToInt32(series.cash + trade.quantity * static_cast<double>(trade.openPrice));
            series.trades.pop_back();
        }
    }
    Changed();
}

void TradingAccount::ChargeCommission()
{
    // commission × 0.01 is taken from cash and the result truncated: a commission of 995 on cash
    // of 1000 leaves 990.
    series.cash = TruncateToInt32(series.cash - settings.commission * 0.01);
}

void TradingAccount::RefundCommission()
{
    series.cash = TruncateToInt32(series.cash + settings.commission * 0.01);
}

void TradingAccount::Decide(const char* decision)
{
    if (settings.saveDecisions)
        settings.decisions.SetDecision(series, decision);
}

// Runs the changed callback when one is set, then asks the UI host, if there is one, to repaint.
void TradingAccount::Changed()
{
    if (changed)
        changed();
    if (ui)
        ui->Repaint();
}

} // namespace tickvane
