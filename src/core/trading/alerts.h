#pragma once

#include "core/data/price_series.h"
#include "core/trading/trend_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tickvane {

class SettingsStore;
class UiHost;

inline constexpr const char* OpeningAlertTitle = "Opening Bell Alert";
inline constexpr const char* MidDayAlertTitle = "Mid-Day Alert";
inline constexpr const char* IntradayAlertsRefused
    = "Tickvane does not currently support alerts when trading intra-day data.";

// The alert rules' switches, by their setting names.
struct AlertSettings {
    int32_t trendLine = 0;
    int32_t average = 0;
    int32_t posToNeg = 0;
    int32_t negToPos = 0;
    int32_t movePercent = 0; // whole per cent; 0 off
    int32_t stopLoss = 0; // whole per cent; 0 off
    int32_t trailing = 0;

    static AlertSettings From(const SettingsStore& settings);
};

// One moving average as the indicators hold it: its counted entries (at least the last two when
// there are two; the last belongs to the bar before the current one) and its period in bars.
struct MovingAverageList {
    std::span<const float> counted;
    int32_t period = 0;
};
using MovingAverages = std::array<MovingAverageList, 3>;

// The messages of the two alert slots. Their prices are the series' `revealedOpen` (opening)
// and `midDayPrice` (mid-day): a slot is taken while its price is not 0.
struct AlertSlot {
    std::string line1;
    std::string line2;
};

struct AlertSlots {
    AlertSlot opening;
    AlertSlot midDay;
};

// The Alerts command's gate: alerts exist for daily data only, so with intraday data it shows the
// "Error" box and returns false.
bool AlertsDialogAllowed(const PriceSeries& series, UiHost& ui);

// What the chart's bubble shows: the opening slot while it holds a message, else the mid-day
// slot while its price is set.
struct ShownAlert {
    std::string title;
    std::string text;
    float price = 0;
};
std::optional<ShownAlert> CurrentAlert(const PriceSeries& series, const AlertSlots& alertSlots);

// Checks the current bar against the alert rules after a step onto it and stops the day at the
// first alert of each kind: an opening alert reveals only the bar's open, a mid-day alert the bar
// up to the alert's price. First empties the slots (the opening slot only when it holds a
// message, so an open revealed by trading twice per bar stays and keeps opening alerts out).
// Daily data only. Rules in priority order: trend lines, stop loss (which trails the price and
// sets `stopHit` after its alert), moving averages MA1–MA3, the entry price, percentage moves.
void EvaluateAlerts(PriceSeries& series, AlertSlots& alertSlots, const AlertSettings& settings,
    const MovingAverages& averages, std::span<const TrendLine> lines);

} // namespace tickvane
