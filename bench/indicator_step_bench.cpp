// The cost of one step with every indicator on: the current bar moves one bar on and the chart
// recomputes all its lists, as holding the space bar does. Two series: 31,000 one-minute bars of
// history (the most the file loader keeps before the start) stepped through the next 1,000 bars,
// and a 6,000-bar daily history stepped through its last 1,000 bars. Each is measured the way the
// chart does it (averages and bands only where a 1,200-pixel chart at zoom 2 can show them) and
// the way tickvane-cli does it (everything). A step extends the lists held from the step before;
// the *FromBarZero cases measure the computation from bar 0 that a new series or another setting
// costs.

#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicators.h"
#include "core/data/price_file_loader.h"
#include "core/data/price_text.h"
#include "price_file_generator.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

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

void Step(benchmark::State& state, const StepSeries& source, Limit limit)
{
    PriceSeries& series = *source.series;
    const IndicatorSettings settings = EveryIndicator();
    ChartIndicators indicators;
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
    series.current = source.firstStep;
    for (auto _ : state) {
        indicators.SeriesReplaced();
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
