#include "core/method/signal_marks.h"

#include <algorithm>

namespace tickvane {

namespace {

// The previous week's range while bars are fed in order.
class WeekRange {
public:
    void Add(const BarTime* previous, const BarTime& when, const PriceBar& bar)
    {
        if (previous && StartsNewWeek(*previous, when, WeekStart::Monday)) {
            lastLow = low;
            lastHigh = high;
            haveLast = true;
            started = false;
        }
        if (!started || bar.low < low)
            low = bar.low;
        if (!started || bar.high > high)
            high = bar.high;
        started = true;
    }

    bool HaveLastWeek() const { return haveLast; }
    // WL + 0.15·R and WH − 0.15·R.
    double LowLine() const { return lastLow + (static_cast<double>(lastHigh) - lastLow) * 0.15; }
    double HighLine() const { return lastHigh - (static_cast<double>(lastHigh) - lastLow) * 0.15; }

private:
    float low = 0;
    float high = 0;
    float lastLow = 0;
    float lastHigh = 0;
    bool started = false;
    bool haveLast = false;
};

int32_t LastBar(const std::vector<PriceBar>& bars, int32_t current)
{
    return std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
}

} // namespace

const char* VeruziLabel(int32_t type)
{
    switch (type) {
    case KlAlert:
        return "KL Alert";
    case KsAlert:
        return "KS Alert";
    case KlConfirmed:
        return "KL Confirmed";
    case KsConfirmed:
        return "KS Confirmed";
    }
    return "";
}

void FindVeruziIntraMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<SignalMark>& out)
{
    const int32_t last = LastBar(bars, current);
    const int preClose = window.PreCloseMinuteOfDay();
    WeekRange week;
    bool open = false;
    int32_t sessionDay = 0;
    double sessionOpen = 0;
    float sessionHigh = 0;
    float sessionLow = 0;
    bool confirmed = false;
    for (int32_t i = 0; i <= last; ++i) {
        const BarTime& when = calendar[i];
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        week.Add(i > 0 ? &calendar[i - 1] : nullptr, when, bar);
        if (!window.Contains(when)) {
            open = false;
            continue;
        }
        if (!open || when.localDay != sessionDay) {
            open = true;
            sessionDay = when.localDay;
            sessionOpen = bar.open;
            sessionHigh = bar.high;
            sessionLow = bar.low;
            confirmed = false;
            if (week.HaveLastWeek()) {
                if (bar.high <= week.LowLine())
                    out.push_back({ i, KlAlert });
                if (bar.low >= week.HighLine())
                    out.push_back({ i, KsAlert });
            }
        } else {
            sessionHigh = std::max(sessionHigh, bar.high);
            sessionLow = std::min(sessionLow, bar.low);
        }
        if (confirmed || when.MinuteOfDay() <= preClose)
            continue;
        confirmed = true;
        if (!week.HaveLastWeek())
            continue;
        const double r = 0.15 * (static_cast<double>(sessionHigh) - sessionLow);
        if (sessionOpen <= week.LowLine() && sessionOpen <= sessionLow + r && sessionLow + r < sessionHigh)
            out.push_back({ i, KlConfirmed });
        if (sessionOpen >= week.HighLine() && sessionOpen >= sessionHigh - r && sessionHigh - r > sessionLow)
            out.push_back({ i, KsConfirmed });
    }
}

void FindVeruziMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<SignalMark>& out)
{
    const int32_t last = LastBar(bars, current);
    WeekRange week;
    for (int32_t i = 0; i <= last; ++i) {
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        week.Add(i > 0 ? &calendar[i - 1] : nullptr, calendar[i], bar);
        if (!week.HaveLastWeek())
            continue;
        const double open = bar.open;
        const double range = static_cast<double>(bar.high) - bar.low;
        if (open <= week.LowLine() && open <= bar.low + 0.15 * range && bar.high > week.LowLine())
            out.push_back({ i, KlAlert });
        if (open >= week.HighLine() && open >= bar.high - 0.15 * range && bar.low < week.HighLine())
            out.push_back({ i, KsAlert });
    }
}

void FindSwitchBladeMarks(const std::vector<PriceBar>& bars, int32_t current, std::vector<SignalMark>& out)
{
    out.clear();
    const int32_t last = LastBar(bars, current);
    for (int32_t i = 1; i <= last; ++i) {
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        const PriceBar& before = bars[static_cast<size_t>(i - 1)];
        const double range = static_cast<double>(before.high) - before.low;
        if (bar.open > before.high && bar.low < before.high - 0.15 * range)
            out.push_back({ i, 1 });
        else if (bar.open < before.low && bar.high > before.low + 0.15 * range)
            out.push_back({ i, 0 });
    }
}

} // namespace tickvane
