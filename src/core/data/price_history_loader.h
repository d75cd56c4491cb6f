#pragma once

#include "core/data/data_sources.h"
#include "core/data/price_bar.h"
#include "core/data/price_load_notices.h"
#include "core/net/transfer_limits.h"
#include "core/util/config.h"
#include "core/util/dates.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tickvane {

struct ColumnMap;
class SettingsStore;
class UiHost;

// What the session asked to load, as the loader keeps it.
struct PriceLoadSession {
    std::string ticker;
    std::string company;
    std::string title; // "Mystery Stock", "IBM (International Business Machines)" or "IBM"
    Mystery mystery = Mystery::No;
    DateValue start = 0; // the chosen start
    int32_t durationDays = 0;
    DateValue chosenEnd = 0; // start + duration, 0 without a duration
    DateValue end = 0; // the end after the last load: moved on with a moved start
    std::string endText; // the moved end in date style 2, empty when the start was not moved
    std::string secondTicker; // loaded into the series' second bar list when not empty
    int32_t chartValue1 = 0; // the chart's display values, kept for it as they came
    int32_t chartValue2 = 0;
};

// Downloads a session's daily history into the settings' price series on a worker thread: the
// quote service first (when configured), the raw transport next, the service host last. Sets the
// session's first, current and last bar and tells the observer how it went. Every step is written
// to the settings' debug log.
//
// Threads: StartPriceLoad and ReloadPrices are called on the UI thread. While the worker runs
// (IsLoading) the series' `loadState` is Downloading and the UI reads nothing else of the series;
// the worker puts bars and positions in place under the series' lock. Boxes and notices are
// posted to the UiHost. Destroying the loader cancels a running download and waits for it.
class PriceHistoryLoader {
public:
    PriceHistoryLoader(SettingsStore& settings, Config config, UiHost& ui, PriceLoadObserver& observer);
    ~PriceHistoryLoader();
    PriceHistoryLoader(const PriceHistoryLoader&) = delete;
    PriceHistoryLoader& operator=(const PriceHistoryLoader&) = delete;

    // Starts loading "TICKER" or "TICKER|Company" from `start` for `durationDays` (0: to the end
    // of the data). A mystery pick is quiet: a moved start is not announced. A load still running
    // is cancelled first.
    void StartPriceLoad(std::string_view tickerEntry, DateValue start, int32_t durationDays, Mystery mystery);
    // Loads the running session's history again with the same title and dates.
    void ReloadPrices(std::string_view ticker, int32_t chartValue1, int32_t chartValue2);

    // One history into `target` (ascending). Posts the failure notice and returns false when no
    // source gave a price table. Runs on the worker; blocking.
    bool LoadPriceHistory(
        const std::string& ticker, std::vector<PriceBar>& target, ColumnMap* columns = nullptr);

    bool IsLoading() const { return loading.load(); }
    bool IsLoaded() const { return loaded.load(); }
    // Waits, at most `bound`, until no worker runs; true when none does.
    bool WaitUntilIdle(std::chrono::milliseconds bound);
    PriceLoadSession Session() const;

    // Tests shorten how long a silent source may keep a load waiting.
    void SetTransferLimits(const TransferLimits& value) { limits = value; }

    static constexpr const char* ShowTimeSetting = "RTShowTime";

private:
    void StartWorker();
    void StopWorker();
    void RunWorker(std::stop_token stop);
    bool LoadAll(std::stop_token stop);
    void Notify(PriceLoadObserver::Failure failure, const std::string& ticker);

    SettingsStore& settings;
    const Config config;
    UiHost& ui;
    PriceLoadObserver& observer;
    TransferLimits limits;

    mutable std::mutex sessionMutex;
    PriceLoadSession session;

    std::atomic<bool> loading { false };
    std::atomic<bool> loaded { false };
    std::atomic<uint32_t> cancel { 0 };
    std::mutex runMutex;
    std::condition_variable runEnded;
    bool running = false;
    std::jthread worker;
};

} // namespace tickvane
