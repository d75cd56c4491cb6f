#include "core/method/pdsc_trades.h"

#include <cmath>

namespace tickvane {

void FindPdscTrades(const std::vector<SorvikDay>& days, const std::vector<PriceBar>& bars,
    const BarCalendar& calendar, const SessionWindow& window, float tickSize, std::vector<PdscTrade>& out)
{
    out.clear();
    const int moment = window.StartMinuteOfDay() + 8;
    const double tick = tickSize;
    for (const SorvikDay& day : days) {
        if (day.pdsc <= 0)
            continue;
        for (int32_t i = day.firstIndex; i >= 0 && i <= day.lastIndex; ++i) {
            if (calendar[i].MinuteOfDay() != moment)
                continue;
            const double close = bars[static_cast<size_t>(i)].close;
            if (std::fabs(day.pdsc - close) <= 16 * tick)
                continue;
            const double target = close > day.pdsc ? day.pdsc + 12 * tick : day.pdsc - 12 * tick;
            out.push_back({ i, static_cast<float>(close), static_cast<float>(target) });
        }
    }
}

} // namespace tickvane
