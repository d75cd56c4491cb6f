// tickvane-cli indicators FILE --start DATE [--steps N] [--set Name=Value]…: loads a price file,
// begins a session at the start bar, presses Next N times and prints the chart's indicator lists
// as they stand then, as one JSON object; with a method switch set ("Sorvik-Chicago=1"), the
// method overlay's records as well, under "method".

#include "cli/commands.h"
#include "cli/json_values.h"
#include "cli/method_json.h"
#include "cli/price_loading.h"
#include "cli/replay_options.h"
#include "cli/scratch_folder.h"
#include "core/chart/chart_indicator_source.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "core/platform/registry_store.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"

#include <charconv>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tickvane::cli {
namespace {

// Returned as the error for an unknown word, a second file name, or a missing file or start date;
// RunIndicators puts "indicators: " in front of it.
constexpr const char* Usage = "usage: indicators FILE --start DATE [--steps N] [--set Name=Value]...";

// What ReadOptions gathers. start holds 0 only until --start is read, and ReadOptions refuses to
// return without it. steps stays 0 when --steps is absent, so the lists are printed as they stand
// once the session has begun. Settings keep their command-line order and are applied in that
// order, so a repeated name is applied twice, the last one last.
struct IndicatorOptions {
    std::string file;
    DateValue start = 0;
    int32_t steps = 0;
    std::vector<std::pair<std::string, std::string>> settings;
};

// One entry per point of list.Counted(), in order. A point without a value becomes null rather
// than being dropped, so each entry's position matches its point. Values go through
// ShortestDouble, so 123.45f prints as 123.45.
nlohmann::json Values(const IndicatorList& list)
{
    nlohmann::json values = nlohmann::json::array();
    for (const IndicatorPoint& point : list.Counted()) {
        if (HasValue(point.value))
            values.push_back(ShortestDouble(point.value));
        else
            values.push_back(nullptr);
    }
    return values;
}

// Starts with ok and the current bar index, then adds each list under its key only when it is not
// empty, so an indicator with nothing to show is absent rather than an empty array. Swings are
// added the same way, each with its price, whether it is a high, and its bar.
nlohmann::json ResultsJson(const IndicatorResults& r, int32_t current)
{
    nlohmann::json out = { { "ok", true }, { "current", current } };
    // Keys follow this table, not the field names: stoK reads stoRawK, and ma1 to ma3 are the
    // lists inside r.ma[0] to r.ma[2].
    const std::pair<const char*, const IndicatorList*> lists[]
        = { { "ma1", &r.ma[0].list }, { "ma2", &r.ma[1].list }, { "ma3", &r.ma[2].list }, { "macd", &r.macd },
              { "macdSignal", &r.macdSignal }, { "macdHist", &r.macdHist }, { "bollUpper", &r.bollUpper },
              { "bollMiddle", &r.bollMiddle }, { "bollLower", &r.bollLower }, { "keltUpper", &r.keltUpper },
              { "keltCentre", &r.keltCentre }, { "keltLower", &r.keltLower }, { "rsi", &r.rsi },
              { "plusDI", &r.plusDI }, { "minusDI", &r.minusDI }, { "adx", &r.adx }, { "stoK", &r.stoRawK },
              { "stoSlowK", &r.stoSlowK }, { "stoD", &r.stoD } };
    for (const auto& [name, list] : lists) {
        if (!list->Empty())
            out[name] = Values(*list);
    }
    if (!r.swings.empty()) {
        nlohmann::json swings = nlohmann::json::array();
        for (const SwingPoint& swing : r.swings)
            swings.push_back({ { "price", ShortestDouble(swing.price) }, { "isHigh", swing.isHigh },
                { "bar", swing.bar } });
        out["swings"] = swings;
    }
    return out;
}

// Takes only a whole, non-negative int32 written out in full. "12" gives 12. "12x" leaves end
// short of the text and "-1" fails value < 0, so both give nullopt. An empty word, a leading plus
// sign and a number too big for int32_t, which from_chars reports as an error, also give nullopt.
std::optional<int32_t> ReadCount(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The options, or the usage error to print.
std::variant<IndicatorOptions, std::string> ReadOptions(Arguments args)
{
    IndicatorOptions options;
    bool haveFile = false;
    bool haveStart = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        // Checked before i is advanced, so a flag given last reports its own message instead of
        // reading beyond the arguments.
        const bool hasValue = i + 1 < args.size();
        if (word == "--start") {
            if (!hasValue)
                return "--start needs a date";
            const std::optional<DateValue> start = ParseCommandLineDate(args[++i]);
            if (!start)
                return "cannot read the date " + std::string(args[i]);
            options.start = *start;
            haveStart = true;
        } else if (word == "--steps") {
            // A missing word and a bad number give the same message.
            const std::optional<int32_t> count = hasValue ? ReadCount(args[++i]) : std::nullopt;
            if (!count)
                return "--steps needs a whole number of 0 or more";
            options.steps = *count;
        } else if (word == "--set") {
            // With no word after --set the view is empty, so find gives npos and the usage message
            // follows. equals == 0 refuses an empty name, as in "=5". An empty value, as in
            // "Name=", is accepted here and left to ApplyReplaySetting.
            const std::string_view assignment = hasValue ? std::string_view(args[++i]) : std::string_view();
            const size_t equals = assignment.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return "--set needs Name=Value";
            options.settings.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        } else if (!haveFile && !word.starts_with("--")) {
            options.file = std::string(word);
            haveFile = true;
        } else {
            return Usage;
        }
    }
    if (!haveFile || !haveStart)
        return Usage;
    return options;
}

// A session over settings of its own (never the user's) with the chart's indicators and, right
// after them, the method overlay, computed in full (no view).
struct IndicatorSession {
    // Members are built in declaration order, not the order written here: host, registry,
    // settings, session, indicators, source, overlay. So registry exists before settings takes it,
    // and settings and host exist before session takes them. The registry file sits inside the
    // scratch folder, keeping this session's settings apart from the user's.
    explicit IndicatorSession(const std::filesystem::path& scratch)
        : registry(scratch / RegistryStore::UserFileName)
        , settings(registry, scratch)
        , session(settings, host)
        , source(settings, indicators)
    {
        session.SetIndicators(&source);
        // After each recompute of the chart's indicators, the overlay is recomputed over the same
        // series, with skipAfterHours as a flag and the rovaruda setting. The lambda keeps this,
        // so the object must stay where it was built; RunIndicators holds it behind a unique_ptr
        // for that reason.
        indicators.SetOverlayRecompute([this](const PriceSeries& series) {
            overlay.Recompute(series, { settings.skipAfterHours != 0, settings.rovaruda, 0 });
        });
    }

