/*
 * Runs a price download on a jthread worker on behalf of the UI thread. StartPriceLoad and
 * ReloadPrices stop any running worker, change the session under sessionMutex along with the
 * series' symbol and times, and then StartWorker resets the series and starts RunWorker. The
 * worker's LoadAll loads the main history, then the second ticker's, and places the session in the
 * bars, writing the series under its lock. RunWorker then settles the flags and posts the
 * observer's notice. StopWorker cancels through both the `cancel` flag the transfers watch and the
 * stop token LoadAll checks.
 */
#include "core/data/price_history_loader.h"

#include "core/data/price_text.h"
#include "core/data/session_placement.h"
#include "core/net/http_client.h"
#include "core/net/raw_http.h"
#include "core/platform/registry_store.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tickvane {

namespace {

// What the text loader starts its smallest-gap scan from.
constexpr int32_t NoInterval = 10'000'000;

// The smallest time gap between neighbouring bars, or NoInterval with fewer than two bars; times
// 0, 86,400 and 90,000 give 3,600. The min with NoInterval also keeps the int64 gap within int32.
int32_t SmallestGap(const std::vector<PriceBar>& bars)
{
    int64_t gap = NoInterval;
    for (size_t i = 1; i < bars.size(); ++i)
        gap = std::min<int64_t>(gap, std::llabs(static_cast<int64_t>(bars[i].time) - bars[i - 1].time));
    return static_cast<int32_t>(gap);
}

// A zero or negative duration gives 0, meaning no end. Otherwise the end is start plus whole days
// of 86,400 seconds, clamped to the int32 range, so start 1,000,000 with 30 days gives 3,592,000.
DateValue EndOf(DateValue start, int32_t durationDays)
{
    if (durationDays <= 0)
        return 0;
    const int64_t end = static_cast<int64_t>(start) + static_cast<int64_t>(durationDays) * 86'400;
    return static_cast<DateValue>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}

} // namespace

PriceHistoryLoader::PriceHistoryLoader(
    SettingsStore& settings, Config config, UiHost& ui, PriceLoadObserver& observer)
    : settings(settings)
    , config(std::move(config))
    , ui(ui)
    , observer(observer)
{
}

PriceHistoryLoader::~PriceHistoryLoader()
{
    StopWorker();
}

void PriceHistoryLoader::StartPriceLoad(
    std::string_view tickerEntry, DateValue start, int32_t durationDays, Mystery mystery)
{
    // The old worker must be joined before the session and series it reads are changed.
    StopWorker();
    const TickerEntry entry = SplitTickerEntry(tickerEntry);
    PriceSeries& series = settings.series;
    {
        std::lock_guard guard(sessionMutex);
        // Starts from a fresh session, so the end, endText and chart values of the last load are
        // cleared.
        session = {};
        session.ticker = entry.ticker;
        session.company = entry.company;
        session.title = SessionTitle(entry, mystery);
        session.mystery = mystery;
        session.start = start;
        session.durationDays = durationDays;
        session.chosenEnd = EndOf(start, durationDays);
        session.end = session.chosenEnd;
        session.secondTicker = series.symbol2;
    }
    series.symbol = entry.ticker;
    series.quiet = mystery == Mystery::Yes;
    series.startTime = start;
    series.endTime = EndOf(start, durationDays);
    StartWorker();
}

void PriceHistoryLoader::ReloadPrices(std::string_view ticker, int32_t chartValue1, int32_t chartValue2)
{
    // Unlike StartPriceLoad, the session is not reset here: start, chosenEnd, title and the end
    // moved by the last load all stay.
    StopWorker();
    PriceSeries& series = settings.series;
    {
        std::lock_guard guard(sessionMutex);
        session.ticker = std::string(ticker);
        session.chartValue1 = chartValue1;
        session.chartValue2 = chartValue2;
        session.secondTicker = series.symbol2;
    }
    series.symbol = std::string(ticker);
    // The show-time value is copied from the registry into the settings only when the registry
    // holds one.
    if (const auto showTime = settings.Registry().ReadDword(SettingsStore::KeyPath, ShowTimeSetting))
        settings.WriteDword(ShowTimeSetting, *showTime);
    StartWorker();
}

