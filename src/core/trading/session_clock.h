#pragma once

#include "core/trading/account_orders.h"
#include "core/trading/alerts.h"
#include "core/trading/session_score.h"
#include "core/trading/trend_line.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tickvane {

class IndicatorSource;
class SettingsStore;
class UiHost;

namespace session_messages {
inline constexpr const char* Caption = "Error";
inline constexpr const char* CloseBeforeNextDay
    = "You must close your position before skipping to the next day.";
inline constexpr const char* CloseBeforeEndOfDay
    = "You must close your position before skipping to the end of the day.";
} // namespace session_messages

// What the session asks of the windows around it. Every hook may stay unset.
struct SessionHooks {
    // One usage-log line.
    std::function<void(const std::string&)> logAction;
    std::function<void()> showTips;
    std::function<void()> closeTips;
    std::function<void()> refreshMenus;
    // The results of an ended session; modal in the program.
    std::function<void(const SessionScore&)> showResults;
    // Leaving the session: hide the main window, then put back a lesson's settings or go to the
    // session setup.
    std::function<void()> leaveSession;
    // Start-over of a downloaded stock: the download path loads it again.
    std::function<void()> reloadDownloaded;
};

// The session clock: how a session begins, what one step reveals, the intraday skips, stepping
// back, starting over, aborting and finishing. It owns the state the chart and the panels read
// besides the series: whether the session is over, the alert slots, the trend lines, and the
// score of the finished session. The revealed open and the mid-day price live in the series,
// where CurrentPrice reads them. UI thread.
class TradingSession {
public:
    TradingSession(SettingsStore& settings, UiHost& ui);

    TradingAccount& Account() { return account; }
    const TradingAccount& Account() const { return account; }
    PriceSeries& Series() { return series; }
    const PriceSeries& Series() const { return series; }
    SettingsStore& Settings() { return settings; }
    const SettingsStore& Settings() const { return settings; }
    UiHost& Ui() { return ui; }
    // The indicators recomputed after every move; none by default.
    void SetIndicators(IndicatorSource* source) { indicators = source; }

    // After a load has finished: logs the session, prepares the chart state and the account,
    // starts the decision log, shows the tips at the first session only.
    void BeginSession();
    // One press of Next: reveals the rest of a partly shown bar, or moves to the next bar (its
    // open only when trading twice per bar), then alerts, end conditions, the decision log and
    // the pending points. At the last bar it ends the session; once ended it does nothing.
    void Step();
    // Intraday data only, refused while a position is open: to the first in-session bar of the
    // next day, or to the first in-session bar five minutes before the session's end.
    void SkipToNextDay();
    void SkipToEndOfDay();
    // Back one bar (never below bar 0), undoing the trades at or after the new current bar.
    void BackOneBar();
    // Closes any position and loads the same data again; BeginSession follows the load.
    void StartOver();
    // Closes any position and leaves the session.
    void Abort();
    void EndSession();
    // Closes the position, scores the session, shows the results, and leaves as Abort does.
    void FinishSession();

    bool SessionOver() const { return sessionOver; }
    // Whether the clock and the orders may act: bars are loaded and no load is replacing them.
    bool Ready() const;
    std::string TimeLeftText() const;
    std::string BannerText() const;
    const AlertSlots& Slots() const { return alertSlots; }
    std::optional<ShownAlert> Alert() const;
    // The score of the last finished session.
    const std::optional<SessionScore>& LastScore() const { return lastScore; }
    // The results dialog's Continue: writes the decision file into `folder` when `SaveDecisions`
    // is on and the data is daily. The path written, or nullopt.
    std::optional<std::filesystem::path> WriteDecisions(const std::filesystem::path& folder) const;

    SessionHooks hooks;
    // The user's lines, in drawing order; the trend-line alerts read them.
    std::vector<TrendLine> trendLines;

private:
    enum class Skipped { No, Yes, ToTheLastBar };
    // Moves `current` past bars outside the regular session hours when `SkipAfterHours` is on.
    Skipped SkipAfterHours();
    void ClearPartialBar();
    void Recalculate();
    void AddDecisionRow();
    void CloseAnyPosition();
    void Leave();
    template <typename Arrived> void SkipForward(const char* refusal, Arrived arrived);

    SettingsStore& settings;
    PriceSeries& series;
    UiHost& ui;
    TradingAccount account;
    IndicatorSource* indicators = nullptr;
    AlertSlots alertSlots;
    bool sessionOver = false;
    // Set while a step runs: a step asked for meanwhile is dropped.
    bool stepBusy = false;
    // Set by StartOver until the reloaded session begins, which is then marked as restarted.
    bool restartPending = false;
    std::optional<SessionScore> lastScore;
};

} // namespace tickvane
