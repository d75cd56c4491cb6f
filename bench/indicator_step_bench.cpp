// The cost of one step with every indicator on: the current bar moves one bar on and the chart
// recomputes all its lists, as holding the space bar does. Two series: 31,000 one-minute bars of
// history (the most the file loader keeps before the start) stepped through the next 1,000 bars,
// and a 6,000-bar daily history stepped through its last 1,000 bars. Each is measured the way the
// chart does it (averages and bands only where a 1,200-pixel chart at zoom 2 can show them) and
// the way tickvane-cli does it (everything). A step extends the lists held from the step before;
// the *FromBarZero cases measure the computation from bar 0 that a new series or another setting
// costs. The *WithMethod cases add the method overlay as the chart runs it after the indicators,
// with every intraday switch on (the tick index loaded as second instrument, so DeriZ and DirUzav
// run too) or every daily switch on; *WithRovaruda has Rovaruda in place of DeriZ (the two
// exclude each other). Like the indicators, the overlay resumes its lists where the step before
// left them; the *FromBarZeroChartWithMethod cases measure what a new series costs with it.

#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicators.h"
#include "core/data/price_file_loader.h"
#include "core/data/price_text.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "price_file_generator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

namespace tickvane::bench {
namespace {

constexpr int32_t MinuteHistory = 31'000;
constexpr int32_t StepsPerRound = 1'000;

struct StepSeries {
    std::unique_ptr<PriceSeries> series = std::make_unique<PriceSeries>();
    int32_t firstStep = 0; // the current bar each round begins at
};

// Loaded once per process through the program's own readers.
const StepSeries& MinuteSeries()
{
    static const StepSeries minute = [] {
        StepSeries s;
        std::filesystem::create_directories(BenchDataFolder());
        const auto path = BenchDataFolder() / "bench-steps-minute.csv";
        WriteMinuteFile(path, MinuteHistory + StepsPerRound + 1);
        if (!LoadPriceFile(*s.series, { path.string(), INT32_MIN, INT32_MAX, {} }))
            std::abort();
        s.firstStep = MinuteHistory;
        return s;
    }();
    return minute;
}

const StepSeries& DailySeries()
{
    static const StepSeries daily = [] {
        StepSeries s;
        if (!ParsePriceText(MakeDailyText(6'000), s.series->bars, nullptr, nullptr))
            std::abort();
        s.firstStep = 6'000 - StepsPerRound - 1;
        return s;
    }();
    return daily;
}

// The minute series again, with a tick index ("TICK.Z", a random walk between -600 and 600) at
// its bar times as second instrument and every intraday method switch on.
const StepSeries& MinuteSeriesWithMethod()
{
    static const StepSeries minute = [] {
        StepSeries s;
        const PriceSeries& plain = *MinuteSeries().series;
        s.series->bars = plain.bars;
        s.series->hasTime = true;
        s.series->symbol2 = TickIndexSymbol;
        std::mt19937 random(77);
        std::uniform_real_distribution<double> move(-40, 40);
        double value = 0;
        for (const PriceBar& bar : plain.bars) {
            const double open = value;
            value = std::clamp(value + move(random), -600.0, 600.0);
            const double wick = std::abs(move(random));
            s.series->bars2.push_back(
                { bar.time, static_cast<float>(open), static_cast<float>(std::min(open, value) - wick),
                    static_cast<float>(std::max(open, value) + wick), static_cast<float>(value), 0 });
        }
        using F = SorvikSettings::Field;
        for (F field : { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD, F::VeruziIntra,
                 F::Wall, F::Zone, F::PowerPlay, F::UltraStability, F::DeriZ })
            s.series->methodSettings[field] = 1;
        s.firstStep = MinuteSeries().firstStep;
        return s;
    }();
    return minute;
}

// The same with Rovaruda in place of DeriZ (the two exclude each other).
const StepSeries& MinuteSeriesWithRovaruda()
{
    static const StepSeries minute = [] {
        StepSeries s;
        const PriceSeries& withDeriZ = *MinuteSeriesWithMethod().series;
        s.series->bars = withDeriZ.bars;
        s.series->bars2 = withDeriZ.bars2;
        s.series->hasTime = true;
        s.series->symbol2 = TickIndexSymbol;
        s.series->methodSettings = withDeriZ.methodSettings;
        s.series->methodSettings[SorvikSettings::DeriZ] = 0;
        s.series->methodSettings[SorvikSettings::Rovaruda] = 1;
        s.firstStep = MinuteSeries().firstStep;
        return s;
    }();
    return minute;
}

// The daily series again with every daily method switch on.
const StepSeries& DailySeriesWithMethod()
{
    static const StepSeries daily = [] {
        StepSeries s;
        s.series->bars = DailySeries().series->bars;
        using F = SorvikSettings::Field;
        for (F field :
            { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade, F::MacAttack })
            s.series->methodSettings[field] = 1;
        s.firstStep = DailySeries().firstStep;
        return s;
    }();
    return daily;
}

IndicatorSettings EveryIndicator()
{
    IndicatorSettings s;
    s.avg1 = 50;
    s.avg2 = 20;
    s.exp2 = 1;
    s.avg3 = 200;
    s.macdFast = 12;
    s.macdSlow = 26;
    s.macdSignal = 9;
    s.rsiPeriod = 14;
    s.dmiPeriod = 14;
    s.stoKPeriod = 14;
    s.stoDPeriod = 3;
    s.bolPeriod = 20;
    s.bolDeviation = 2.0;
    s.keltPeriod = 20;
    s.keltATR = 2;
    s.keltMult = 1;
    s.swingNumBars = 5;
    return s;
}

enum class Limit { ChartView, Everything };

std::optional<ViewLimits> ViewAt(const PriceSeries& series, Limit limit)
{
    if (limit == Limit::Everything)
        return std::nullopt;
    GeometryInputs inputs;
    inputs.width = 1'200;
    inputs.height = 700;
    inputs.zoom = 2;
    inputs.current = series.current;
    inputs.barCount = static_cast<int32_t>(series.bars.size());
    inputs.ScrollToNewestBar(); // as after every step
    return ChartGeometry::Compute(inputs).Limits();
}

// The method overlay run after the indicators, as the chart wires it; its DeriZ scan starts 200
// bars before the leftmost bar in view.
void AddMethod(ChartIndicators& indicators, MethodOverlay& overlay)
{
    indicators.SetOverlayRecompute([&overlay](const PriceSeries& series) {
        const std::optional<ViewLimits> view = ViewAt(series, Limit::ChartView);
        MethodInputs inputs;
        inputs.skipAfterHours = true;
        inputs.firstVisibleBar
            = std::max(0, series.current - (view->xLast + view->scrollOffset) / view->barSpacing);
        overlay.Recompute(series, inputs);
    });
}

void Step(benchmark::State& state, const StepSeries& source, Limit limit)
{
    PriceSeries& series = *source.series;
    const IndicatorSettings settings = EveryIndicator();
    ChartIndicators indicators;
    MethodOverlay overlay;
    if (AnyIntradaySwitch(series.methodSettings) || AnyDailySwitch(series.methodSettings))
        AddMethod(indicators, overlay);
    series.current = source.firstStep;
    indicators.RecalculateIndicators(series, settings, ViewAt(series, limit));
    for (auto _ : state) {
        if (series.current == source.firstStep + StepsPerRound) {
            // A new round starts as a new session does.
            state.PauseTiming();
            series.current = source.firstStep;
            indicators.SeriesReplaced();
            indicators.RecalculateIndicators(series, settings, ViewAt(series, limit));
            state.ResumeTiming();
        }
        ++series.current;
        indicators.RecalculateIndicators(series, settings, ViewAt(series, limit));
        benchmark::DoNotOptimize(indicators.Results().ma[0].list.count);
    }
    state.counters["bars"] = static_cast<double>(series.current + 1);
}

void FromBarZero(benchmark::State& state, const StepSeries& source, Limit limit)
{
    PriceSeries& series = *source.series;
    const IndicatorSettings settings = EveryIndicator();
    ChartIndicators indicators;
    MethodOverlay overlay;
    if (AnyIntradaySwitch(series.methodSettings) || AnyDailySwitch(series.methodSettings))
        AddMethod(indicators, overlay);
    series.current = source.firstStep;
    for (auto _ : state) {
        indicators.SeriesReplaced();
        overlay.Reset();
        indicators.RecalculateIndicators(series, settings, ViewAt(series, limit));
        benchmark::DoNotOptimize(indicators.Results().ma[0].list.count);
    }
    state.counters["bars"] = static_cast<double>(series.current + 1);
}

void MinuteStepChart(benchmark::State& state)
{
    Step(state, MinuteSeries(), Limit::ChartView);
}
void MinuteStepEverything(benchmark::State& state)
{
    Step(state, MinuteSeries(), Limit::Everything);
}
void DailyStepChart(benchmark::State& state)
{
    Step(state, DailySeries(), Limit::ChartView);
}
void DailyStepEverything(benchmark::State& state)
{
    Step(state, DailySeries(), Limit::Everything);
}
void MinuteStepChartWithMethod(benchmark::State& state)
{
    Step(state, MinuteSeriesWithMethod(), Limit::ChartView);
}
void MinuteStepChartWithRovaruda(benchmark::State& state)
{
    Step(state, MinuteSeriesWithRovaruda(), Limit::ChartView);
}
void DailyStepChartWithMethod(benchmark::State& state)
{
    Step(state, DailySeriesWithMethod(), Limit::ChartView);
}
void MinuteFromBarZeroChartWithMethod(benchmark::State& state)
{
    FromBarZero(state, MinuteSeriesWithMethod(), Limit::ChartView);
}
void DailyFromBarZeroChartWithMethod(benchmark::State& state)
{
    FromBarZero(state, DailySeriesWithMethod(), Limit::ChartView);
}
void MinuteFromBarZeroChart(benchmark::State& state)
{
    FromBarZero(state, MinuteSeries(), Limit::ChartView);
}
void MinuteFromBarZeroEverything(benchmark::State& state)
{
    FromBarZero(state, MinuteSeries(), Limit::Everything);
}
void DailyFromBarZeroChart(benchmark::State& state)
{
    FromBarZero(state, DailySeries(), Limit::ChartView);
}
void DailyFromBarZeroEverything(benchmark::State& state)
{
    FromBarZero(state, DailySeries(), Limit::Everything);
}

} // namespace
} // namespace tickvane::bench

BENCHMARK(tickvane::bench::MinuteStepChart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::MinuteStepEverything)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyStepChart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyStepEverything)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK(tickvane::bench::MinuteStepChartWithMethod)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::MinuteStepChartWithRovaruda)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyStepChartWithMethod)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK(tickvane::bench::MinuteFromBarZeroChartWithMethod)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyFromBarZeroChartWithMethod)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::MinuteFromBarZeroChart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::MinuteFromBarZeroEverything)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyFromBarZeroChart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(tickvane::bench::DailyFromBarZeroEverything)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
