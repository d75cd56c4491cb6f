// The chart window's cost per frame, painted offscreen into an 1800 × 1000 picture with every
// indicator pane and the method overlay on: a 31,000-bar one-minute history (with a tick index as
// second instrument, so every intraday method list is drawn) and a 6,000-bar daily history, each
// at zoom levels 1 and 4. The *Step cases press Next as holding the space bar does: the session
// moves one bar, the indicators and the method overlay are recomputed, the chart follows the
// newest bar and paints one frame.
//
//   chart_paint_bench [--png=FOLDER] [benchmark flags]
// With --png the frames the benchmark paints (and a candlestick frame) are first saved as PNG
// files in FOLDER, to be looked at.

#include "core/chart/chart_indicator_source.h"
#include "core/data/price_file_loader.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "core/method/tick_index.h"
#include "core/platform/registry_store.h"
#include "core/platform/ui_host.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "gui/chart/chart_window.h"
#include "price_file_generator.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tickvane::bench {
namespace {

constexpr int32_t MinuteHistory = 31'000;
constexpr int32_t DailyHistory = 6'000;
constexpr int32_t StepsPerRound = 1'000;
constexpr int Width = 1'800;
constexpr int Height = 1'000;

// Says nothing and runs posted tasks at once: the benchmark runs on the UI thread.
class QuietUiHost : public UiHost {
public:
    Answer MessageBox(const std::string&, const std::string&, BoxKind) override { return Answer::Ok; }
    void Beep() override { }
    void Repaint() override { }
    void Post(std::function<void()> task) override { task(); }
    void OpenUrl(const std::string&) override { }
    std::optional<std::string> ChooseSaveFile(
        const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

enum class Kind { Intraday, Daily };

// A session over settings of its own with every indicator on, the method overlay and the chart.
struct ChartRig {
    explicit ChartRig(Kind kind)
        : folder(BenchDataFolder() / (kind == Kind::Intraday ? "chart-minute" : "chart-daily"))
        , registry((std::filesystem::create_directories(folder), folder / RegistryStore::UserFileName))
        , settings(registry, folder)
        , session(settings, ui)
        , source(settings, lists)
    {
        settings.avg1 = 50;
        settings.avg2 = 20;
        settings.exp2 = 1;
        settings.avg3 = 200;
        settings.macdFast = 12;
        settings.macdSlow = 26;
        settings.macdSignal = 9;
        settings.rsiPeriod = 14;
        settings.dmiPeriod = 14;
        settings.stoKPeriod = 14;
        settings.stoDPeriod = 3;
        settings.bolPeriod = 20;
        settings.bolDeviation = 2.0;
        settings.keltPeriod = 20;
        settings.keltATR = 2;
        settings.keltMult = 1;
        settings.swingNumBars = 5;
        settings.showVolume = 1;
        settings.skipAfterHours = 0;
        PriceSeries& series = settings.series;
        series.Reset();
        if (kind == Kind::Intraday) {
            const auto path = BenchDataFolder() / "chart-paint-minute.csv";
            WriteMinuteFile(path, MinuteHistory + StepsPerRound + 1);
            if (!LoadPriceFile(series, { path.string(), INT32_MIN, INT32_MAX, {} }))
                std::abort();
            AddTickIndex(series);
            using F = SorvikSettings::Field;
            for (F field : { F::Chicago, F::Opening, F::WP20, F::R3, F::EDS, F::ORC, F::WMD, F::VeruziIntra,
                     F::Wall, F::Zone, F::PowerPlay, F::UltraStability, F::DeriZ })
                series.methodSettings[field] = 1;
            firstStep = MinuteHistory;
        } else {
            const auto path = BenchDataFolder() / "chart-paint-daily.csv";
            std::ofstream(path) << MakeDailyText(DailyHistory + 1);
            if (!LoadPriceFile(series, { path.string(), INT32_MIN, INT32_MAX, {} }))
                std::abort();
            using F = SorvikSettings::Field;
            for (F field : { F::Position, F::YOR, F::MP20, F::YP20, F::DailyR3, F::Veruzi, F::SwitchBlade,
                     F::MacAttack })
                series.methodSettings[field] = 1;
            firstStep = DailyHistory - StepsPerRound - 1;
        }
        series.SetLoadSucceeded(true);
        series.symbol = kind == Kind::Intraday ? "MINUTE" : "DAILY";
        series.current = series.first = firstStep;
        session.SetIndicators(&source);
        chart = std::make_unique<ChartWindow>(session, source, overlay);
        const int scrollBar = chart->findChild<QScrollBar*>()->sizeHint().height();
        chart->resize(Width, Height + scrollBar);
        session.BeginSession();
        chart->OnSeriesChanged();
    }

    // The tick index ("TICK.Z", a random walk between -600 and 600) at the bars' times.
    static void AddTickIndex(PriceSeries& series)
    {
        series.symbol2 = TickIndexSymbol;
        std::mt19937 random(77);
        std::uniform_real_distribution<double> move(-40, 40);
        double value = 0;
        series.bars2.clear();
        for (const PriceBar& bar : series.bars) {
            const double open = value;
            value = std::clamp(value + move(random), -600.0, 600.0);
            const double wick = std::abs(move(random));
            series.bars2.push_back(
                { bar.time, static_cast<float>(open), static_cast<float>(std::min(open, value) - wick),
                    static_cast<float>(std::max(open, value) + wick), static_cast<float>(value), 0 });
        }
    }

    void SetZoom(int level)
    {
        while (chart->ZoomLevel() < level)
            chart->ZoomIn();
        while (chart->ZoomLevel() > level)
            chart->ZoomOut();
    }

    // Back to the first step, as before every round.
    void Rewind()
    {
        settings.series.current = firstStep;
        settings.series.phase = 1;
        session.BeginSession();
        chart->OnStepped();
    }

    std::filesystem::path folder;
    QuietUiHost ui;
    RegistryStore registry;
    SettingsStore settings;
    TradingSession session;
    ChartIndicators lists;
    ChartIndicatorSource source;
    MethodOverlay overlay;
    std::unique_ptr<ChartWindow> chart;
    int32_t firstStep = 0;
};

ChartRig& Rig(Kind kind)
{
    static ChartRig intraday(Kind::Intraday);
    static ChartRig daily(Kind::Daily);
    return kind == Kind::Intraday ? intraday : daily;
}

QImage& Frame()
{
    static QImage frame(Width, Height, QImage::Format_RGB32);
    return frame;
}

void PaintFrame(const ChartWindow& chart)
{
    QPainter painter(&Frame());
    chart.Paint(painter, ChartWindow::PaintMode::Screen);
}

void Paint(benchmark::State& state, Kind kind)
{
    ChartRig& rig = Rig(kind);
    rig.SetZoom(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PaintFrame(*rig.chart);
        benchmark::DoNotOptimize(Frame().constBits());
    }
}

// The same frames with the method's switches off: the difference is the overlay's share.
void PaintWithoutMethod(benchmark::State& state, Kind kind)
{
    ChartRig& rig = Rig(kind);
    PriceSeries& series = rig.settings.series;
    const SorvikSettings method = series.methodSettings;
    series.methodSettings = {};
    rig.chart->OnSeriesChanged();
    rig.SetZoom(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PaintFrame(*rig.chart);
        benchmark::DoNotOptimize(Frame().constBits());
    }
    series.methodSettings = method;
    rig.chart->OnSeriesChanged();
}

void StepAndPaint(benchmark::State& state, Kind kind)
{
    ChartRig& rig = Rig(kind);
    rig.SetZoom(static_cast<int>(state.range(0)));
    rig.Rewind();
    int32_t steps = 0;
    for (auto _ : state) {
        if (steps == StepsPerRound) {
            state.PauseTiming();
            rig.Rewind();
            steps = 0;
            state.ResumeTiming();
        }
        rig.session.Step();
        rig.chart->OnStepped();
        PaintFrame(*rig.chart);
        benchmark::DoNotOptimize(Frame().constBits());
        ++steps;
    }
}

BENCHMARK_CAPTURE(Paint, IntradayEverything, Kind::Intraday)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paint, DailyEverything, Kind::Daily)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintWithoutMethod, Intraday, Kind::Intraday)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintWithoutMethod, Daily, Kind::Daily)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepAndPaint, IntradayEverything, Kind::Intraday)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepAndPaint, DailyEverything, Kind::Daily)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The mouse resting at `pos`, as the hover read-out and the level labels need it.
void HoverAt(ChartWindow& chart, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), chart.mapToGlobal(QPointF(pos)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
}