PriceLoadSession PriceHistoryLoader::Session() const
{
    std::lock_guard guard(sessionMutex);
    return session;
}

void PriceHistoryLoader::StartWorker()
{
    PriceSeries& series = settings.series;
    // The session's running values go before the worker starts, on the UI thread that owns them.
    series.Reset();
    series.revealedOpen = 0;
    series.midDayPrice = 0;
    series.openPoint = 0;
    series.closePoint1 = 0;
    series.closePoint2 = 0;
    series.hasTime = false;
    // The flags are set before the thread starts so IsLoading is true once this returns. cancel
    // goes back to 0, or the new transfers would stop at once.
    series.loadState.store(PriceSeries::LoadState::Downloading);
    loading.store(true);
    loaded.store(false);
    cancel.store(0);
    {
        // Set before the thread starts so that a following WaitUntilIdle waits for this worker.
        std::lock_guard guard(runMutex);
        running = true;
    }
    ui.Repaint();
    worker = std::jthread([this](std::stop_token stop) { RunWorker(stop); });
}

// Without a joinable worker there is nothing to stop. `cancel` reaches the transfers through
// TransferControl, request_stop reaches the checks in LoadAll, and join waits for RunWorker to
// end.
void PriceHistoryLoader::StopWorker()
{
    if (!worker.joinable())
        return;
    cancel.store(1);
    worker.request_stop();
    worker.join();
}

bool PriceHistoryLoader::WaitUntilIdle(std::chrono::milliseconds bound)
{
    std::unique_lock guard(runMutex);
    return runEnded.wait_for(guard, bound, [this] { return !running; });
}

void PriceHistoryLoader::RunWorker(std::stop_token stop)
{
    const bool ok = LoadAll(stop);
    // A load stopped after LoadAll succeeded still counts as not loaded.
    const bool cancelled = stop.stop_requested();
    loaded.store(ok && !cancelled);
    loading.store(false);
    settings.series.loadState.store(PriceSeries::LoadState::Idle);
    // A cancelled load is being replaced or torn down: nobody waits for its news.
    if (!cancelled) {
        PriceLoadObserver* target = &observer;
        ui.Post([target, ok] { target->PriceLoadEnded(ok); });
        settings.Log().Write("DONE LOADDATA");
    }
    {
        std::lock_guard guard(runMutex);
        running = false;
    }
    // Notified only after running is cleared under runMutex, so WaitUntilIdle's predicate sees
    // false.
    runEnded.notify_all();
}

bool PriceHistoryLoader::LoadAll(std::stop_token stop)
{
    // A copy, so the end that LoadAll writes back into the session under sessionMutex does not
    // change this run's inputs.
    const PriceLoadSession request = Session();
    PriceSeries& series = settings.series;

    std::vector<PriceBar> bars;
    ColumnMap columns;
    // Stop is checked after the download because LoadPriceHistory itself looks only at `cancel`.
    if (!LoadPriceHistory(request.ticker, bars, &columns) || stop.stop_requested())
        return false;
    {
        std::lock_guard guard(series.lock);
        series.barInterval = SmallestGap(bars);
        series.bars = std::move(bars);
        series.columns = columns;
        series.phase = 1;
        series.BuildWeekBars();
    }

    // With no second ticker, the empty list replaces the series' bars2. A failed second load
    // returns false after the main bars are already in place.
    std::vector<PriceBar> second;
    if (!request.secondTicker.empty()
        && (!LoadPriceHistory(request.secondTicker, second) || stop.stop_requested()))
        return false;
    {
        std::lock_guard guard(series.lock);
        series.bars2 = std::move(second);
    }

    const SessionPlacement placement = PlaceSession(
        series.bars, request.start, request.chosenEnd, series.startAtEnd ? OpenAtEnd::Yes : OpenAtEnd::No);
    if (placement.startMoved) {
        if (!series.quiet) {
            UiHost* host = &ui;
            ui.Post([host, text = MovedStartWarning(placement.movedTo)] {
                host->MessageBox(MovedStartCaption, text, UiHost::BoxKind::Warning);
            });
        }
        // The session's end moves with the start only when a duration gave a chosen end.
        if (request.chosenEnd != 0) {
            std::lock_guard guard(sessionMutex);
            session.end = placement.end;
            session.endText = FormatDate(placement.end, 2);
        }
        settings.Log().Write("Warning: Started before data");
    }
    std::lock_guard guard(series.lock);
    series.first = placement.first;
    series.current = placement.current;
    series.last = placement.last;
    return true;
}

