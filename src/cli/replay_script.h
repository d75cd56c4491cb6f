#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane::cli {

// One action of a replayed session, as written in --do.
struct ReplayAction {
    enum class Kind {
        Next,
        Buy,
        Sell,
        Short,
        Cover,
        Trade,
        Back,
        SkipDay,
        SkipEnd,
        StartOver,
        OpenPointBuy,
        OpenPointShort,
        ClosePoints,
        Finish,
    };
    Kind kind = Kind::Next;
    std::string text; // as written
    float price1 = 0;
    float price2 = 0;
};

struct ReplayScript {
    std::vector<ReplayAction> actions;
    std::string error; // why the text is not a script; empty when it is
};

// Splits the space-separated actions: next, buy, sell, short, cover, trade, back, skipday,
// skipend, startover, openpoint:buy:PRICE, openpoint:short:PRICE, closepoints:P1:P2, finish
// (which must come last).
ReplayScript ParseReplayScript(std::string_view text);

} // namespace tickvane::cli
