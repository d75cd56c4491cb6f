#pragma once

#include "core/trading/account_queries.h"

#include <cstdint>
#include <string>

namespace tickvane {

struct ButtonColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const ButtonColour&) const = default;
};

inline constexpr ButtonColour EntryGreen { 0, 192, 0 };
inline constexpr ButtonColour ExitRed { 192, 0, 0 };
inline constexpr ButtonColour DisabledGrey { 192, 192, 192 };

// How one trade button looks. `visible` is false for the second button without short selling,
// which the header keeps off the window.
struct TradeButtonState {
    std::string label;
    ButtonColour colour;
    bool enabled = true;
    bool visible = true;
    bool operator==(const TradeButtonState&) const = default;
};

// The first button buys, sells or covers (command 40006); the second shorts or sells (40004).
struct TradeButtons {
    TradeButtonState first;
    TradeButtonState second;
    bool operator==(const TradeButtons&) const = default;
};

enum class ShortSelling { Off, On };

// The buttons for a position side. Every order leaves the buttons in the state its side calls
// for, so the state is computed from the side instead of being kept: no position shows "Buy"
// (green) and "Short" (red); a long position a red "Sell" (on the first button without short
// selling, else on the second with the first grey and disabled); a short position a red "Cover"
// on the first with the second grey and disabled.
TradeButtons ComputeTradeButtons(PositionSide side, ShortSelling shortSelling);

} // namespace tickvane
