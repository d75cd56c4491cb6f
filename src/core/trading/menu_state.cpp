/*
 * Reads one snapshot of the session and settings into menu flags. Every flag that depends on the
 * data is false until the session is ready. The checked marks come from the settings alone, so
 * they show even during a load.
 */
#include "core/trading/menu_state.h"

#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/trading/trade_points.h"

namespace tickvane {

MenuState ComputeMenuState(const TradingSession& session)
{
    const PriceSeries& series = session.Series();
    const SettingsStore& settings = session.Settings();
    // While a load replaces the bars only the load state may be read.
    const bool ready = session.Ready();

    MenuState state;
    // The empty check comes before front(), so an unloaded symbol never reads a character.
    state.changeTickValues = ready && !series.symbol.empty() && series.symbol.front() == '@';
    state.setOpenPoint = ready && CanSetOpenPoint(series);
    state.setClosePoints = ready && CanSetClosePoints(series);
    state.setAlarms = ready;
    state.daySkips = ready && series.hasTime;
    state.candlesticksChecked = settings.candleSticks != 0;
    state.volumeChecked = settings.showVolume != 0;
    // Volume stays enabled while a load is running and is greyed only when loaded data has no
    // volume.
    state.volumeEnabled = !ready || series.hasVolume;
    return state;
}

} // namespace tickvane
