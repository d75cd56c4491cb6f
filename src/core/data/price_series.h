#pragma once

#include "core/data/column_map.h"
#include "core/data/key_gate.h"
#include "core/data/price_bar.h"
#include "core/data/trade_record.h"
#include "core/method/sorvik_settings.h"
#include "core/util/dates.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tickvane {

class UiHost;

// What the series takes from the settings: set by their owner, read by Reset.
struct SeriesOptions {
    int32_t startCash = 10000; // `StartCash`, whole dollars
};

// Hooks for tests of the file loader.
struct LoadHooks {
    // Runs on the loader thread after both counting scans, before the rows are read.
    std::function<void()> betweenScans;
};

// Everything known about the one instrument of a session: its bars, which bar is "now", where the
// session began and ends, what the data contains, and the simulated account.
//
// Threads: the UI thread owns the series. LoadFile runs the price file loader on a worker that
// builds the new bars apart and puts them in place under `lock`; while a load runs (`loadState`
// is not 0) the UI reads only `loadState` and `progress`. The loader reports back by posting to
// the UiHost: message boxes, progress repaints, and at the end `onLoadFinished` and a repaint,
// always in that order and on every path.
class PriceSeries {
public:
    enum class LoadState : int32_t { Idle = 0, Downloading = 1, LoadingFile = 2 };

    explicit PriceSeries(UiHost* ui = nullptr);
    ~PriceSeries();
    PriceSeries(const PriceSeries&) = delete;
    PriceSeries& operator=(const PriceSeries&) = delete;

    // The bar at `current`. The series must hold bars.
    PriceBar& CurrentBar() { return bars[static_cast<size_t>(current)]; }
    const PriceBar& CurrentBar() const { return bars[static_cast<size_t>(current)]; }
    // The price at which anything done "now" is valued: the revealed open while trading at the
    // open, else the mid-day price while the day is paused, else the current bar's close.
    float CurrentPrice() const;
    // Before every load: empties the trade list, clears the stop and the buy-and-hold price,
    // sets the starting cash and the cash to `options.startCash`, clears noDate and priceOnly,
    // sets hasVolume, and asks for a repaint. UI thread.
    void Reset();
    // Starts loading a price file (text or .raw) on a worker thread and returns at once. The
    // display name defaults to the file's name. UI thread.
    void LoadFile(const std::string& path, DateValue start, DateValue end,
        std::optional<std::string> displayName = std::nullopt);
    // Stops a running file load and waits for its worker to end; a stopped load reports nothing.
    // For shutting down while a load runs. UI thread.
    void StopLoad();
    // Waits, at most `bound`, until no file load runs; true when none does.
    bool WaitForLoad(std::chrono::milliseconds bound);
    // Whether the last file load that ended succeeded.
    bool LoadSucceeded() const { return loadSucceeded.load(); }
    void SetLoadSucceeded(bool ok) { loadSucceeded.store(ok); }
    // Decimals to print prices with: `decimals` when known, else 2 for stocks and by tickSize
    // for futures and forex (below 0.001: 4, below 0.03: 3, else 2).
    int32_t PriceDecimals() const;
    // Whether the current bar's local time of day lies in the futures day session
    // [daySessionStart, daySessionEnd] (minutes after midnight; a session with start >= end runs
    // across midnight).
    bool IsInDaySession() const;
    // Fills weekBars from bars (see MergeWeeks).
    void BuildWeekBars();
    void StartKeyGate() { keyGate.Start(); }
    void SignalKeyReleased() { keyGate.KeyReleased(); }
    bool KeyGateRunning() const { return keyGate.IsRunning(); }

    UiHost* Ui() const { return ui; }
    void SetUi(UiHost* host) { ui = host; }

    // Guards bars and the fields the loader writes, for readers on other threads.
    std::mutex lock;
    bool startAtEnd = false;
    int32_t current = 0;
    int32_t last = 0;
    int32_t first = 0;
    int32_t phase = 1; // 1 complete bar (trading at its close), -1 only its open shown, 0 mid-bar
    std::vector<PriceBar> chartList1; // kept for the chart's use
    std::vector<PriceBar> chartList2;
    // The method overlay's record; its first four numbers are the regular session's hours.
    SorvikSettings methodSettings;
    int32_t barKind = 2;
    int32_t decimals = -1; // -1: not yet known
    float nightMargin = 0;
    float dayMargin = 0;
    std::string symbol;
    std::string symbol2;
    std::string spareText;
    std::string filePath;
    std::string sectorName;
    std::string displayName;
    int32_t sectorIndex = 0;
    bool quiet = false;
    bool startedOver = false;
    std::atomic<LoadState> loadState { LoadState::Idle };
    bool isImport = false;
    std::atomic<int32_t> progress { 0 }; // 0–99, the file loader's last report
    DateValue startTime = 0;
    DateValue endTime = 0;
    int32_t sessionDays = 0;

    // The account.
    float tickSize = 0;
    float tickValue = 0;
    bool isFutures = false;
    bool isForex = false;
    int32_t startingCash = 0;
    int32_t cash = 0;
    float openPoint = 0;
    bool openPointAbove = false;
    bool openPointBuy = false;
    float closePoint1 = 0;
    float closePoint2 = 0;
    bool closePoint1Above = false;
    bool closePoint2Above = false;
    float buyHoldPrice = 0;

    bool hasTime = false;
    bool hasVolume = false;
    int32_t barInterval = 0; // smallest gap between consecutive bars seen by the text loader, seconds
    bool noDate = false;
    bool priceOnly = false;
    int32_t daySessionStart = 0; // minutes after midnight
    int32_t daySessionEnd = 0;
    float stopPrice = 0;
    bool stopHit = false;

    // The chart's partial-bar prices that CurrentPrice consults; 0 = none.
    float revealedOpen = 0;
    float midDayPrice = 0;

    std::vector<PriceBar> bars; // ascending by time after every load
    std::vector<PriceBar> bars2; // bars of symbol2, when one is given
    std::vector<PriceBar> weekBars; // Sunday-to-Saturday merges of bars
    std::vector<TradeRecord> trades;

    // The column layout of the last text file loaded.
    ColumnMap columns;
    SeriesOptions options;
    // Runs on the UI thread when a file load has ended, successfully or not (the session start).
    std::function<void()> onLoadFinished;
    LoadHooks loadHooks;

private:
    void FinishLoad();

    UiHost* ui;
    KeyGate keyGate;
    std::mutex loadMutex;
    std::condition_variable loadEnded;
    bool loadRunning = false;
    std::atomic<bool> loadSucceeded { false };
    std::jthread loader;
};

} // namespace tickvane
