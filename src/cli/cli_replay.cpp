// tickvane-cli replay FILE --start DATE ... --do "ACTIONS": runs a trading session on a price file
// through the program's own session clock and orders, and prints every step as JSON, so that a
// lesson's session can be checked without clicking through it.

#include "cli/commands.h"
#include "cli/json_values.h"
#include "cli/price_loading.h"
#include "cli/replay_json.h"
#include "cli/replay_options.h"
#include "cli/replay_script.h"
#include "cli/scratch_folder.h"
#include "core/chart/chart_indicator_source.h"
#include "core/method/method_overlay.h"
#include "core/platform/registry_store.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/method/suggested_exit.h"
#include "core/trading/trade_commands.h"
#include "core/trading/trade_points.h"
#include "core/util/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tickvane::cli {
namespace {

// One replayed session: the settings over a scratch registry, the session clock, the chart's
// indicators and the method overlay, whose suggested exit Buy and Short take as their close point.
class Replay {
public:
    // Members are built in declaration order: host, registry, settings, session, indicators,
    // averages, overlay. The registry file lives in the scratch folder, so the user's settings are
    // not read or changed. The lambdas below keep this, so RunReplay builds the Replay behind a
    // unique_ptr and never moves it.
    Replay(const ReplayOptions& options, const std::filesystem::path& scratch)
        : options(options)
        , registry(scratch / RegistryStore::UserFileName)
        , settings(registry, scratch)
        , session(settings, host)
        , averages(settings, indicators)
    {
        session.SetIndicators(&averages);
        indicators.SetOverlayRecompute([this](const PriceSeries& series) {
            overlay.Recompute(series, { settings.skipAfterHours != 0, settings.rovaruda, 0 });
        });
        ConnectSuggestedExit(session.Account(), overlay);
        // Each logged action line is kept in order and reported as usageLog in the final JSON.
        session.hooks.logAction = [this](const std::string& line) { logged.push_back(line); };
    }

    // Applies the options and loads the file; the usage error or the load's messages on failure.
    std::optional<std::string> Prepare();
    // Prepare must run first, because it sets the onLoadFinished that begins the session. True
    // only when the file loads.
    bool Load();
    std::vector<std::string> LoadMessages() const { return host.Messages(); }
    nlohmann::json Run();

private:
    void Do(const ReplayAction& action);
    void Order(ReplayAction::Kind kind);
    nlohmann::json StepJson(const ReplayAction& action);
    nlohmann::json FinalJson();

