#pragma once

#include "core/chart/chart_indicator_source.h"
#include "core/chart/chart_indicators.h"
#include "core/data/data_kind_switch.h"
#include "core/method/method_offer.h"
#include "core/method/method_overlay.h"
#include "core/trading/alarm_points.h"
#include "core/trading/session_clock.h"
#include "core/util/config.h"
#include "gui/app/window_placement.h"
#include "gui/platform/background_jobs.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;

namespace tickvane {

class AboutDialog;
class ChartWindow;
class HeaderWindow;
class RightWindow;
class SettingsStore;
class SoundPlayer;
class TipsWindow;
class UiHost;
class UsageLog;
class LiveHelp;
struct ResultsFacts;
struct ResultsServices;

// What the main window works with; all of it outlives the window.
struct AppServices {
    SettingsStore& settings;
    UiHost& ui;
    SoundPlayer* sounds = nullptr;
    Config config;
    UsageLog* usageLog = nullptr;
    // Where the data files are: the program runs in it, tests give their own.
    std::filesystem::path dataFolder = ".";
};

// The one main window: header strip across the top, chart below it, account panel on the right,
// the menu bar and the keyboard. It owns the session clock with the chart's indicators and the
// method overlay, routes every command to the object that does the work, and implements no
// trading rule itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* Title = "Tickvane";
    static constexpr const char* ImportDialogTitle = "Import Price File";
    static constexpr const char* ImportFilter = "Text file (*.txt);;Bar file (*.raw);;All files (*)";

    MainWindow(const WindowPlacement& placement, AppServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The dispatcher: every menu item, shortcut, button and notification ends here.
    void RunCommand(int id);
    // Starts a session on a price file: a third of the file's dates are history, the rest is
    // traded. False (with the loader's message shown) when the file cannot be read.
    bool ImportPriceFile(const std::string& path);

    TradingSession& Session() { return session; }
    const ChartIndicators& Indicators() const { return indicators; }
    const MethodOverlay& Overlay() const { return overlay; }
    QAction* Action(int id) const;
    TipsWindow* Tips() const { return tips; }
    QWidget* Client() const { return client; }
    HeaderWindow* Header() const { return header; }
    ChartWindow* Chart() const { return chart; }
    RightWindow* Panel() const { return panel; }
    // The About dialog while it is open.
    AboutDialog* About() const;
    // The chart's line drawing mode: 0 any angle, 1 horizontal, 2 vertical, 3 Fibonacci.
    int LineMode() const;
    // Whether the first trade button is shown pressed (Enter is down).
    bool TradeButtonPressed() const { return enterDown; }
    bool NextButtonPressed() const { return spaceDown; }

    // How a futures contract or currency pair is loaded with its other kind of bars (the futures
    // download of the session setup). Until it is set, the chart offers no other kind for them.
    void SetFuturesReload(std::function<void(const FuturesContract&, FuturesKind)> reload);

    // Where "Import Price File..." opens: the folder of the last file imported, at first the
    // data folder's samples.
    std::filesystem::path ImportFolder() const;
    // The file-open dialog of "Import Price File..."; tests replace it.
    void SetOpenFileChooser(std::function<std::optional<std::string>()> chooser);
    // Shows the results of an ended session and gives the dialog's result; by default the modal
    // results dialog. Tests replace it.
    using ResultsPresenter = std::function<int(const ResultsFacts&, ResultsServices)>;
    void SetResultsPresenter(ResultsPresenter presenter);

    // The smallest client area at which the header, the account panel and every chart pane keep
    // a positive size.
    static QSize MinimumClientSize();

signals:
    // A session has begun on freshly loaded bars.
    void SessionBegun();
    // The session was left (finished or aborted); the window shows no data.
    void SessionLeft();
    // After every move of the current bar and every order.
    void Refreshed();
    // "Abort trading session" with no session running: back to choosing one.
    void SetupRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildShortcuts();
    void WireSession();
    void ApplyPlacement(const WindowPlacement& placement);
    void LayOutChildren();
    void RefreshMenus();
    void Refresh();
    void AfterStep();
    // After a step forward: an alarm price the bar reached sounds.
    void AfterStepForward();
    void OnLoadFinished();
    void LeaveSession();
    void ShowResults(const SessionScore& score);
    void ShowTips();
    void ShowAbout();
    // The chart's data-kind rectangles: the instrument shown again with the other kind of bars.
    KindSwitch PlanKindSwitch(FuturesKind target) const;
    void SwitchDataKind(FuturesKind target);
    // The futures list's line of a futures or currency series, or null.
    const FuturesContract* SessionContract() const;

    bool HandleKey(QKeyEvent* event);
    void StepFromKey();
    void QueueRepeatStep();
    void StopRepeating();
    void ReleaseEnter();
    void TradeCommand(int id);
    void ToggleCandlesticks();
    void ToggleVolume();
    void FlipMethodSwitch(int id);
    // What the header's method button offers now (nothing without a running session).
    MethodOffer CurrentMethodOffer() const;
    void ShowLoadFailure(int failure);
    std::optional<QPoint> TipTargetPoint(int target) const;

    SettingsStore& settings;
    UiHost& ui;
    SoundPlayer* sounds;
    Config config;
    UsageLog* usageLog;
    // Where the data files are (the program runs in it).
    std::filesystem::path dataFolder;

    ChartIndicators indicators;
    ChartIndicatorSource indicatorSource;
    MethodOverlay overlay;
    TradingSession session;
    AlarmPoints alarms;

    QWidget* client = nullptr;
    HeaderWindow* header = nullptr;
    ChartWindow* chart = nullptr;
    RightWindow* panel = nullptr;
    QMenu* indicatorsMenu = nullptr;
    TipsWindow* tips = nullptr;
    QPointer<AboutDialog> about;
    // The futures list's line of the symbol shown, read once per symbol.
    mutable std::optional<std::string> contractSymbol;
    mutable std::optional<FuturesContract> contract;
    std::function<void(const FuturesContract&, FuturesKind)> futuresReload;
    std::map<int, QAction*> actions;
    std::function<std::optional<std::string>()> chooseOpenFile;
    std::filesystem::path lastImportFolder;
    ResultsPresenter presentResults;
    // The results dialog's score exchange and alias updates; joined when the window goes.
    BackgroundJobs jobs;
    // The live-help chat; only with a usage log, whose session number names the user.
    std::unique_ptr<LiveHelp> liveHelp;

    bool spaceDown = false;
    bool enterDown = false;
    bool repeatQueued = false;
};

} // namespace tickvane
