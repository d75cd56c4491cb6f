#pragma once

#include <string>
#include <vector>

namespace tickvane {

class SettingsStore;

// What a tip's bubble points at.
enum class TipTarget { None, Header, NextButton, FirstTradeButton };

struct TipPage {
    std::string title;
    std::string text;
    TipTarget target = TipTarget::None;
};

// The nine pages of "Getting Started...", worded for the settings in force (the starting cash and
// whether short selling is on).
std::vector<TipPage> TipPages(const SettingsStore& settings);

} // namespace tickvane
