#pragma once

#include "core/method/bar_calendar.h"
#include "core/method/day_records.h"
#include "core/method/deriz.h"
#include "core/method/eds_flags.h"
#include "core/method/half_year_ranges.h"
#include "core/method/mac_attack.h"
#include "core/method/method_sounds.h"
#include "core/method/pdsc_trades.h"
#include "core/method/pivot_periods.h"
#include "core/method/r3_bands.h"
#include "core/method/rovaruda_parameters.h"
#include "core/method/rovaruda_signal.h"
#include "core/method/signal_marks.h"
#include "core/method/sorvik_settings.h"
#include "core/method/tick_index.h"
#include "core/method/trend_flags.h"
#include "core/method/ultra_stability.h"
#include "core/method/walls.h"

#include <optional>
#include <string>
#include <vector>

namespace tickvane {

class PriceSeries;
class SoundPlayer;

// Everything the method computes for the chart, rebuilt from bar 0 to the current bar on every
// recomputation. Lists of switches that are off, or of the other data kind, are empty.
struct MethodResults {
    // Intraday.
    std::vector<SorvikDay> days;
    std::vector<PdscTrade> pdscTrades;
    PivotPeriodList weeks;
    std::vector<Wall> walls;
    std::vector<EdsFlag> edsFlags;
    std::vector<float> powerPlay; // per bar: -1 "L", +1 "S", 0
    std::vector<StabilityPoint> stabilityPoints;
    std::vector<MethodZone> zones; // DeriZ or Rovaruda
    std::vector<DeriZMark> deriZMarks;
    std::vector<LetterMark> rovarudaMarks;
    std::vector<int8_t> barColours; // per bar: 1–3 recolour it, -1 none (Rovaruda)
    std::vector<DirUzavPair> dirUzavPairs;
    bool preCloseNotice = false;
    // Daily.
    std::vector<float> position; // per bar, like powerPlay
    PivotPeriodList months;
    PivotPeriodList quarters;
    std::vector<HalfYearRange> halfYearRanges;
    std::vector<SignalMark> switchBladeMarks;
    std::vector<AttackLine> attackLines;
    // Both kinds.
    std::vector<PivotBand> r3Bands; // `Sorvik-R3` intraday, `Sorvik-DailyR3` daily
    std::vector<SignalMark> veruziMarks; // VeruziIntra intraday, Veruzi daily

    bool operator==(const MethodResults&) const = default;
};

// What a recomputation takes besides the series.
struct MethodInputs {
    bool skipAfterHours = false; // the `SkipAfterHours` setting
    RovarudaParameters rovaruda;
    // The leftmost bar in the chart's view; the tick-index signals start 200 bars before it.
    int32_t firstVisibleBar = 0;
};

// The two lines of the notice shown while the current bar lies at the pre-close moment.
inline constexpr const char* PreCloseNoticeLines[2] = { "Almost at the end", "of today's session." };

// Whether any switch of the intraday (daily) method is on.
bool AnyIntradaySwitch(const SorvikSettings& settings);
bool AnyDailySwitch(const SorvikSettings& settings);

// The method overlay of one chart: its results and what it remembers between recomputations (the
// calendar of the bars seen, the walks over them and the sounds already played). UI thread, under
// the chart's recomputation lock.
//
// Every list is the one a computation from bar 0 gives, but after a step the overlay goes on from
// where the previous recomputation left off, as the chart's indicators do: the walks are resumed
// before the bar that was current (it may have been shown only in part) and only the new bars are
// walked. Another series (other bar storage, another first bar, a bar walked before that has
// changed), other method settings or inputs, or a step back start again from bar 0.
class MethodOverlay {
public:
    explicit MethodOverlay(SoundPlayer* sounds = nullptr);

    // Brings every list up to bars 0 … current of `series` with its method settings: the intraday
    // computations for data with times of day when an intraday switch is on, the daily ones for
    // daily data when a daily switch is on; then plays the sounds due at the current bar. The
    // current bar counts only as far as it is shown (see RevealedBar), and so does the tick
    // index's bar of the same moment.
    void Recompute(const PriceSeries& series, const MethodInputs& inputs);
    // Forgets the bars and the announced sounds: call when the series is replaced.
    void Reset();

    const MethodResults& Results() const { return results; }
    MethodSounds& Sounds() { return sounds; }

private:
    // What the held walks were built from, and how far they got.
    struct Basis {
        const PriceSeries* series = nullptr;
        const PriceBar* storage = nullptr;
        const PriceBar* tickStorage = nullptr;
        PriceBar firstBar;
        std::string symbol2;
        bool hasTime = false;
        bool isFutures = false;
        float tickSize = 0;
        SorvikSettings settings;
        bool skipAfterHours = false;
        RovarudaParameters rovaruda;
        int32_t walked = 0; // bars 0 … walked − 1 are walked and marked
        PriceBar lastWalked;
        int32_t ticksWalked = 0; // and tick bars 0 … ticksWalked − 1
        PriceBar lastTickWalked;
    };
    // Which walks run, by the switches.
    struct Active {
        bool days = false, weeks = false, walls = false, powerPlay = false, veruziIntra = false,
             stability = false, tickIndex = false, deriZ = false, rovaruda = false;
        bool position = false, dailyR3 = false, months = false, quarters = false, halfYears = false,
             veruzi = false, switchBlade = false, macAttack = false;
        bool showDays = false;
        bool intraday = false;
    };

    bool StillHolds(const PriceSeries& series, const MethodInputs& inputs, int32_t current) const;
    void StartAgain(const PriceSeries& series, const MethodInputs& inputs);
    void Rewind();
    void ShowBars(const PriceSeries& series, int32_t current);
    void ShowTicks(const PriceSeries& series, int32_t current);
    void Walk(int32_t from, int32_t to, int32_t current);
    void Mark();
    void FinishIntraday(const PriceSeries& series, const MethodInputs& inputs, int32_t current);
    void FinishDaily(int32_t current);

    MethodResults results;
    MethodSounds sounds;
    BarCalendar calendar;
    BarCalendar tickCalendar;
    std::optional<Basis> basis;
    Active active;
    SessionWindow window;
    std::optional<DayRecordWalk> dayWalk;
    PivotPeriodWalk weekWalk, monthWalk, quarterWalk;
    WallWalk wallWalk;
    TrendFlagWalk powerPlayWalk { TrendFlagWalk::Kind::PowerPlay };
    TrendFlagWalk positionWalk { TrendFlagWalk::Kind::Position };
    VeruziWalk veruziWalk;
    StabilityWalk stabilityWalk;
    TickPairingWalk pairingWalk;
    Resumable<NoWalkState> exitWalk;
    R3Walk r3Walk;
    HalfYearWalk halfYearWalk;
    MacAttackWalk macAttackWalk;
    Resumable<NoWalkState> switchBladeWalk;
    DayRecordList dayList;
    TickIndexPairing pairing;
    DeriZAverages deriZAverages;
    std::vector<DeriZMark> deriZExits;
    std::vector<DeriZMark> deriZEntries;
    RovarudaResult rovaruda;
    RovarudaAverages rovarudaAverages;
    RovarudaWalk rovarudaWalk;
    int32_t rovarudaSettledTicks = 0;
    std::vector<PivotPeriod> sessions;
    std::vector<PriceBar> shownBars; // bars 0 … current as the user sees them
    std::vector<PriceBar> shownTicks; // tick bars up to the current moment, likewise
    size_t pdscSettledDays = 0;
    int32_t dirUzavSettledBefore = 0;
    int32_t deriZSettledTicks = 0;
};

} // namespace tickvane
