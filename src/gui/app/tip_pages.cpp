/*
 * Builds the ordered list of "Getting Started..." tip pages, each a title, a text and the control
 * its bubble points at. The settings passed in change only two texts. The virtual-money page names
 * the sum only when the starting cash is exactly 100000. The trading-button page speaks of one
 * button or of several, depending on shorting.
 */
#include "gui/app/tip_pages.h"

#include "core/trading/settings_store.h"

namespace tickvane {

std::vector<TipPage> TipPages(const SettingsStore& settings)
{
    // Any other starting cash gets the wording without an amount, so the page never names a figure
    // other than the one in force.
    const bool hundredThousand = settings.startCash == 100000;
    // Any positive shorting value counts as on and picks the "this button" text; zero or a
    // negative value picks "these buttons".
    const bool shorting = settings.shorting > 0;
    // Pages given no target keep the struct's default, TipTarget::None.
    return {
        { "Getting Started...",
            "Welcome to Tickvane, to learn how to use it, press the \"Next Tip\" button, otherwise press the "
            "\"Close\" button." },
        { "Virtual money",
            hundredThousand ? "To start with you are given $100,000 in virtual money to practic trading with."
                            : "To start with you are given some virtual money to practic trading with." },
        { "Stock Chart",
            "You are shown a stock chart from the past.  Based on this chart you will make your decisions to "
            "buy, sell or move forward in time." },
        { "Current Day",
            "Your trading is always done based on the rightmost date shown on the chart.  The actual day "
            "this "
            "represents and the trade information for that day are shown here.",
            TipTarget::Header },
        { "Moving forward",
            "To move forward in time by one day, press the \"Next\" button.  To move forward quickly, just "
            "hold "
            "it down. Note that you can also use the \"space\" key to do this.",
            TipTarget::NextButton },
        { "Buying/selling stock",
            shorting ? "To buy or sell the stock at the close on the current day, press this button."
                     : "To buy or sell the stock at the close on the current day, press these buttons.",
            TipTarget::FirstTradeButton },
        { "Indicators",
            "You can set up indicators like moving averages, MACD, RSI, DMI and Stochastics to help you with "
            "your analysis." },
        { "Score",
            "As you trade you must race to beat the return of a simple buy and hold strategy.  When you are "
            "done "
            "trading you can compare your score against other people who have traded the same stock." },
        { "Time to start!!", "To get started press the \"Next\", \"Buy\" or \"Short\" buttons.",
            TipTarget::NextButton },
    };
}

} // namespace tickvane
