#include "core/method/mac_attack.h"

#include <algorithm>

namespace tickvane {

namespace {

int HalfYear(const BarTime& when)
{
    return when.year * 2 + (when.month > 6 ? 1 : 0);
}

} // namespace

void FindMacAttackLines(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<AttackLine>& out)
{
    out.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    bool started = false;
    int32_t barsIn = 0; // bars of the half-year so far
    float low = 0;
    float high = 0;
    int32_t pendingBar = -1;
    float pendingPrice = 0;
    int32_t quiet = 0;
    size_t firstOpen = 0; // lines before this one are ended
    for (int32_t i = 1; i <= last; ++i) {
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        if (HalfYear(calendar[i]) != HalfYear(calendar[i - 1])) {
            for (; firstOpen < out.size(); ++firstOpen)
                out[firstOpen].lastIndex = i - 1;
            started = true;
            barsIn = 1;
            low = bar.low;
            high = bar.high;
            pendingBar = -1;
            quiet = 0;
            continue;
        }
        if (!started)
            continue;
        if (++barsIn <= 10) {
            low = std::min(low, bar.low);
            high = std::max(high, bar.high);
            continue;
        }
        if (bar.low < low) {
            low = bar.low;
            pendingBar = i;
            pendingPrice = bar.low;
            quiet = 0;
        } else if (bar.high > high) {
            high = bar.high;
            pendingBar = i;
            pendingPrice = bar.high;
            quiet = 0;
        } else if (++quiet == 10 && pendingBar >= 0) {
            out.push_back({ pendingBar, -1, pendingPrice });
            pendingBar = -1;
        }
    }
    for (; firstOpen < out.size(); ++firstOpen)
        out[firstOpen].lastIndex = last;
}

} // namespace tickvane