bool PriceHistoryLoader::LoadPriceHistory(
    const std::string& ticker, std::vector<PriceBar>& target, ColumnMap* columns)
{
    DebugLog& log = settings.Log();
    const char* name = ticker.c_str();
    // Cleared first, so every failure below leaves `target` empty.
    target.clear();
    log.Writef("About to load data for %s", name);

    // The transfers watch `cancel`, so StopWorker can break off a download that is still waiting.
    const TransferControl control { nullptr, &cancel, limits };
    std::optional<std::string> reply;
    if (const std::optional<std::string> quoteUrl = QuoteServiceUrl(config, ticker)) {
        reply = FetchUrl(*quoteUrl, nullptr, control);
        log.Writef("Loaded data for %s", name);
        log.Write(*quoteUrl);
        if (!reply || reply->empty()) {
            log.Writef("Retrying to load for %s", name);
            int32_t length = 0;
            reply = FetchUrlRaw(*quoteUrl, &length, 80, limits);
            log.Writef("Done Retrying to load for %s   %d", name, length);
        }
    } else {
        log.Writef("No quote service key configured: skipping it for %s", name);
    }
    if (cancel.load())
        return false;
    // The service host is asked last: when the quote service is not configured, or when both of
    // its fetches gave nothing.
    if (!reply || reply->empty()) {
        log.Writef("Things aren't working!! for %s", name);
        reply = FetchUrl(ServiceHistoryUrl(config, ticker), nullptr, control);
    }
    if (cancel.load())
        return false;

    switch (JudgeHistoryReply(reply)) {
    case ReplyVerdict::NoData:
        Notify(PriceLoadObserver::Failure::NoData, ticker);
        return false;
    case ReplyVerdict::NotFound:
        Notify(PriceLoadObserver::Failure::NotFound, ticker);
        return false;
    case ReplyVerdict::Text:
        break;
    }
    // A reply of one line is a message of the source, not a price table: it gets the one notice
    // below, not the parser's box about line ends as well.
    if (reply->find('\n') == std::string::npos) {
        log.Writef("No price table for %s: the reply has no line end", name);
        Notify(PriceLoadObserver::Failure::NotFound, ticker);
        return false;
    }
    const bool parsed = ParsePriceText(*reply, target, &ui, &log, columns);
    reply.reset();
    log.Writef("Done Parsing data for %s", name);
    // A reply without a single price row (an error page, a message of the quote service) names
    // no stock that can be traded.
    if (!parsed || target.empty()) {
        Notify(PriceLoadObserver::Failure::NotFound, ticker);
        return false;
    }
    return true;
}

void PriceHistoryLoader::Notify(PriceLoadObserver::Failure failure, const std::string& ticker)
{
    PriceLoadObserver* target = &observer;
    // The ticker is captured by value because the posted task runs later, on the UI thread.
    ui.Post([target, failure, ticker] { target->PriceLoadFailed(failure, ticker); });
}

} // namespace tickvane
