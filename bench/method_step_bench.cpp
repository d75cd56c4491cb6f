// The cost of one step of the method overlay: advance the current bar by one and rebuild every
// method list, on a 31,000-bar one-minute series with every intraday switch on (with the tick index
// as second series, once with DeriZ and once with Rovaruda) and on a 6,000-bar daily series with
// every daily switch on. Run with --benchmark_repetitions=9 for medians.

#include "core/data/price_series.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <random>

namespace tickvane::bench {
namespace {

using F = SorvikSettings::Field;

PriceBar MakeBar(DateValue time, double open, double close, double spread)
{
    return { time, static_cast<float>(open), static_cast<float>(std::min(open, close) - spread),
        static_cast<float>(std::max(open, close) + spread), static_cast<float>(close), 1000 };
}

// Local midnight of each weekday from `day` on, until `enough` says so.
template <typename Enough> std::vector<DateValue> Weekdays(CalendarRecord day, Enough enough)
{
    std::vector<DateValue> days;
    for (size_t made = 0; !enough(made); day = NextDay(day)) {
        const DateValue midnight = FromCalendar(day);
        const int weekday = ToCalendar(midnight).dayOfWeek;
        if (weekday != 0 && weekday != 6) {
            days.push_back(midnight);
            ++made;
        }
    }
    return days;
}

// One-minute bars 08:00 to 16:30 on weekdays (a random walk), until `count` bars.
std::vector<PriceBar> MinuteBars(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-0.25, 0.25);
    std::vector<PriceBar> bars;
    double price = 1200;
    const size_t perDay = 8 * 60 + 31;
    for (const DateValue midnight :
        Weekdays({ 2012, 3, 0, 5 }, [&](size_t days) { return days * perDay >= count; })) {
        for (int minute = 8 * 60; minute <= 16 * 60 + 30 && bars.size() < count; ++minute) {
            const double open = price;
            price += move(random);
            bars.push_back(MakeBar(midnight + minute * 60, open, price, std::abs(move(random))));
        }
    }
    return bars;
}

std::vector<PriceBar> TickBars(const std::vector<PriceBar>& bars, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-40, 40);
    std::vector<PriceBar> ticks;
    double value = 0;
    for (const PriceBar& bar : bars) {
        const double open = value;
        value = std::clamp(value + move(random), -600.0, 600.0);
        ticks.push_back(MakeBar(bar.time, open, value, std::abs(move(random))));
    }
    return ticks;
}

std::vector<PriceBar> DailyBars(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> move(-1, 1);
    std::vector<PriceBar> bars;
    double price = 50;
    for (const DateValue midnight : Weekdays({ 1990, 1, 0, 2 }, [&](size_t days) { return days >= count; })) {
        const double open = std::max(1.0, price + move(random) * 0.3);
        price = std::max(1.0, open + move(random));
        bars.push_back(MakeBar(midnight, open, price, std::abs(move(random)) * 0.5));
    }
    return bars;
}

// Steps through the last thousand bars again and again, one recomputation per step.
void Step(benchmark::State& state, PriceSeries& series, const std::vector<F>& switches)
{
    for (F field : switches)
        series.methodSettings[field] = 1;
    const int32_t last = static_cast<int32_t>(series.bars.size()) - 1;
    const int32_t first = last - 1000;
    series.current = first;
    MethodOverlay overlay;
    MethodInputs inputs;
    inputs.skipAfterHours = true;
    overlay.Recompute(series, inputs); // the first recomputation converts every bar's time once
    for (auto _ : state) {
        series.current = series.current >= last ? first : series.current + 1;
        inputs.firstVisibleBar = std::max(0, series.current - 200); // a chart about 1,200 pixels wide
        overlay.Recompute(series, inputs);
        benchmark::DoNotOptimize(overlay.Results().days.data());
    }
}

const std::vector<F> IntradaySwitches { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD,
    F::VeruziIntra, F::Wall, F::Zone, F::PowerPlay, F::UltraStability };

void IntradayStep(benchmark::State& state, F tickSignal)
{
    static const std::vector<PriceBar> bars = MinuteBars(31000, 20120305);
    static const std::vector<PriceBar> ticks = TickBars(bars, 77);
    PriceSeries series;
    series.hasTime = true;
    series.isFutures = true;
    series.tickSize = 0.25f;
    series.bars = bars;
    series.bars2 = ticks;
    series.symbol2 = TickIndexSymbol;
    std::vector<F> switches = IntradaySwitches;
    switches.push_back(tickSignal);
    Step(state, series, switches);
}

void IntradayStepWithDeriZ(benchmark::State& state)
{
    IntradayStep(state, F::DeriZ);
}
void IntradayStepWithRovaruda(benchmark::State& state)
{
    IntradayStep(state, F::Rovaruda);
}

void DailyStep(benchmark::State& state)
{
    PriceSeries series;
    series.bars = DailyBars(6000, 19990104);
    Step(state, series,
        { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade, F::MacAttack });
}

BENCHMARK(IntradayStepWithDeriZ)->Unit(benchmark::kMicrosecond);
BENCHMARK(IntradayStepWithRovaruda)->Unit(benchmark::kMicrosecond);
BENCHMARK(DailyStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tickvane::bench

int main(int argc, char** argv)
{
    // The sessions are laid out in New York time, like the method's own tests.
    setenv("TZ", "America/New_York", 1);
    tzset();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
