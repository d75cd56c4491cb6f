#pragma once

class QWidget;

namespace tickvane {

class AlarmPoints;
class PriceSeries;
class SettingsStore;
class UiHost;

// The Edit and method menus' settings commands: each opens its dialog modally over `parent` and,
// after OK, stores what the dialog returned. True when something was stored; the caller then
// refreshes the menus and repaints.

// The trade settings form for the loaded instrument; saves the trade settings.
bool RunTradeSettings(QWidget* parent, SettingsStore& settings, UiHost& ui);
// The pause conditions; saves the seven alert values.
bool RunAlertSettings(QWidget* parent, SettingsStore& settings, UiHost& ui);
// The method's session times, attack rate and boxes; saves the method record and `SkipAfterHours`.
bool RunMethodSettings(QWidget* parent, SettingsStore& settings);
// The pending entry of the loaded series.
bool RunOpenPoint(QWidget* parent, UiHost& ui, PriceSeries& series);
// The pending exits of the open position.
bool RunClosePoints(QWidget* parent, UiHost& ui, PriceSeries& series);
// The two alarm prices.
bool RunAlarmPrices(QWidget* parent, UiHost& ui, const PriceSeries& series, AlarmPoints& alarms);

} // namespace tickvane
