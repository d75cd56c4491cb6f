#include "core/trading/trade_buttons.h"

namespace tickvane {
namespace {

TradeButtonState Enabled(const char* label, ButtonColour colour)
{
    return { label, colour, true, true };
}

TradeButtonState Disabled(const char* label)
{
    return { label, DisabledGrey, false, true };
}

} // namespace

TradeButtons ComputeTradeButtons(PositionSide side, ShortSelling shortSelling)
{
    if (shortSelling == ShortSelling::Off) {
        // The second button exists but sits off the window.
        const TradeButtonState hiddenSell { "Sell", EntryGreen, true, false };
        switch (side) {
        case PositionSide::None:
            return { Enabled("Buy", EntryGreen), hiddenSell };
        case PositionSide::Long:
            return { Enabled("Sell", ExitRed), hiddenSell };
        case PositionSide::Short:
            // Only an open point can short without short selling; the position can still be closed.
            return { Enabled("Cover", ExitRed), hiddenSell };
        }
    }
    switch (side) {
    case PositionSide::Long:
        return { Disabled("Buy"), Enabled("Sell", ExitRed) };
    case PositionSide::Short:
        return { Enabled("Cover", ExitRed), Disabled("Short") };
    case PositionSide::None:
        break;
    }
    return { Enabled("Buy", EntryGreen), Enabled("Short", ExitRed) };
}

} // namespace tickvane
