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

void MethodOverlay::Reset()
{
    results = MethodResults {};
    sounds.Reset();
    calendar.Clear();
    tickCalendar.Clear();
}

void MethodOverlay::Recompute(const PriceSeries& series, const MethodInputs& inputs)
{
    results = MethodResults {};
    if (series.bars.empty())
        return;
    const int32_t current
        = std::clamp<int32_t>(series.current, 0, static_cast<int32_t>(series.bars.size()) - 1);
    const SorvikSettings& settings = series.methodSettings;
    const bool intraday = series.hasTime && AnyIntradaySwitch(settings);
    if (!intraday && (series.hasTime || !AnyDailySwitch(settings)))
        return;
    calendar.Update(series.bars, current + 1);
    const std::vector<PriceBar>& bars = ShownBars(series, current);
    if (intraday)
        RecomputeIntraday(series, bars, inputs, current);
    else
        RecomputeDaily(series, bars, current);
}

const std::vector<PriceBar>& MethodOverlay::ShownBars(const PriceSeries& series, int32_t current)
{
    if (series.revealedOpen == 0 && series.midDayPrice == 0)
        return series.bars;
    // The current bar is shown only in part (to its open, or to a mid-day price): the method sees
    // no more of it than the user does.
    shownBars.assign(series.bars.begin(), series.bars.begin() + current + 1);
    shownBars.back() = RevealedBar(series);
    return shownBars;
}

const std::vector<PriceBar>& MethodOverlay::ShownTicks(
    const PriceSeries& series, int32_t count, DateValue now)
{
    if (series.revealedOpen == 0 && series.midDayPrice == 0)
        return series.bars2;
    // Of the tick index's bar at the current moment only its open is known as well.
    shownTicks.assign(series.bars2.begin(), series.bars2.begin() + count);
    for (auto tick = shownTicks.rbegin(); tick != shownTicks.rend() && tick->time == now; ++tick)
        tick->high = tick->low = tick->close = tick->open;
    return shownTicks;
}

void MethodOverlay::RecomputeIntraday(
    const PriceSeries& series, const std::vector<PriceBar>& bars, const MethodInputs& inputs, int32_t current)
{
    const SorvikSettings& s = series.methodSettings;
    const SessionWindow window = SessionWindow::From(s);

    const bool tickIndex = series.symbol2 == TickIndexSymbol && !series.bars2.empty();
    const bool deriZ = tickIndex && s.On(F::DeriZ);
    const bool rovarudaOn = tickIndex && s.On(F::Rovaruda) && !s.On(F::DeriZ);
    const bool showDays
        = AnyOn(s, { F::Chicago, F::WMD, F::Opening, F::ORC, F::Zone, F::EDS }) || inputs.skipAfterHours;
    // The R3 bands and the tick-index signals are built on the same sessions, shown or not.
    if (showDays || s.On(F::R3) || rovarudaOn)
        BuildDayRecords(bars, calendar, current, window, s[F::AttkRate], dayList);
    else
        dayList = {};

    if (showDays) {
        results.days = dayList.days;
        results.preCloseNotice = dayList.preCloseNow;
        if (s.On(F::WMD))
            ApplyGapSetups(results.days);
        if (s.On(F::Chicago) && series.isFutures)
            FindPdscTrades(results.days, bars, calendar, window, series.tickSize, results.pdscTrades);
        if (s.On(F::EDS))
            FindEdsFlags(results.days, results.edsFlags);
    }
    if (s.On(F::R3)) {
        sessions.clear();
        for (const SorvikDay& day : dayList.days)
            sessions.push_back(
                { day.sessionLow, day.sessionHigh, day.sessionClose, day.firstIndex, day.lastIndex });
        BuildR3Bands(sessions, results.r3Bands);
    }
    if (s.On(F::WP20))
        BuildPivotPeriods(bars, calendar, current, PeriodKind::Week, results.weeks);
    if (s.On(F::Wall))
        FindWalls(bars, calendar, current, window, results.walls);
    if (s.On(F::PowerPlay))
        FindPowerPlayFlags(bars, current, results.powerPlay);
    if (s.On(F::VeruziIntra))
        FindVeruziIntraMarks(bars, calendar, current, window, results.veruziMarks);
    if (s.On(F::UltraStability))
        FindStabilityPoints(bars, calendar, current, window, results.stabilityPoints);

    if (!deriZ && !rovarudaOn)
        return;
    const DateValue now = bars[static_cast<size_t>(current)].time;
    const int32_t count = TickBarsUpTo(series.bars2, now);
    const std::vector<PriceBar>& ticks = ShownTicks(series, count, now);
    tickCalendar.Update(ticks, count);
    PairTickIndex(bars, current, ticks, tickCalendar, pairing);
    if (deriZ) {
        FindDeriZ(bars, calendar, current, ticks, pairing, inputs.firstVisibleBar, results.zones,
            results.deriZMarks);
        sounds.AnnounceDeriZ(results.deriZMarks, current, HasOpenPosition(series));
        if (s.On(F::UltraStability)) {
            FindDirUzavPairs(results.stabilityPoints, bars, ticks, pairing, results.dirUzavPairs);
            sounds.AnnounceDirUzav(results.dirUzavPairs, current);
        }
        return;
    }
    FindRovaruda(bars, calendar, current, ticks, pairing, dayList.days, inputs.rovaruda, rovaruda);
    results.zones = rovaruda.zones;
    results.rovarudaMarks = rovaruda.marks;
    results.barColours = rovaruda.barColours;
}

void MethodOverlay::RecomputeDaily(
    const PriceSeries& series, const std::vector<PriceBar>& bars, int32_t current)
{
    const SorvikSettings& s = series.methodSettings;
    if (s.On(F::Position))
        FindPositionFlags(bars, current, results.position);
    if (s.On(F::DailyR3)) {
        sessions.clear();
        for (int32_t i = 0; i <= current; ++i) {
            const PriceBar& bar = bars[static_cast<size_t>(i)];
            sessions.push_back({ bar.low, bar.high, bar.close, i, i });
        }
        BuildR3Bands(sessions, results.r3Bands);
    }
    if (s.On(F::MP20))
        BuildPivotPeriods(bars, calendar, current, PeriodKind::Month, results.months);
    if (s.On(F::YP20))
        BuildPivotPeriods(bars, calendar, current, PeriodKind::Quarter, results.quarters);
    if (s.On(F::YOR))
        FindHalfYearRanges(bars, calendar, current, results.halfYearRanges);
    if (s.On(F::Veruzi))
        FindVeruziMarks(bars, calendar, current, results.veruziMarks);
    if (s.On(F::SwitchBlade))
        FindSwitchBladeMarks(bars, current, results.switchBladeMarks);
    if (s.On(F::MacAttack))
        FindMacAttackLines(bars, calendar, current, results.attackLines);
}

} // namespace tickvane
