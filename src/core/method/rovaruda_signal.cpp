/*
 * Computes the Rovaruda signal from a tick index paired with instrument bars. RovarudaAverages
 * keeps the tick bars' highs and lows and their smoothed middle, recomputing them only from the
 * first tick bar not yet settled. RovarudaWalk visits tick bars in order and places each against
 * its day's ten-minute range, ORBL to ORBH, to open and close zones, colour bars and add letter
 * marks. Update restores a saved mark so that only the running session and unsettled tick bars are
 * walked again. FindRovaruda runs both from scratch.
 */
#include "core/method/rovaruda_signal.h"

#include "core/chart/averages.h"

#include <algorithm>

namespace tickvane {

namespace {

constexpr MarkColour Red { 255, 0, 0 };
constexpr MarkColour Blue { 0, 0, 255 };
constexpr MarkColour Green { 0, 128, 0 };
constexpr MarkColour Black { 0, 0, 0 };
constexpr MarkColour LightBlue { 128, 128, 255 };
constexpr MarkColour Navy { 0, 0, 128 };
// Below the ten-minute range a zone opens while the smoothed value is under 100; above the range
// it opens while the value is over 100.
constexpr double ZoneLine = 100;
constexpr int SmoothPeriod = 20; // α = 2 / 21

} // namespace

void RovarudaAverages::Update(const std::vector<PriceBar>& ticks, int32_t count, int32_t settled)
{
    // `settled` is clamped to the old size, so tick bars past the previous count are always filled
    // in.
    const auto from = static_cast<size_t>(std::clamp(settled, 0, static_cast<int32_t>(highs.size())));
    highs.resize(static_cast<size_t>(count));
    lows.resize(static_cast<size_t>(count));
    for (size_t t = from; t < highs.size(); ++t) {
        highs[t] = ticks[t].high;
        lows[t] = ticks[t].low;
    }
    // The chart's average of the tick index: the middle of the exponential averages of its highs
    // and of its lows. Entries from the first tick bar taken in again on are computed again.
    const auto kept = static_cast<int32_t>(from);
    // Cutting each list's count to the kept tick bars makes MiddleOfHighsAndLows recompute the
    // entries from there.
    for (IndicatorList* list : { &highAverage, &lowAverage, &smooth })
        list->count = std::min(list->count, kept);
    MiddleOfHighsAndLows(highs, lows, SmoothPeriod, highAverage, lowAverage, smooth, Reuse::HeldEntries);
}

void RovarudaWalk::EndZone(int32_t bar, RovarudaResult& out)
{
    if (!state.zoneOpen)
        return;
    // The zone ends on the bar before `bar`, but never before its first bar. For example, a zone
    // opened at 50 and ended at 50 keeps lastIndex 50.
    state.zone.lastIndex = std::max(state.zone.firstIndex, bar - 1);
    out.zones.push_back(state.zone);
    state.zoneOpen = false;
}

void RovarudaWalk::StartZone(int32_t bar, int32_t side)
{
    state.zone = { bar, -1, side };
    state.zoneOpen = true;
}

void RovarudaWalk::Add(const RovarudaInputs& in, int32_t k, RovarudaResult& out)
{
    const int32_t b = in.pairing.barOf[static_cast<size_t>(k)];
    // Tick bars without an instrument bar are skipped entirely.
    if (b < 0)
        return;
    const BarTime& when = in.calendar[b];
    const int32_t r = DayRecordAt(in.days, b, state.hint);
    const bool newDay = b > 0 && in.calendar[b - 1].localDay != when.localDay;
    // Under this test 16:01 counts as after the close, while 16:00 does not.
    const bool afterClose = when.MinuteOfDay() > 16 * 60 && when.minute != 0;
    if (r < 0 || newDay || afterClose)
        EndZone(b, out);
    if (r < 0)
        return;
    state.hint = r;
    // From 9:00 to 9:44 a bar gets no colour and no mark, though the zone may already have been
    // ended above.
    if (when.MinuteOfDay() >= 9 * 60 && when.MinuteOfDay() <= 9 * 60 + 44)
        return;
    // Without a ten-minute range ORBL and ORBH are -1: no high lies below it, and every bar with a
    // positive low lies above it.
    const SorvikDay& day = in.days[static_cast<size_t>(r)];
    const RovarudaParameters& p = in.parameters;
    const auto S = [&](int32_t t) -> double { return in.averages.smooth[t].value; };

    // Clamping `ago` to k keeps S(k − ago) at index 0 or later.
    const int32_t ago = std::clamp(p.minutesAgo, 0, k);
    const double s = S(k);
    const double d1 = s - S(k - 1);
    const double dM = s - S(k - ago);
    const double d2 = s - S(k - 2);
    const double before = S(k - 1) - S(k - 2);
    const PriceBar& bar = in.bars[static_cast<size_t>(b)];
    const PriceBar& tick = in.ticks[static_cast<size_t>(k)];
    // Colour codes 1 to 3 are set here; bars left at -1 have none.
    int8_t& colour = out.barColours[static_cast<size_t>(b)];
    const auto mark = [&](char letter, MarkColour markColour, bool above) {
        out.marks.push_back({ b, letter, markColour, above });
    };
    const double f = p.f;

    // The instrument bar lies wholly below the ten-minute range.
    if (bar.high < day.orbl) {
        if (s < ZoneLine) {
            if (!state.zoneOpen)
                StartZone(b, 0);
        } else {
            EndZone(b, out);
        }
        if (d2 < 0)
            colour = 1;
        else if (d1 > 0)
            colour = 2;
        // While s is at or above −F, the N, X, + and Q marks are tested. Below that, only an F
        // mark is placed.
        if (s >= -f) {
            if (d1 > p.nShort && dM < 0 && state.zoneOpen)
                mark('N', Red, true);
            if (d1 < -p.x && dM > 0)
                mark('X', Blue, false);
            if (d1 > p.plus && dM < 0 && state.zoneOpen)
                mark('+', Red, true);
            if (before > 0 && d1 < 0 && s > p.qShort)
                mark('Q', Red, true);
        } else {
            mark('F', Black, false);
        }
    } else if (bar.low > day.orbh) {
        if (s > ZoneLine) {
            if (!state.zoneOpen)
                StartZone(b, 1);
        } else {
            EndZone(b, out);
        }
        if (d2 > 0)
            colour = 3;
        // This test comes after the colour 3 test, so a falling d1 overrides 3 with 1.
        if (d1 < 0)
            colour = 1;
        if (s <= f) {
            if (d1 < -p.nLong && dM < 0 && state.zoneOpen)
                mark('N', Green, false);
            if (d1 > p.x && dM > 0)
                mark('X', Blue, true);
            if (d1 < -p.plus && dM > 0 && state.zoneOpen)
                mark('+', LightBlue, false);
            if (before < 0 && d1 > 0 && s < -p.qLong)
                mark('Q', Navy, false);
        } else {
            mark('F', Black, true);
        }
    } else {
        // Inside the range, the tick bar is compared with the five tick bars before it. For k 10
        // these are 5 to 9.
        const double mid = (static_cast<double>(day.orbh) + day.orbl) / 2;
        float fiveLow = in.ticks[static_cast<size_t>(k - 1)].low;
        float fiveHigh = in.ticks[static_cast<size_t>(k - 1)].high;
        for (int32_t j = k - 5; j < k - 1; ++j) {
            fiveLow = std::min(fiveLow, in.ticks[static_cast<size_t>(j)].low);
            fiveHigh = std::max(fiveHigh, in.ticks[static_cast<size_t>(j)].high);
        }
        if (bar.high <= mid && bar.low >= day.orbl && tick.low >= fiveLow)
            mark('=', Green, false);
        if (bar.low >= mid && bar.high <= day.orbh && tick.high >= fiveHigh)
            mark('=', Red, true);
        // Every bar inside the range ends the open zone.
        EndZone(b, out);
    }
}

void RovarudaWalk::Update(
    const RovarudaInputs& in, int32_t current, int32_t settledTicks, RovarudaResult& out)
{
    // Back to the mark.
    state = marked;
    CutBack(out.zones, markedZones);
    CutBack(out.marks, markedMarks);
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(in.bars.size()) - 1);
    // Colours from the running session's first bar, as it was at the last call, are cleared, then
    // the list is sized to the current bar.
    for (size_t b = static_cast<size_t>(std::max(markedColours, 0)); b < out.barColours.size(); ++b)
        out.barColours[b] = -1;
    out.barColours.resize(static_cast<size_t>(last + 1), -1);