    // Held by reference; RunReplay keeps the options alive for the whole run.
    const ReplayOptions& options;
    CollectingUiHost host;
    RegistryStore registry;
    SettingsStore settings;
    TradingSession session;
    ChartIndicators indicators;
    ChartIndicatorSource averages;
    MethodOverlay overlay;
    std::vector<std::string> logged;
    // How many host messages have already been reported; StepJson reports only those after it.
    size_t messagesSeen = 0;
    // Set by Finish, by an order given once the session is over, or by Trade when the session was
    // already over. FinalJson uses it to choose the score and to decide whether to write the
    // decisions file.
    bool finished = false;
};

// Settings are applied first, then the market kind. When both --futures and --forex are given, the
// forex pip replaces the futures tick size, because it is written later.
std::optional<std::string> Replay::Prepare()
{
    for (const auto& [name, value] : options.settings) {
        if (!ApplyReplaySetting(settings, name, value))
            return "--set " + name + "=" + value + ": no such setting, or a value it cannot take";
    }
    PriceSeries& series = settings.series;
    series.isImport = true;
    if (options.futures) {
        series.isFutures = true;
        series.tickSize = options.futures->tickSize;
        series.tickValue = options.futures->tickValue;
        series.dayMargin = options.futures->dayMargin;
        series.nightMargin = options.futures->nightMargin;
    }
    if (options.forex) {
        series.isForex = true;
        series.tickSize = options.forex->pip;
        settings.forexLeverage = options.forex->leverage;
    }
    if (options.daySession) {
        series.daySessionStart = options.daySession->first;
        series.daySessionEnd = options.daySession->second;
    }
    // On success the bar left current becomes the first bar and the session begins; on failure it
    // does nothing, and Load returns false so the messages get printed.
    series.onLoadFinished = [this] {
        PriceSeries& loaded = settings.series;
        if (!loaded.LoadSucceeded())
            return;
        loaded.first = loaded.current;
        session.BeginSession();
    };
    return std::nullopt;
}

bool Replay::Load()
{
    return LoadPriceFileAndWait(settings.series, host, options.file, options.start, options.end);
}

// Orders are ignored while there are no bars, and Short is ignored while shorting is off. Once the
// session is over an order does not trade; it finishes the session instead and marks finished.
// Otherwise it trades at the series' current price.
void Replay::Order(ReplayAction::Kind kind)
{
    using Kind = ReplayAction::Kind;
    PriceSeries& series = settings.series;
    if (series.bars.empty())
        return;
    if (kind == Kind::Short && settings.shorting <= 0)
        return; // no key or button shorts without short selling
    if (session.SessionOver()) {
        session.FinishSession();
        finished = true;
        return;
    }
    TradingAccount& account = session.Account();
    const float price = series.CurrentPrice();
    switch (kind) {
    case Kind::Buy:
        account.Buy(price);
        break;
    case Kind::Sell:
        account.Sell(price);
        break;
    case Kind::Short:
        account.Short(price);
        break;
    case Kind::Cover:
        account.Cover(price);
        break;
    default:
        break;
    }
}

// Carries out one scripted action, then runs the host's posted work so the step's JSON sees its
// effects. An open or close point the series cannot take is skipped without a message; the step is
// still reported.
void Replay::Do(const ReplayAction& action)
{
    using Kind = ReplayAction::Kind;
    PriceSeries& series = settings.series;
    switch (action.kind) {
    case Kind::Next:
        session.Step();
        break;
    case Kind::Buy:
    case Kind::Sell:
    case Kind::Short:
    case Kind::Cover:
        Order(action.kind);
        break;
    case Kind::Trade:
        // Whether the session was over is read before the trade command runs. Once finished is
        // true it stays true.
        finished = finished || session.SessionOver();
        RunTradeCommand(session, TradeCommand::TradeAction);
        break;
    case Kind::Back:
        session.BackOneBar();
        break;
    case Kind::SkipDay:
        session.SkipToNextDay();
        break;
    case Kind::SkipEnd:
        session.SkipToEndOfDay();
        break;
    case Kind::StartOver:
        session.StartOver();
        // The step is reported only after this wait on the series and its posted work.
        WaitForLoadAndRunPosted(series, host);
        break;
    case Kind::OpenPointBuy:
    case Kind::OpenPointShort:
        if (CanSetOpenPoint(series))
            SetOpenPoint(
                series, action.price1, action.kind == Kind::OpenPointBuy ? OpenSide::Buy : OpenSide::Short);
        break;
    case Kind::ClosePoints:
        if (CanSetClosePoints(series))
            SetClosePoints(series, action.price1, action.price2);
        break;
    case Kind::Finish:
        session.FinishSession();
        finished = true;
        break;
    }
    host.RunPosted();
}

// Reports the state after one action. Only new messages go out: with 3 seen and 5 now held,
// messages 4 and 5 are reported and messagesSeen becomes 5. buttons pairs the account's two trade
// buttons, and alert is null when there is none.
nlohmann::json Replay::StepJson(const ReplayAction& action)
{
    const PriceSeries& series = settings.series;
    const TradeButtons buttons = session.Account().Buttons();
    const auto alert = session.Alert();
    const std::vector<std::string> messages = host.Messages();
    const std::vector<std::string> fresh(
        messages.begin() + static_cast<std::ptrdiff_t>(messagesSeen), messages.end());
    messagesSeen = messages.size();
    return {
        { "action", action.text },
        { "current", series.current },
        { "date", BarDateText(series) },
        { "phase", series.phase },
        { "price", ShortestDouble(series.CurrentPrice()) },
        { "cash", series.cash },
        { "position", PositionSize(series) },
        { "gainPercent", GainPercent(series) },
        { "buyHoldPercent", BuyAndHoldPercent(series) },
        { "sessionOver", session.SessionOver() },
        { "timeLeft", session.TimeLeftText() },
        { "buttons", { ButtonJson(buttons.first), ButtonJson(buttons.second) } },
        { "caption", PointCaption(series) },
        { "alert",
            alert ? nlohmann::json { { "title", alert->title }, { "text", alert->text },
                { "price", ShortestDouble(alert->price) } }
                  : nlohmann::json(nullptr) },
        { "messages", fresh },
    };
}

// The score is the session's own last score when the run finished and one exists. Otherwise it is
// ScoreSession over the series as it stands, with buy-and-hold shown according to the settings.
nlohmann::json Replay::FinalJson()
{
    const PriceSeries& series = settings.series;
    const SessionScore score = finished && session.LastScore()
        ? *session.LastScore()
        : ScoreSession(series, settings.showBuyAndHold != 0);
    nlohmann::json decisionFile = nullptr;
    // The decisions file is written only for a finished run with saveDecisions on. A failure to
    // make the folder is ignored, and decisionFile stays null if nothing was written.
    if (finished && settings.saveDecisions) {
        // Where the program writes it when the results dialog closes: the data folder.
        const std::filesystem::path folder = DataFolderPath();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (const auto written = session.WriteDecisions(folder))
            decisionFile = written->string();
    }
    return {
        { "cash", series.cash },
        { "gainPercent", GainPercent(series) },
        { "buyHoldPercent", BuyAndHoldPercent(series) },
        { "sessionOver", session.SessionOver() },
        { "banner", session.BannerText() },
        { "finished", finished },
        { "trades", TradesJson(series) },
        { "score", ScoreJson(score) },
        { "decisionFile", decisionFile },
        { "usageLog", logged },
    };
}

// Load messages are reported once at the top and counted as seen, so the first step lists only
// messages its own action produced. Each action runs and is then recorded, in script order.
nlohmann::json Replay::Run()
{
    nlohmann::json steps = nlohmann::json::array();
    const std::vector<std::string> loadMessages = host.Messages();
    messagesSeen = loadMessages.size();
    for (const ReplayAction& action : options.script.actions) {
        Do(action);
        steps.push_back(StepJson(action));
    }
    return { { "ok", true }, { "messages", loadMessages }, { "steps", steps }, { "final", FinalJson() } };
}

} // namespace

// Exits with 2 on usage errors, with whatever PrintFailure returns on folder or load failures, and
// with 0 after the JSON. replay is declared after scratch, so it is destroyed first, before the
// folder that holds its registry file.
int RunReplay(Arguments args)
{
    auto read = ReadReplayOptions(args);
    if (const auto* error = std::get_if<std::string>(&read))
        return UsageError("replay: " + *error);
    const ReplayOptions& options = std::get<ReplayOptions>(read);

    ScratchFolder scratch;
    if (scratch.Path().empty())
        return PrintFailure({ "Cannot make a temporary folder for the replay's settings." });
    auto replay = std::make_unique<Replay>(options, scratch.Path());
    if (const auto error = replay->Prepare())
        return UsageError("replay: " + *error);
    if (!replay->Load())
        return PrintFailure(replay->LoadMessages());
    PrintJson(replay->Run());
    return 0;
}

} // namespace tickvane::cli
