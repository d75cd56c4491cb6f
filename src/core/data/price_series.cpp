/*
 * Holds one instrument's bars and simulated account, and runs file loads on a worker thread.
 * LoadFile waits for any earlier worker, resets the session fields and the account, marks a load
 * as running under loadMutex, then starts a jthread that runs LoadPriceFile and then FinishLoad.
 * FinishLoad clears that mark and wakes WaitForLoad. StopLoad asks the worker to stop and joins
 * it, and the destructor calls StopLoad.
 */
#include "core/data/price_series.h"

#include "core/data/price_file_loader.h"
#include "core/data/week_bars.h"
#include "core/platform/ui_host.h"

#include <ctime>
#include <filesystem>

namespace tickvane {

PriceSeries::PriceSeries(UiHost* ui)
    : ui(ui)
{
}

PriceSeries::~PriceSeries()
{
    // The worker reaches this object through `this`, so it must be finished before any member is
    // torn down.
    StopLoad();
}

float PriceSeries::CurrentPrice() const
{
    // Each partial-bar price counts as unset at 0 and is tried in this order. With revealedOpen 0
    // and midDayPrice 12.5 the result is 12.5.
    if (revealedOpen != 0)
        return revealedOpen;
    if (midDayPrice != 0)
        return midDayPrice;
    // An index outside bars, including any index into an empty list, yields 0 instead of reading a
    // bar.
    if (current < 0 || static_cast<size_t>(current) >= bars.size())
        return 0;
    return CurrentBar().close;
}

void PriceSeries::Reset()
{
    trades.clear();
    stopPrice = 0;
    stopHit = false;
    buyHoldPrice = 0;
    startingCash = options.startCash;
    cash = options.startCash;
    noDate = false;
    priceOnly = false;
    hasVolume = true;
    if (ui)
        ui->Repaint();
}

void PriceSeries::LoadFile(
    const std::string& path, DateValue start, DateValue end, std::optional<std::string> name)
{
    // One load at a time: a load still running finishes before the next begins.
    if (loader.joinable())
        loader.join();

    filePath = path;
    sectorName.clear();
    // Without a given name, a path ending in "abc.csv" is shown as "abc.csv".
    displayName = name ? *name : std::filesystem::path(path).filename().string();
    quiet = false;
    openPoint = 0;
    closePoint1 = 0;
    closePoint2 = 0;
    startTime = start;
    endTime = end;
    // The subtraction is done in 64 bits so that it cannot overflow. The division truncates, so a
    // span of 2 days and 1 hour (176,400) gives 2.
    sessionDays = static_cast<int32_t>((static_cast<int64_t>(end) - start) / 86400);
    Reset();
    // Set before the worker starts, so the UI never sees an idle series between the call and the
    // worker's first step.
    progress.store(0);
    loadState.store(LoadState::LoadingFile);
    loadSucceeded.store(false);
    {
        std::lock_guard guard(loadMutex);
        // This is set before the worker exists, so a WaitForLoad right after LoadFile waits
        // instead of reporting no load.
        loadRunning = true;
    }
    LoadRequest request { path, start, end, loadHooks };
    loader = std::jthread([this, request = std::move(request)](std::stop_token stop) {
        LoadPriceFile(*this, request, stop);
        // FinishLoad follows LoadPriceFile on every return, including one after a stop request.
        FinishLoad();
    });
}

void PriceSeries::StopLoad()
{
    if (loader.joinable()) {
        loader.request_stop();
        loader.join();
    }
}

void PriceSeries::FinishLoad()
{
    {
        std::lock_guard guard(loadMutex);
        loadRunning = false;
    }
    // Waiters recheck loadRunning under loadMutex, so notifying after the lock is released loses
    // no wakeup.
    loadEnded.notify_all();
}

bool PriceSeries::WaitForLoad(std::chrono::milliseconds bound)
{
    std::unique_lock guard(loadMutex);
    // The predicate covers spurious wakeups. On timeout it returns the predicate's current value,
    // and it returns true at once when nothing runs.
    return loadEnded.wait_for(guard, bound, [this] { return !loadRunning; });
}

int32_t PriceSeries::PriceDecimals() const
{
    if (decimals != -1)
        return decimals;
    if (!isFutures && !isForex)
        return 2;
    const double tick = tickSize;
    // For example, tickSize 0.0001 gives 4, 0.01 gives 3 and 0.25 gives 2.
    if (tick < 0.001)
        return 4;
    if (tick < 0.03)
        return 3;
    return 2;
}

bool PriceSeries::IsInDaySession() const
{
    if (current < 0 || static_cast<size_t>(current) >= bars.size())
        return false;
    const std::time_t time = CurrentBar().time;
    std::tm local {};
    if (!localtime_r(&time, &local))
        return false;
    // For example, 14:30 becomes 870.
    const int32_t minutes = local.tm_hour * 60 + local.tm_min;
    if (daySessionStart < daySessionEnd)
        return minutes >= daySessionStart && minutes <= daySessionEnd;
    // A session with start >= end wraps midnight. With start 1020 and end 975, 23:00 (1380) is
    // inside and 16:30 (990) is outside. When start equals end, every minute is inside.
    return minutes >= daySessionStart || minutes <= daySessionEnd;
}

void PriceSeries::BuildWeekBars()
{
    weekBars = MergeWeeks(bars);
}

} // namespace tickvane
