#include "core/trading/session_clock.h"

#include "core/platform/ui_host.h"
#include "core/trading/end_conditions.h"
#include "core/trading/indicator_source.h"
#include "core/trading/session_hours.h"
#include "core/trading/session_texts.h"
#include "core/trading/settings_store.h"
#include "core/trading/trade_points.h"
#include "core/util/dates.h"

namespace tickvane {
namespace {

// Minutes after midnight of a bar, local time.
int32_t MinuteOfDay(const PriceBar& bar)
{
    const CalendarRecord local = ToCalendar(bar.time);
    return local.hour * 60 + local.minute;
}

bool SameDay(const PriceBar& a, const PriceBar& b)
{
    const CalendarRecord x = ToCalendar(a.time);
    const CalendarRecord y = ToCalendar(b.time);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

} // namespace

TradingSession::TradingSession(SettingsStore& settings, UiHost& ui)
    : settings(settings)
    , series(settings.series)
    , ui(ui)
    , account(settings, &ui)
{
}

bool TradingSession::Ready() const
{
    // While the loader's worker replaces the bars, the UI thread reads only the load state.
    return series.loadState.load() == PriceSeries::LoadState::Idle && !series.bars.empty();
}

void TradingSession::BeginSession()
{
    if (series.bars.empty())
        return;
    if (hooks.logAction)
        hooks.logAction(SessionStartLine(series));

    sessionOver = false;
    stepBusy = false;
    // A session that follows its own start-over stays marked as restarted; any other is a new one.
    series.startedOver = restartPending;
    restartPending = false;
    ClearPartialBar();
    series.decimals = -1;
    series.decimals = series.PriceDecimals();
    if (SkipAfterHours() == Skipped::ToTheLastBar)
        EndSession();
    Recalculate();
    ui.Repaint();

    if (settings.saveDecisions)
        settings.decisions.Start(series);
    if (settings.showTips) {
        // Tips appear at the first session only.
        settings.WriteDword("ShowTips", 0);
        if (hooks.showTips)
            hooks.showTips();
        settings.showTips = 0;
    }
    if (hooks.refreshMenus)
        hooks.refreshMenus();
    series.openPoint = 0;
    series.closePoint1 = 0;
    series.closePoint2 = 0;
}

void TradingSession::Step()
{
    if (series.loadState.load() != PriceSeries::LoadState::Idle)
        return;
    if (series.bars.empty()) {
        ui.Beep();
        return;
    }
    // An ended session stays where it ended: stepping on after a margin call would let the
    // account wait for a better price before it is scored.
    if (series.KeyGateRunning() || stepBusy || sessionOver)
        return;
    stepBusy = true;
    if (hooks.closeTips)
        hooks.closeTips();
    if (series.stopHit)
        series.stopPrice = 0;

    // One press, in this order:
    // 1. More of the bar shows, or the next bar does (its open only when trading twice per bar).
    // 2. The alerts may stop the day at a price.
    // 3. The decision row of the price now shown.
    // 4. The pending points fill against what is shown of the bar; their decisions go on that row,
    //    and its gain and buy-and-hold are taken again after them.
    // 5. The end conditions are judged on the account as the fills left it.
    // A partly shown bar is completed first, also on the last bar, so that its close is always
    // seen before the session ends. The indicators see a partly shown bar only as far as it is
    // shown, so they are recomputed whenever more of it shows.
    bool ends = false;
    if (series.revealedOpen != 0) {
        series.phase = 1;
        series.revealedOpen = 0;
        alertSlots.opening = {};
        Recalculate();
    } else if (series.midDayPrice != 0) {
        series.midDayPrice = 0;
        alertSlots.midDay = {};
        series.phase = 0;
        Recalculate();
    } else if (series.current < series.last) {
        ++series.current;
        // A skip over after-hours bars that reaches the last bar ends the session with that bar
        // shown whole: there is no later step to show its close.
        ends = SkipAfterHours() == Skipped::ToTheLastBar;
        const bool twice = settings.twicePerDay != 0;
        if (twice && !series.priceOnly && !ends) {
            series.phase = -1;
            series.revealedOpen = series.CurrentBar().open;
        } else {
            series.phase = twice && !ends ? -1 : 1;
        }
        Recalculate();
        const float openShown = series.revealedOpen;
        EvaluateAlerts(series, alertSlots, AlertSettings::From(settings),
            indicators ? indicators->Averages() : MovingAverages {}, trendLines);
        // An alert stops the day at its price: from then on the bar is shown only that far.
        if (series.revealedOpen != openShown || series.midDayPrice != 0)
            Recalculate();
    } else {
        EndSession();
        stepBusy = false;
        return;
    }

    AddDecisionRow();
    FillPendingPoints(account);
    if (settings.saveDecisions)
        settings.decisions.RefreshFigures(series);
    if (ends || AccountEndsSession(series, settings.forexLeverage))
        EndSession();
    ui.Repaint();
    stepBusy = false;
}

void TradingSession::AddDecisionRow()
{
    if (!settings.saveDecisions)
        return;
    if (series.revealedOpen != 0)
        settings.decisions.AddOpenRow(series, alertSlots.opening.line1);
    else if (series.midDayPrice != 0)
        settings.decisions.AddMidDayRow(series, alertSlots.midDay.line1, series.midDayPrice);
    else
        settings.decisions.AddCloseRow(series);
}

TradingSession::Skipped TradingSession::SkipAfterHours()
{
    if (!settings.skipAfterHours || !series.hasTime)
        return Skipped::No;
    bool moved = false;
    while (!BarInSession(series, series.current) && series.current < series.last) {
        ++series.current;
        moved = true;
    }
    if (!moved)
        return Skipped::No;
    return series.current == series.last ? Skipped::ToTheLastBar : Skipped::Yes;
}

template <typename Arrived> void TradingSession::SkipForward(const char* refusal, Arrived arrived)
{
    if (!Ready() || !series.hasTime)
        return;
    if (HasOpenPosition(series)) {
        ui.MessageBox(session_messages::Caption, refusal, UiHost::BoxKind::Error);
        return;
    }
    const PriceBar from = series.CurrentBar();
    while (series.current < series.last) {
        ++series.current;
        if (arrived(from, series.CurrentBar()))
            break;
    }
    if (series.current == series.last)
        EndSession();
    series.phase = 1;
    ClearPartialBar();
    Recalculate();
    ui.Repaint();
}

void TradingSession::SkipToNextDay()
{
    SkipForward(session_messages::CloseBeforeNextDay, [this](const PriceBar& from, const PriceBar& bar) {
        return !SameDay(from, bar) && BarInSession(series, series.current);
    });
}

void TradingSession::SkipToEndOfDay()
{
    const SessionHours hours = SessionHours::Of(series);
    const int32_t target = hours.endHour * 60 + hours.endMinute - 5;
    SkipForward(
        session_messages::CloseBeforeEndOfDay, [this, target](const PriceBar& from, const PriceBar& bar) {
            return !SameDay(from, bar)
                || (BarInSession(series, series.current) && MinuteOfDay(bar) >= target);
        });
}

void TradingSession::BackOneBar()
{
    // Like Next, Back does nothing once the session is over: it would undo a margin call and let
    // the score be changed.
    if (!Ready() || sessionOver || series.current <= 0)
        return;
    series.phase = 1;
    --series.current;
    // The partial prices belonged to the bar left behind.
    ClearPartialBar();
    account.StepBack();
    Recalculate();
    ui.Repaint();
}

void TradingSession::StartOver()
{
    if (!Ready())
        return;
    CloseAnyPosition();
    series.startedOver = true;
    restartPending = true;
    ClearPartialBar();
    sessionOver = false;
    const bool downloaded = !series.isImport && !series.isFutures && !series.isForex;
    if (downloaded) {
        if (hooks.reloadDownloaded)
            hooks.reloadDownloaded();
    } else {
        series.LoadFile(series.filePath, series.startTime, series.endTime, series.displayName);
    }
    ui.Repaint();
}

void TradingSession::Abort()
{
    CloseAnyPosition();
    Leave();
}

void TradingSession::EndSession()
{
    sessionOver = true;
    ui.Repaint();
}

void TradingSession::FinishSession()
{
    if (Ready()) {
        const float price = series.CurrentPrice();
        if (IsShort(series))
            account.Cover(price);
        else
            account.Sell(price);
    }
    lastScore = ScoreSession(series, settings.showBuyAndHold != 0);
    if (hooks.logAction)
        hooks.logAction(FinalGainLine(*lastScore));
    if (hooks.showResults)
        hooks.showResults(*lastScore);
    Abort();
}

std::string TradingSession::TimeLeftText() const
{
    if (!Ready())
        return "";
    return tickvane::TimeLeftText(series);
}

std::string TradingSession::BannerText() const
{
    return tickvane::BannerText(series, settings.forexLeverage);
}

std::optional<ShownAlert> TradingSession::Alert() const
{
    return CurrentAlert(series, alertSlots);
}

std::optional<std::filesystem::path> TradingSession::WriteDecisions(const std::filesystem::path& folder) const
{
    if (!settings.saveDecisions || series.hasTime)
        return std::nullopt;
    // An imported file has no symbol; its name keeps two files' logs apart.
    const std::string& instrument = series.symbol.empty() ? series.displayName : series.symbol;
    return settings.decisions.WriteDecisionFile(folder, settings.alias, instrument);
}

void TradingSession::ClearPartialBar()
{
    series.revealedOpen = 0;
    series.midDayPrice = 0;
    alertSlots = {};
}

void TradingSession::Recalculate()
{
    if (indicators)
        indicators->Recalculate();
}

void TradingSession::CloseAnyPosition()
{
    if (!Ready())
        return;
    const float price = series.CurrentPrice();
    account.Sell(price);
    account.Cover(price);
}

void TradingSession::Leave()
{
    series.startedOver = false;
    restartPending = false;
    if (hooks.leaveSession)
        hooks.leaveSession();
}

} // namespace tickvane