void SavePictures(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto save = [&folder](ChartRig& rig, const std::string& name) {
        const std::string path = (folder / name).string();
        if (!rig.chart->Render(ChartWindow::PaintMode::Screen).save(QString::fromStdString(path)))
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        else
            std::printf("%s\n", path.c_str());
    };

    // The frames the benchmark paints, at every zoom level: a change meant to make painting faster
    // must leave each of them as it was.
    for (const auto& [kind, name] : { std::pair { Kind::Intraday, "intraday" }, { Kind::Daily, "daily" } }) {
        ChartRig& rig = Rig(kind);
        for (int level = 1; level <= 4; ++level) {
            rig.SetZoom(level);
            save(rig, std::string("frame-") + name + "-zoom" + std::to_string(level) + ".png");
        }
    }

    // Daily, mid-session, every indicator pane, a closed and an open trade, a trend line, the
    // mouse over a bar; without the method, whose ladders would hide the rest.
    ChartRig& daily = Rig(Kind::Daily);
    PriceSeries& series = daily.settings.series;
    const SorvikSettings method = series.methodSettings;
    series.methodSettings = {};
    daily.SetZoom(3);
    const auto& bars = series.bars;
    const int32_t c = series.current;
    series.trades.push_back(
        { bars[c - 40].time, bars[c - 25].time, 1, 1, bars[c - 40].close, bars[c - 25].close, 100, 0 });
    series.trades.push_back({ bars[c - 12].time, 0, 1, 1, bars[c - 12].close, 0, -100, 0 });
    TrendLine line = StartLine(TrendLine::AnyAngle, bars[c - 60].time, bars[c - 60].low);
    DragLineTo(line, bars[c - 30].time, bars[c - 30].low);
    daily.session.trendLines.push_back(line);
    daily.chart->OnSeriesChanged();
    const ChartGeometry& g = daily.chart->Geometry();
    HoverAt(*daily.chart, QPoint(static_cast<int>(g.BarToX(c - 20)), g.panes.priceBottom / 2));
    save(daily, "chart-daily-every-pane.png");

    // Candlesticks at zoom 4 with a mid-day alert pending.
    daily.settings.candleSticks = 1;
    daily.chart->OnSeriesChanged();
    daily.SetZoom(4);
    series.midDayPrice = (series.CurrentBar().open + series.CurrentBar().high) / 2;
    daily.chart->OnStepped();
    save(daily, "chart-daily-candlesticks.png");
    series.midDayPrice = 0;
    daily.settings.candleSticks = 0;
    series.trades.clear();
    daily.session.trendLines.clear();
    series.methodSettings = method;
    daily.chart->OnSeriesChanged();

    // Intraday with the method's levels and signals on (without the tick index's signals, which
    // on a random tick index mark nearly every bar), a level label under the mouse and the trade
    // bubble.
    ChartRig& intraday = Rig(Kind::Intraday);
    PriceSeries& minutes = intraday.settings.series;
    const SorvikSettings every = minutes.methodSettings;
    using F = SorvikSettings::Field;
    minutes.methodSettings[F::DeriZ] = 0;
    minutes.methodSettings[F::UltraStability] = 0;
    intraday.SetZoom(2);
    intraday.chart->OnSeriesChanged();
    intraday.chart->ShowTradeBubble(
        "PDSC trade", "toward the previous close", minutes.current, minutes.CurrentBar().low);
    save(intraday, "chart-intraday-method.png");
    intraday.chart->HideTradeBubble();
    minutes.methodSettings = every;
    intraday.chart->OnSeriesChanged();
}

} // namespace
} // namespace tickvane::bench

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string pictures;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--png="))
            pictures = word.substr(6);
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    QApplication app(count, rest.data());
    if (!pictures.empty())
        tickvane::bench::SavePictures(pictures);
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
