#pragma once

#include "core/data/price_bar.h"
#include "core/method/bar_calendar.h"
#include "core/method/bar_walk.h"
#include "core/method/session_window.h"
#include "core/util/dates.h"

#include <cstdint>
#include <vector>

namespace tickvane {

// A bar where the session's high (or low) had stood for the attack interval without being
// exceeded, with that high (or low).
struct AttackPoint {
    int32_t bar = -1;
    float price = -1;
    bool operator==(const AttackPoint&) const = default;
};

// One regular session of intraday data with the levels the method draws over it. A price or index
// of -1 is a missing value; the names in the comments are the labels the chart writes.
struct SorvikDay {
    DateValue dayStart = -1; // time of the session's first bar
    int32_t firstIndex = -1;
    int32_t orbEndIndex = -1; // first bar after the first ten minutes
    int32_t lastIndex = -1; // last bar so far
    int32_t preCloseIndex = -1; // last bar at or before the pre-close moment
    int32_t orcLowIndex = -1; // bar where the range extension's low ended (-1 while running)
    int32_t orcHighIndex = -1;
    int32_t wmdSide = -1; // gap set-up: 1 long, 0 short, -1 none
    float pdsh = -1, pdsc = -1, pdsl = -1; // PDSH, PDSC, PDSL: previous session's high, close, low
    float orbl = -1, orbh = -1; // ORBL, ORBH: first ten minutes
    float oral = -1, orah = -1; // ORAL, ORAH: the session's first bar
    float orcl = -1, orch = -1; // ORCL, ORCH: the opening range's extension
    float preCloseHigh = -1, preCloseLow = -1, preCloseClose = -1;
    float sessionHigh = -1, sessionClose = -1, sessionLow = -1;
    float onh = -1, onl = -1; // ONH, ONL: bars outside the window since the last session
    float zl = -1, zh = -1; // ZL, ZH: the zone, 15 % inside the previous session's range
    float target = -1, entry = -1, half = -1; // gap set-up T, E and 50 %
    bool preCloseSeen = false;
    std::vector<AttackPoint> attacks;

    bool operator==(const SorvikDay&) const = default;
};

struct DayRecordList {
    std::vector<SorvikDay> days;
    bool preCloseNow = false; // the current bar lies exactly at the pre-close moment
};

// The session records of bars 0 … current, oldest first; the last one is the running session.
// `calendar` must cover those bars. attackMinutes is `Sorvik-AttkRate`.
void BuildDayRecords(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const SessionWindow& window, int32_t attackMinutes, DayRecordList& out);

// What the walk knows about the running session besides its record.
struct DaySessionState {
    bool open = false;
    int32_t day = 0; // local day of the session's bars
    bool seenOutside = false;
    bool seenOrb = false;
    bool orcHighKnown = false;
    bool orcLowKnown = false;
    bool haveHigh = false;
    bool haveLow = false;
    bool highArmed = false;
    bool lowArmed = false;
    int64_t highTime = 0;
    int64_t lowTime = 0;
};

struct DayWalkState {
    SorvikDay day; // the running record
    DaySessionState session;
};

// The walk behind BuildDayRecords, one bar at a time: Add appends the records it closes to
// out.days, Finish the running one.
class DayRecordWalk : public Resumable<DayWalkState> {
public:
    DayRecordWalk(const SessionWindow& window, int32_t attackMinutes);
    void Add(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t i, int32_t current,
        DayRecordList& out);
    void Finish(DayRecordList& out) const;

private:
    void Open(int32_t i, const BarTime& when, const PriceBar& bar);
    void Close(DayRecordList& out);
    void OpeningRange(int32_t i, const BarTime& when, const PriceBar& bar);
    void HighsAndLows(int32_t i, const BarTime& when, const PriceBar& bar);

    SessionWindow window;
    int64_t attackSeconds;
    int preClose;
};

// Fills the gap set-up (wmdSide, target, entry, half) of every record after the first.
void ApplyGapSetups(std::vector<SorvikDay>& days);

// Index of the record whose bars include `bar`, or -1. `hint` (the last answer) speeds up walks
// in bar order.
int32_t DayRecordAt(const std::vector<SorvikDay>& days, int32_t bar, int32_t hint = 0);

} // namespace tickvane