    // A tick bar whose instrument bar lies before the running session's first bar reads only that
    // bar's session, which no longer changes; once its tick bar is complete, it is walked for good.
    // The running session's ten-minute range may still change, so its bars are walked afresh.
    const int32_t count = in.pairing.count;
    // With no day records, no bar can stop the settled loop.
    const int32_t firstOfDay = in.days.empty() ? last + 1 : in.days.back().firstIndex;
    int32_t k = std::max(state.next, RovarudaFirstTickBar);
    // Only tick bars that are both settled and before the running session are walked for good. The
    // first one of the running session breaks the loop.
    for (; k < std::min(settledTicks, count); ++k) {
        const int32_t b = in.pairing.barOf[static_cast<size_t>(k)];
        if (b >= firstOfDay)
            break;
        Add(in, k, out);
    }
    state.next = k;
    // The mark is saved before the rest is walked, so the next Update resumes here.
    marked = state;
    markedZones = out.zones.size();
    markedMarks = out.marks.size();
    markedColours = firstOfDay;
    for (; k < count; ++k)
        Add(in, k, out);
    // A still-open zone is reported up to the last bar. It is cut away again at the next Update,
    // since markedZones counts no such entry.
    if (state.zoneOpen)
        out.zones.push_back({ state.zone.firstIndex, last, state.zone.side });
}

void RovarudaWalk::Restart()
{
    // Clearing the mark as well makes the next Update walk every tick bar again.
    state = RovarudaWalkState {};
    marked = RovarudaWalkState {};
    markedZones = markedMarks = 0;
    markedColours = 0;
}

void FindRovaruda(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const std::vector<SorvikDay>& days,
    const RovarudaParameters& parameters, RovarudaResult& out)
{
    out = RovarudaResult {};
    RovarudaAverages averages;
    // A settled count of 0 makes the averages compute every tick bar.
    averages.Update(ticks, pairing.count, 0);
    RovarudaWalk walk;
    walk.Update({ bars, calendar, ticks, pairing, days, parameters, averages }, current, 0, out);
}

} // namespace tickvane
