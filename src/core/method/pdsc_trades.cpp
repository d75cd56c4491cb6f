/*
 * Finds the PDSC trades of the day records, either all at once or incrementally. UpdatePdscTrades
 * drops the trades of records not yet settled and scans those records again through AddTradesOf.
 * AddTradesOf looks only at bars whose minute of day is the session start plus 8. The caller keeps
 * `settledDays` between calls.
 */
#include "core/method/pdsc_trades.h"

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

void AddTradesOf(const SorvikDay& day, const std::vector<PriceBar>& bars, const BarCalendar& calendar,
    int moment, double tick, std::vector<PdscTrade>& out)
{
    if (day.pdsc <= 0)
        return;
    // The `i >= 0` test stops at once for a record whose first bar is -1.
    for (int32_t i = day.firstIndex; i >= 0 && i <= day.lastIndex; ++i) {
        if (calendar[i].MinuteOfDay() != moment)
            continue;
        const double close = bars[static_cast<size_t>(i)].close;
        // With tick 0.25 and PDSC 4000, a close of 4005 lies 5 away (more than 4), so it trades
        // toward 4003. A close of 4003.5 lies 3.5 away and does not trade.
        if (std::fabs(day.pdsc - close) <= 16 * tick)
            continue;
        const double target = close > day.pdsc ? day.pdsc + 12 * tick : day.pdsc - 12 * tick;
        out.push_back({ i, static_cast<float>(close), static_cast<float>(target) });
    }
}

} // namespace

void FindPdscTrades(const std::vector<SorvikDay>& days, const std::vector<PriceBar>& bars,
    const BarCalendar& calendar, const SessionWindow& window, float tickSize, std::vector<PdscTrade>& out)
{
    size_t settled = 0;
    UpdatePdscTrades(days, bars, calendar, window, tickSize, settled, out);
}

void UpdatePdscTrades(const std::vector<SorvikDay>& days, const std::vector<PriceBar>& bars,
    const BarCalendar& calendar, const SessionWindow& window, float tickSize, size_t& settledDays,
    std::vector<PdscTrade>& out)
{
    settledDays = std::min(settledDays, days.size());
    if (settledDays == 0) {
        out.clear();
    } else if (settledDays < days.size()) {
        const int32_t from = days[settledDays].firstIndex;
        // Trades are appended in bar order, so popping from the back removes exactly those at or
        // after the first unsettled record's first bar.
        while (!out.empty() && out.back().bar >= from)
            out.pop_back();
    }
    const int moment = window.StartMinuteOfDay() + 8;
    for (size_t r = settledDays; r < days.size(); ++r)
        AddTradesOf(days[r], bars, calendar, moment, tickSize, out);
    // The last record may still grow, so it is left unsettled for the next call.
    settledDays = days.empty() ? 0 : days.size() - 1;
}

} // namespace tickvane
