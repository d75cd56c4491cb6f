#pragma once

namespace tickvane {

class TradingSession;

// Which menu items are enabled and checked, from the session's data, its position and the
// settings. Refreshed by the main window after every order, load and settings change. UI thread.
struct MenuState {
    bool changeTickValues = false; // a futures symbol (beginning with "@") is loaded
    bool setOpenPoint = false; // bars are loaded and no position is open
    bool setClosePoints = false; // a position is open
    bool setAlarms = false; // bars are loaded
    bool daySkips = false; // the data has times of day
    bool candlesticksChecked = false; // `CandleSticks`
    bool volumeChecked = false; // `ShowVolume`
    bool volumeEnabled = true; // greyed when the data has no volume
    bool operator==(const MenuState&) const = default;
};

MenuState ComputeMenuState(const TradingSession& session);

} // namespace tickvane
