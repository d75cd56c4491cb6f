/*
 * Each command runs one modal dialog and stores or applies its result only after OK; a cancelled
 * dialog returns false and leaves the settings, series and alarms as they were. The settings
 * commands write values out to storage after the dialog closes. The point and alarm commands read
 * the prices and side from the dialog's accessors and apply them to the series or alarm points.
 * The open- and close-point commands first ask whether a point can be set and return false without
 * showing anything when it cannot.
 */
#include "gui/dialogs/settings_commands.h"

#include "core/trading/alarm_points.h"
#include "core/trading/point_entries.h"
#include "core/trading/settings_store.h"
#include "core/trading/trade_points.h"
#include "gui/dialogs/alert_settings_dialog.h"
#include "gui/dialogs/method_settings_dialog.h"
#include "gui/dialogs/point_dialogs.h"
#include "gui/dialogs/trade_settings_dialog.h"

namespace tickvane {

bool RunTradeSettings(QWidget* parent, SettingsStore& settings, UiHost& ui)
{
    TradeSettingsDialog dialog(settings, ui, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.SaveTradeSettings();
    return true;
}

bool RunAlertSettings(QWidget* parent, SettingsStore& settings, UiHost& ui)
{
    AlertSettingsDialog dialog(settings, ui, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.SaveAlerts();
    return true;
}

bool RunMethodSettings(QWidget* parent, SettingsStore& settings)
{
    // The dialog gets the series' method record and `skipAfterHours` as they are. After OK, the
    // method record is saved through the registry and `skipAfterHours` is written as its own DWORD
    // value.
    SorvikSettings& method = settings.series.methodSettings;
    MethodSettingsDialog dialog(method, settings.skipAfterHours, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    method.Save(settings.Registry());
    settings.WriteDword("SkipAfterHours", settings.skipAfterHours);
    return true;
}

bool RunOpenPoint(QWidget* parent, UiHost& ui, PriceSeries& series)
{
    if (!CanSetOpenPoint(series))
        return false;
    // The prices shown at the start are formatted with the series' own number of price decimals,
    // so they match how its prices are shown.
    const int decimals = series.PriceDecimals();
    OpenPointDialog dialog(ui, PointPriceText(OpenPointStartPrice(series), decimals), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetOpenPoint(series, dialog.Price(), dialog.Side());
    return true;
}

bool RunClosePoints(QWidget* parent, UiHost& ui, PriceSeries& series)
{
    if (!CanSetClosePoints(series))
        return false;
    const int decimals = series.PriceDecimals();
    // One call yields both starting exit prices, as `first` and `second`.
    const ClosePointStart start = ClosePointStartPrices(series);
    ClosePointsDialog dialog(
        ui, PointPriceText(start.first, decimals), PointPriceText(start.second, decimals), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetClosePoints(series, dialog.First(), dialog.Second());
    return true;
}

bool RunAlarmPrices(QWidget* parent, UiHost& ui, const PriceSeries& series, AlarmPoints& alarms)
{
    // With no bars there is nothing to set alarms against, so no dialog opens. Otherwise the
    // fields start from the current alarm prices 1 and 2.
    if (series.bars.empty())
        return false;
    const int decimals = series.PriceDecimals();
    AlarmPricesDialog dialog(
        ui, PointPriceText(alarms.Price(1), decimals), PointPriceText(alarms.Price(2), decimals), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    alarms.Set(series, dialog.First(), dialog.Second());
    return true;
}

} // namespace tickvane
