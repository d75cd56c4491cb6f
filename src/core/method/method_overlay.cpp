/*
 * Keeps the method overlay's results up to date bar by bar. Recompute compares the series and
 * inputs with the stored Basis to choose between resuming and starting again. It then copies the
 * bars, as the user sees them, into shownBars and shownTicks and walks the complete new bars. Next
 * it marks each walk's resume point together with its output list's length, walks the current bar
 * alone and runs the intraday or daily finishing steps. Rewind later cuts each list back to its
 * marked length. The Active flags decide which walks Walk, Rewind and the finishing steps touch.
 */
#include "core/method/method_overlay.h"

#include "core/chart/revealed_bar.h"
#include "core/data/price_series.h"
#include "core/method/session_window.h"
#include "core/method/sorvik_settings.h"
#include "core/method/trend_flags.h"
#include "core/trading/account_queries.h"

#include <algorithm>
#include <initializer_list>

namespace tickvane {

namespace {

using F = SorvikSettings::Field;

// True when at least one listed field is on; an empty list gives false.
bool AnyOn(const SorvikSettings& settings, std::initializer_list<F> fields)
{
    return std::any_of(fields.begin(), fields.end(), [&](F field) { return settings.On(field); });
}

constexpr std::initializer_list<F> IntradaySwitches
    = { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD, F::VeruziIntra, F::Wall, F::Zone,
          F::PowerPlay, F::UltraStability, F::DeriZ, F::Rovaruda };
constexpr std::initializer_list<F> DailySwitches
    = { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade, F::MacAttack };

} // namespace

bool AnyIntradaySwitch(const SorvikSettings& settings)
{
    return AnyOn(settings, IntradaySwitches);
}

bool AnyDailySwitch(const SorvikSettings& settings)
{
    return AnyOn(settings, DailySwitches);
}

MethodOverlay::MethodOverlay(SoundPlayer* player)
    : sounds(player)
{
}

// Dropping basis makes the next Recompute start again from bar 0.
void MethodOverlay::Reset()
{
    results = MethodResults {};
    sounds.Reset();
    calendar.Clear();
    tickCalendar.Clear();
    basis.reset();
}

namespace {

// The current bar counts as partly shown when the series has a revealed open or a mid-day price;
// zero in both means the whole bar.
bool ShownInPart(const PriceSeries& series)
{
    return series.revealedOpen != 0 || series.midDayPrice != 0;
}

} // namespace

void MethodOverlay::Recompute(const PriceSeries& series, const MethodInputs& inputs)
{
    const SorvikSettings& settings = series.methodSettings;
    // Intraday work needs times of day and an intraday switch, and daily work needs daily data and
    // a daily switch. Anything else clears the results and the basis, so the next enabled call
    // starts from bar 0.
    const bool intraday = series.hasTime && AnyIntradaySwitch(settings);
    if (series.bars.empty() || (!intraday && (series.hasTime || !AnyDailySwitch(settings)))) {
        results = MethodResults {};
        basis.reset();
        return;
    }
    // The bars are not empty here, so this range is valid.
    const int32_t current
        = std::clamp<int32_t>(series.current, 0, static_cast<int32_t>(series.bars.size()) - 1);
    if (StillHolds(series, inputs, current))
        Rewind();
    else
        StartAgain(series, inputs);

    // Bars before the mark are walked already; the bar that was current is walked again, since it
    // may have been shown only in part.
    const int32_t from = basis->walked;
    // After StartAgain, from is 0 and the whole calendar up to the current bar is brought up to
    // date.
    calendar.Update(series.bars, current + 1, from);
    ShowBars(series, current);
    if (active.tickIndex)
        ShowTicks(series, current);
    // Walks only the complete bars not yet walked: with walked 5 and current 8, bars 5, 6 and 7.
    // With current equal to walked, this walks nothing.
    Walk(from, current - 1, current);
    basis->walked = current;
    // StillHolds compares this copy with the series next time, to catch a changed bar.
    if (current > 0)
        basis->lastWalked = series.bars[static_cast<size_t>(current) - 1];
    basis->ticksWalked = active.tickIndex ? pairingWalk.Count() : 0;
    if (basis->ticksWalked > 0)
        basis->lastTickWalked = series.bars2[static_cast<size_t>(basis->ticksWalked) - 1];
    // The mark falls after the complete bars and before the current one, so the next Rewind drops
    // only what the current bar added.
    Mark();
    // The current bar, perhaps shown in part, is walked last; the next Rewind undoes it.
    Walk(current, current, current);
    if (active.intraday)
        FinishIntraday(series, inputs, current);
    else
        FinishDaily(current);
}

bool MethodOverlay::StillHolds(const PriceSeries& series, const MethodInputs& inputs, int32_t current) const
{
    if (!basis)
        return false;
    const Basis& b = *basis;
    // Any change in the series object, its storages, first bar, tick symbol, data kind, futures
    // flag, tick size, method settings or inputs means the held walks no longer describe these
    // bars.
    if (b.series != &series || b.storage != series.bars.data() || b.tickStorage != series.bars2.data()
        || b.firstBar != series.bars.front() || b.symbol2 != series.symbol2 || b.hasTime != series.hasTime
        || b.isFutures != series.isFutures || b.tickSize != series.tickSize
        || b.settings.values != series.methodSettings.values || b.skipAfterHours != inputs.skipAfterHours
        || !(b.rovaruda == inputs.rovaruda))
        return false;
    // After a step back the walks hold bars that lie in the future now.
    if (current < b.walked)
        return false;
    // Only the last walked bar is compared; earlier bars are taken as unchanged.
    if (b.walked > 0 && series.bars[static_cast<size_t>(b.walked) - 1] != b.lastWalked)
        return false;
    // With no tick bars walked this holds; otherwise the tick bars must still reach that far, and
    // the last walked one must match.
    return b.ticksWalked == 0
        || (series.bars2.size() >= static_cast<size_t>(b.ticksWalked)
            && series.bars2[static_cast<size_t>(b.ticksWalked) - 1] == b.lastTickWalked);
}

void MethodOverlay::StartAgain(const PriceSeries& series, const MethodInputs& inputs)
{
    const SorvikSettings& s = series.methodSettings;
    // The new basis has nothing walked, so Recompute walks from bar 0.
    basis = Basis { &series, series.bars.data(), series.bars2.data(), series.bars.front(), series.symbol2,
        series.hasTime, series.isFutures, series.tickSize, s, inputs.skipAfterHours, inputs.rovaruda, 0, {},
        0, {} };
    window = SessionWindow::From(s);

    active = Active {};
    active.intraday = series.hasTime;
    if (active.intraday) {
        // The tick-index walks need the tick index symbol and some tick bars.
        const bool tickIndex = series.symbol2 == TickIndexSymbol && !series.bars2.empty();
        active.deriZ = tickIndex && s.On(F::DeriZ);
        // DeriZ wins: with both switches on, only DeriZ runs.
        active.rovaruda = tickIndex && s.On(F::Rovaruda) && !s.On(F::DeriZ);
        active.tickIndex = active.deriZ || active.rovaruda;
        active.showDays
            = AnyOn(s, { F::Chicago, F::WMD, F::Opening, F::ORC, F::Zone, F::EDS }) || inputs.skipAfterHours;
        // The R3 bands and the tick-index signals are built on the same sessions, shown or not.
        active.days = active.showDays || s.On(F::R3) || active.rovaruda;
        active.weeks = s.On(F::WP20);
        active.walls = s.On(F::Wall);
        active.powerPlay = s.On(F::PowerPlay);
        active.veruziIntra = s.On(F::VeruziIntra);
        active.stability = s.On(F::UltraStability);
    } else {
        active.position = s.On(F::Position);
        active.dailyR3 = s.On(F::DailyR3);
        active.months = s.On(F::MP20);
        active.quarters = s.On(F::YP20);
        active.halfYears = s.On(F::YOR);
        active.veruzi = s.On(F::Veruzi);
        active.switchBlade = s.On(F::SwitchBlade);
        active.macAttack = s.On(F::MacAttack);
    }

    results = MethodResults {};
    dayList = DayRecordList {};
    dayWalk.reset();
    // The day walk exists only when sessions are needed, and the other methods test whether it is
    // present instead of a flag.
    if (active.days)
        dayWalk.emplace(window, s[F::AttkRate]);
    for (PivotPeriodWalk* walk : { &weekWalk, &monthWalk, &quarterWalk })
        walk->Restart();
    wallWalk.Restart();
    powerPlayWalk.Restart();
    positionWalk.Restart();
    veruziWalk.Restart();
    stabilityWalk.Restart();
    pairingWalk.Restart();
    exitWalk.Restart();
    r3Walk.Restart();
    halfYearWalk.Restart();
    macAttackWalk.Restart();
    switchBladeWalk.Restart();
    // State outside the walks is cleared too, since every list is rebuilt from bar 0.
    pairing = TickIndexPairing {};
    deriZAverages = DeriZAverages {};
    deriZExits.clear();
    rovaruda = RovarudaResult {};
    rovarudaAverages = RovarudaAverages {};
    rovarudaWalk.Restart();
    rovarudaSettledTicks = 0;
    shownBars.clear();
    shownTicks.clear();
    pdscSettledDays = 0;
    dirUzavSettledBefore = 0;
    deriZSettledTicks = 0;
}

void MethodOverlay::Rewind()
{
    // Each active walk returns the output length recorded at Mark and restores its state, and
    // CutBack shortens the list to that length. The pre-close flag is cleared before the current
    // bar is walked again.
    if (dayWalk) {
        CutBack(dayList.days, dayWalk->Rewind());
        dayList.preCloseNow = false;
    }
    if (active.weeks)
        CutBack(results.weeks.periods, weekWalk.Rewind());
    if (active.walls)
        CutBack(results.walls, wallWalk.Rewind());
    if (active.powerPlay)
        CutBack(results.powerPlay, powerPlayWalk.Rewind());
    // One walk serves both Veruzi switches, because only one data kind's flags are set.
    if (active.veruziIntra || active.veruzi)
        CutBack(results.veruziMarks, veruziWalk.Rewind());
    if (active.stability)
        CutBack(results.stabilityPoints, stabilityWalk.Rewind());
    // The pairing is restored in place rather than cut back.
    if (active.tickIndex)
        pairingWalk.Rewind(pairing);
    if (active.deriZ)
        CutBack(deriZExits, exitWalk.Rewind());
    if (active.position)
        CutBack(results.position, positionWalk.Rewind());
    if (active.dailyR3)
        CutBack(results.r3Bands, r3Walk.Rewind());
    if (active.months)
        CutBack(results.months.periods, monthWalk.Rewind());
    if (active.quarters)
        CutBack(results.quarters.periods, quarterWalk.Rewind());
    if (active.halfYears)
        CutBack(results.halfYearRanges, halfYearWalk.Rewind());
    if (active.switchBlade)
        CutBack(results.switchBladeMarks, switchBladeWalk.Rewind());
    if (active.macAttack)
        CutBack(results.attackLines, macAttackWalk.Rewind());
}

void MethodOverlay::Mark()
{
    // Every walk is marked whether it is active or not, while Rewind only restores the active
    // ones.
    if (dayWalk)
        dayWalk->Mark(dayList.days.size());
    weekWalk.Mark(results.weeks.periods.size());
    wallWalk.Mark(results.walls.size());
    powerPlayWalk.Mark(results.powerPlay.size());
    veruziWalk.Mark(results.veruziMarks.size());
    stabilityWalk.Mark(results.stabilityPoints.size());
    pairingWalk.Mark(pairing);
    exitWalk.Mark(deriZExits.size());
    positionWalk.Mark(results.position.size());
    r3Walk.Mark(results.r3Bands.size());
    monthWalk.Mark(results.months.periods.size());
    quarterWalk.Mark(results.quarters.periods.size());
    halfYearWalk.Mark(results.halfYearRanges.size());
    switchBladeWalk.Mark(results.switchBladeMarks.size());
    macAttackWalk.Mark(results.attackLines.size());
}

void MethodOverlay::ShowBars(const PriceSeries& series, int32_t current)
{
    // Bars before the mark are in place already. The current bar is shown only in part while
    // trading at its open or paused at a mid-day price: the method sees no more of it than the
    // user does.
    const auto from = static_cast<size_t>(basis->walked);
    // The list is resized to current+1, and only bars from the mark to current−1 are copied;
    // earlier bars are already in place.
    shownBars.resize(static_cast<size_t>(current) + 1);
    std::copy(series.bars.begin() + static_cast<std::ptrdiff_t>(from), series.bars.begin() + current,
        shownBars.begin() + static_cast<std::ptrdiff_t>(from));
    // The last slot is the current bar, either whole or as revealed so far.
    shownBars.back() = ShownInPart(series) ? RevealedBar(series) : series.bars[static_cast<size_t>(current)];
}

void MethodOverlay::ShowTicks(const PriceSeries& series, int32_t current)
{
    // Tick bars are counted up to the current bar's time, starting from those already walked.
    const DateValue now = series.bars[static_cast<size_t>(current)].time;
    const int32_t from = basis->ticksWalked;
    const int32_t count = TickBarsUpTo(series.bars2, now, from);
    shownTicks.resize(static_cast<size_t>(count));
    std::copy(series.bars2.begin() + from, series.bars2.begin() + count, shownTicks.begin() + from);
    // Of the tick index's bar at the current moment only its open is known as well.
    if (ShownInPart(series))
        for (auto tick = shownTicks.rbegin(); tick != shownTicks.rend() && tick->time == now; ++tick)
            tick->high = tick->low = tick->close = tick->open;
    tickCalendar.Update(series.bars2, count, from);
}

void MethodOverlay::Walk(int32_t from, int32_t to, int32_t current)
{
    const std::vector<PriceBar>& bars = shownBars;
    for (int32_t i = from; i <= to; ++i) {
        // Active holds flags of only one data kind, so only the intraday group or only the daily
        // group runs.
        if (dayWalk)
            dayWalk->Add(bars, calendar, i, current, dayList);
        if (active.weeks)
            weekWalk.Add(bars, calendar, i, PeriodKind::Week, results.weeks.periods);
        if (active.walls)
            wallWalk.Add(bars, calendar, i, window, results.walls);
        if (active.powerPlay)
            powerPlayWalk.Add(bars, i, results.powerPlay);
        if (active.veruziIntra)
            veruziWalk.AddIntraday(bars, calendar, i, window, results.veruziMarks);
        if (active.stability)
            stabilityWalk.Add(bars, calendar, i, window, results.stabilityPoints);
        if (active.tickIndex)
            pairingWalk.Add(bars, i, shownTicks, tickCalendar, pairing);
        if (active.deriZ)
            AddDeriZExits(shownTicks, pairing, i, deriZExits);

        if (active.position)
            positionWalk.Add(bars, i, results.position);
        // DailyR3 pairs each bar with the one before it, so bar 0 is skipped.
        if (active.dailyR3 && i >= 1) {
            const auto b = static_cast<size_t>(i);
            r3Walk.Add(DailyRecord(bars[b - 1], i - 1), DailyRecord(bars[b], i), b, results.r3Bands);
        }
        if (active.months)
            monthWalk.Add(bars, calendar, i, PeriodKind::Month, results.months.periods);
        if (active.quarters)
            quarterWalk.Add(bars, calendar, i, PeriodKind::Quarter, results.quarters.periods);
        if (active.halfYears)
            halfYearWalk.Add(bars, calendar, i, results.halfYearRanges);
        if (active.veruzi)
            veruziWalk.AddDaily(bars, calendar, i, results.veruziMarks);
        if (active.switchBlade)
            AddSwitchBladeMark(bars, i, results.switchBladeMarks);
        if (active.macAttack)
            macAttackWalk.Add(bars, calendar, i, results.attackLines);
    }
}

void MethodOverlay::FinishIntraday(const PriceSeries& series, const MethodInputs& inputs, int32_t current)
{
    const SorvikSettings& s = series.methodSettings;
    const std::vector<PriceBar>& bars = shownBars;
    if (dayWalk)
        dayWalk->Finish(dayList);
    if (active.showDays) {
        // The days are copied because dayList keeps growing across recomputations.
        results.days = dayList.days;
        results.preCloseNotice = dayList.preCloseNow;
        if (s.On(F::WMD))
            ApplyGapSetups(results.days);
        if (s.On(F::Chicago) && series.isFutures)
            UpdatePdscTrades(
                results.days, bars, calendar, window, series.tickSize, pdscSettledDays, results.pdscTrades);
        if (s.On(F::EDS))
            FindEdsFlags(results.days, results.edsFlags);
    }
    // R3 bands are rebuilt from every session each time, not resumed: each day's session range,
    // close and bar span becomes one period.
    if (s.On(F::R3)) {
        sessions.clear();
        for (const SorvikDay& day : dayList.days)
            sessions.push_back(
                { day.sessionLow, day.sessionHigh, day.sessionClose, day.firstIndex, day.lastIndex });
        BuildR3Bands(sessions, results.r3Bands);
    }
    if (active.weeks)
        weekWalk.Finish(results.weeks.periods, results.weeks);
    if (active.powerPlay)
        TrendFlagWalk::Finish(current, results.powerPlay);

    if (active.deriZ) {
        // Only the averages from the settled tick count onward are worked out again.
        deriZAverages.Update(shownTicks, pairing.count, deriZSettledTicks);
        // The tick bars before the mark were complete: their averages stand from now on.
        deriZSettledTicks = basis->ticksWalked;
        FindDeriZZones(bars, calendar, current, shownTicks, pairing, deriZAverages, inputs.firstVisibleBar,
            results.zones, deriZEntries);
        // Entries are found afresh each time, while exits build up through the walk; the marks
        // list holds entries first, then exits.
        results.deriZMarks = deriZEntries;
        results.deriZMarks.insert(results.deriZMarks.end(), deriZExits.begin(), deriZExits.end());
        // Sounds are announced for the current bar, knowing whether a position is open.
        sounds.AnnounceDeriZ(results.deriZMarks, current, HasOpenPosition(series));
        if (active.stability) {
            UpdateDirUzavPairs(results.stabilityPoints, bars, shownTicks, pairing, basis->walked,
                dirUzavSettledBefore, results.dirUzavPairs);
            sounds.AnnounceDirUzav(results.dirUzavPairs, current);
        }
    } else if (active.rovaruda) {
        // Rovaruda settles its tick averages the same way as DeriZ does.
        rovarudaAverages.Update(shownTicks, pairing.count, rovarudaSettledTicks);
        rovarudaSettledTicks = basis->ticksWalked;
        rovarudaWalk.Update(
            { bars, calendar, shownTicks, pairing, dayList.days, inputs.rovaruda, rovarudaAverages }, current,
            basis->ticksWalked, rovaruda);
        results.zones = rovaruda.zones;
        results.rovarudaMarks = rovaruda.marks;
        results.barColours = rovaruda.barColours;
    }
}

void MethodOverlay::FinishDaily(int32_t current)
{
    // The daily finishing steps close the lists that are still open at the current bar.
    if (active.position)
        TrendFlagWalk::Finish(current, results.position);
    if (active.months)
        monthWalk.Finish(results.months.periods, results.months);
    if (active.quarters)
        quarterWalk.Finish(results.quarters.periods, results.quarters);
    if (active.halfYears)
        halfYearWalk.Finish(results.halfYearRanges);
    if (active.macAttack)
        macAttackWalk.Finish(current, results.attackLines);
}

} // namespace tickvane