    CollectingUiHost host;
    RegistryStore registry;
    SettingsStore settings;
    TradingSession session;
    ChartIndicators indicators;
    ChartIndicatorSource source;
    MethodOverlay overlay;
};

} // namespace

// Reads the options, makes a scratch folder and applies each --set. It then loads the file from
// the start date with no end limit, presses Next up to the asked count, and prints the indicator
// results, plus the method records when a method switch is on. Usage errors return 2 through
// UsageError; folder and load failures go to PrintFailure.
int RunIndicators(Arguments args)
{
    const auto read = ReadOptions(args);
    if (const auto* error = std::get_if<std::string>(&read))
        return UsageError("indicators: " + *error);
    const IndicatorOptions& options = std::get<IndicatorOptions>(read);

    ScratchFolder scratch;
    if (scratch.Path().empty())
        return PrintFailure({ "Cannot make a temporary folder for the session's settings." });
    auto run = std::make_unique<IndicatorSession>(scratch.Path());
    // Settings are applied before the load, so they are in place when the load finishes and the
    // session begins. The first setting refused stops the command.
    for (const auto& [name, value] : options.settings) {
        if (!ApplyReplaySetting(run->settings, name, value))
            return UsageError(
                "indicators: --set " + name + "=" + value + ": no such setting, or a value it cannot take");
    }
    PriceSeries& series = run->settings.series;
    series.isImport = true;
    // Runs when the load ends. On a failed load it does nothing, and the false result of
    // LoadPriceFileAndWait then prints the host's messages. Otherwise the bar left current becomes
    // the first bar and the session begins there. run is captured by reference; it is a local that
    // outlives the wait.
    series.onLoadFinished = [&run] {
        PriceSeries& loaded = run->settings.series;
        if (!loaded.LoadSucceeded())
            return;
        loaded.first = loaded.current;
        run->session.BeginSession();
    };
    if (!LoadPriceFileAndWait(series, run->host, options.file, options.start, INT32_MAX))
        return PrintFailure(run->host.Messages());
    // Each press of Next moves on as the program's does (twice per bar, after-hours skips); at
    // the last bar the session ends and the current bar stays.
    for (int32_t i = 0; i < options.steps && !run->session.SessionOver(); ++i) {
        // The loop stops once the session is over, so a count larger than the bars left does no
        // harm and the last bar stays current. Posted work is run after each press, before the
        // next one.
        run->session.Step();
        run->host.RunPosted();
    }
    // With --steps 0 this is the bar the session began at.
    nlohmann::json out = ResultsJson(run->indicators.Results(), series.current);
    // The method records are added only when some intraday or daily switch is on in the series'
    // method settings.
    if (AnyIntradaySwitch(series.methodSettings) || AnyDailySwitch(series.methodSettings))
        out["method"] = MethodJson(run->overlay.Results());
    PrintJson(out);
    return 0;
}

} // namespace tickvane::cli
