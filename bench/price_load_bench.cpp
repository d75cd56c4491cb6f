// Speed and memory of the price readers on realistic files: the full load of a 1,000,000-row
// one-minute file (start two thirds in, end at the last row), its preview, and the parse of a
// 6,000-row daily download. The minute file is written at the start of every run into
// $TICKVANE_BENCH_DATA (default: a folder under the system's temporary folder).

#include "core/data/price_file_loader.h"
#include "core/data/price_file_preview.h"
#include "core/data/price_text.h"
#include "price_file_generator.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace tickvane::bench {
namespace {

constexpr int64_t MinuteRows = 1'000'000;

struct Files {
    std::filesystem::path minute;
    MinuteFile minuteInfo;
    std::string dailyText;
};

// Generated once per process, so the start and end times are known without reading the file.
const Files& TheFiles()
{
    static const Files files = [] {
        Files f;
        std::filesystem::create_directories(BenchDataFolder());
        f.minute = BenchDataFolder() / "bench-minute.csv";
        f.minuteInfo = WriteMinuteFile(f.minute, MinuteRows);
        f.dailyText = MakeDailyText(6000);
        return f;
    }();
    return files;
}

double PeakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void LoadMinuteFile(benchmark::State& state)
{
    const Files& files = TheFiles();
    LoadRequest request { files.minute.string(), files.minuteInfo.twoThirdsTime, files.minuteInfo.lastTime,
        {} };
    size_t kept = 0;
    for (auto _ : state) {
        PriceSeries series; // no UiHost: nothing is shown or posted
        if (!LoadPriceFile(series, request)) {
            state.SkipWithError("the load failed");
            return;
        }
        kept = series.bars.size();
        benchmark::DoNotOptimize(series.bars.data());
    }
    state.counters["rows"] = static_cast<double>(MinuteRows);
    state.counters["kept_bars"] = static_cast<double>(kept);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
    state.counters["budget_MB"] = 64.0 + 1.5 * 24.0 * static_cast<double>(kept) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * MinuteRows);
}

void PreviewMinuteFile(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        PriceSeries series;
        const PreviewResult result = PreviewPriceFile(files.minute, series);
        if (!result.ok || result.lastDate != files.minuteInfo.lastTime) {
            state.SkipWithError("the preview failed");
            return;
        }
        benchmark::DoNotOptimize(result.firstDate);
    }
}

void ParseDailyText(benchmark::State& state)
{
    const Files& files = TheFiles();
    std::vector<PriceBar> bars;
    for (auto _ : state) {
        if (!ParsePriceText(files.dailyText, bars, nullptr, nullptr) || bars.size() != 6000) {
            state.SkipWithError("the parse failed");
            return;
        }
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * 6000);
}

} // namespace
} // namespace tickvane::bench

BENCHMARK(tickvane::bench::LoadMinuteFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(tickvane::bench::PreviewMinuteFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(tickvane::bench::ParseDailyText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
