#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"
#include "core/method/session_window.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// A marked bar. Veruzi types: 0 long (intraday "KL Alert"), 1 short ("KS Alert"), 2 "KL Confirmed",
// 3 "KS Confirmed"; daily Veruzi marks use 0 and 1 only. SwitchBlade: 1 short (a gap up that
// failed), 0 long.
struct SignalMark {
    int32_t bar = -1;
    int32_t type = 0;
    bool operator==(const SignalMark&) const = default;
};

enum VeruziType : int32_t { KlAlert = 0, KsAlert = 1, KlConfirmed = 2, KsConfirmed = 3 };

// The label an intraday Veruzi mark carries; empty for an unknown type.
const char* VeruziLabel(int32_t type);

// Opening alerts and their confirmations of each session against the previous week's range
// (weeks from Monday). Sessions are the runs of bars inside the window on one calendar day.
void FindVeruziIntraMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, std::vector<SignalMark>& out);

// Daily bars that open in the outer 15 % of the previous week's range and of their own range and
// then cross the previous week's 15 % line. Appends to `out`.
void FindVeruziMarks(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    std::vector<SignalMark>& out);

// Daily gaps beyond the previous bar's range that come back more than 15 % into it.
void FindSwitchBladeMarks(const std::vector<PriceBar>& bars, int32_t current, std::vector<SignalMark>& out);

// The previous week's range (weeks from Monday) while bars are fed in order.
class WeekRange {
public:
    void Add(const BarTime* previous, const BarTime& when, const PriceBar& bar);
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

struct VeruziWalkState {
    WeekRange week;
    bool open = false;
    int32_t sessionDay = 0;
    double sessionOpen = 0;
    float sessionHigh = 0;
    float sessionLow = 0;
    bool confirmed = false;
};

// The walks behind the three finders, one bar at a time.
class VeruziWalk : public Resumable<VeruziWalkState> {
public:
    void AddIntraday(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
        const SessionWindow& window, std::vector<SignalMark>& out);
    void AddDaily(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i,
        std::vector<SignalMark>& out);
};
void AddSwitchBladeMark(const std::vector<PriceBar>& bars, int32_t i, std::vector<SignalMark>& out);

} // namespace tickvane
