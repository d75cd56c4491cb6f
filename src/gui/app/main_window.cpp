/*
 * The main window owns the header, the chart and the right-hand panel, lays them out, and builds
 * its menu bar and shortcuts from the command table. Every menu item, shortcut, child notification
 * and key ends in RunCommand, which acts on the session and settings and then refreshes the menus
 * and children. The session and the price loader reach back into the window through hooks set in
 * WireSession and cleared in the destructor. Space steps the session and repeats while held, and
 * Enter trades when it goes up; an application-wide event filter catches both.
 */
#include "gui/app/main_window.h"

#include "core/chart/chart_geometry.h"
#include "core/data/price_export.h"
#include "core/data/price_file_preview.h"
#include "core/data/price_load_notices.h"
#include "core/method/method_offer.h"
#include "core/method/suggested_exit.h"
#include "core/net/usage_log.h"
#include "core/platform/ui_host.h"
#include "core/trading/menu_state.h"
#include "core/trading/settings_store.h"
#include "core/trading/trade_commands.h"
#include "core/trading/trade_points.h"
#include "gui/app/command_ids.h"
#include "gui/app/command_table.h"
#include "gui/app/frame_layout.h"
#include "gui/app/tips_window.h"
#include "gui/chart/chart_window.h"
#include "gui/chart/header_window.h"
#include "gui/chart/right_window.h"
#include "gui/chat/live_help.h"
#include "gui/controls/bitmap_button.h"
#include "gui/controls/circle_button.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/indicator_dialogs.h"
#include "gui/dialogs/results_dialog.h"
#include "gui/dialogs/settings_commands.h"
#include "gui/dialogs/trades_list_dialog.h"
#include "gui/platform/app_icon.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <string_view>

namespace tickvane {

namespace {

constexpr int MinimumPricePaneHeight = 80;
constexpr int MinimumClientWidth = 720;

constexpr const char* IndicatorsMenuTitle = "Indicators";
// The data folder's sample price files.
constexpr const char* SamplesFolder = "samples";
// The header's "Set Open Point" link.
constexpr int OpenPointLinkCommand = 106;

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

MainWindow::MainWindow(const WindowPlacement& placement, AppServices services, QWidget* parent)
    : QMainWindow(parent)
    , settings(services.settings)
    , ui(services.ui)
    , sounds(services.sounds)
    , config(std::move(services.config))
    , usageLog(services.usageLog)
    , dataFolder(std::move(services.dataFolder))
    , indicatorSource(settings, indicators)
    , overlay(sounds)
    , session(settings, ui)
{
    setWindowTitle(Title);
    setWindowIcon(ProgramIcon());
    setFocusPolicy(Qt::StrongFocus);

    client = new QWidget(this);
    client->setObjectName("client");
    client->setMinimumSize(MinimumClientSize());
    // The filter sees the client's resizes and lays out the children again.
    client->installEventFilter(this);
    setCentralWidget(client);
    header = new HeaderWindow(session, client);
    chart = new ChartWindow(session, indicatorSource, overlay, client);
    panel = new RightWindow(session, client);
    panel->SetChartScale([this] { return chart->ShownScale(); });
    // The children never take focus, so the window keeps it and its keys reach HandleKey.
    for (QWidget* child :
        { static_cast<QWidget*>(header), static_cast<QWidget*>(chart), static_cast<QWidget*>(panel) })
        child->setFocusPolicy(Qt::NoFocus);
    connect(header, &HeaderWindow::Command, this, &MainWindow::RunCommand);
    connect(chart, &ChartWindow::Command, this, &MainWindow::RunCommand);
    connect(panel, &RightWindow::Command, this, &MainWindow::RunCommand);
    // Live help needs the usage log's session number. Without a log the panel's button is hidden
    // and RunCommand's live-help case finds no liveHelp.
    if (usageLog) {
        liveHelp = std::make_unique<LiveHelp>(config.serviceHost, [log = usageLog] { return log->SessionNumber(); },
            config.supportEmail, ui, sounds, this);
    } else {
        panel->liveHelpButton->hide();
    }
    // The chart offers a daily or intraday reload only when a reload function has been set and the
    // plan for that kind would reload a futures contract.
    chart->SetKindOffer([this](DataKind kind) {
        const FuturesKind target = kind == DataKind::Intraday ? FuturesKind::Intraday : FuturesKind::Daily;
        return futuresReload && PlanKindSwitch(target).action == KindSwitchAction::Futures;
    });
    tips = new TipsWindow(client);
    tips->SetTargetLocator([this](TipTarget target) { return TipTargetPoint(static_cast<int>(target)); });

    // The order matters: BuildShortcuts reuses the actions BuildMenus stored, the header's
    // indicators menu exists only after BuildMenus, and RefreshMenus needs both the actions and
    // the session hooks.
    WireSession();
    BuildMenus();
    BuildShortcuts();
    header->SetIndicatorsMenu(indicatorsMenu);
    header->SetMethodOffer([this] { return CurrentMethodOffer().action != MethodAction::None; });
    ApplyPlacement(placement);
    LayOutChildren();
    RefreshMenus();

    // The filter is application-wide so Space and Enter are caught whichever widget of this window
    // has focus. eventFilter lets the events of other windows pass.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // Removed first so that no key reaches a window that is partly torn down.
    qApp->removeEventFilter(this);
    // The loader's worker writes into the series and posts to this window: it stops before the
    // window and its children go.
    settings.series.StopLoad();
    // The loader and the session hold callbacks that capture this. Clearing them keeps any later
    // call from reaching a destroyed window.
    settings.series.onLoadFinished = nullptr;
    session.hooks = {};
}

QSize MainWindow::MinimumClientSize()
{
    // Every indicator pane and the date strip below a price pane that still has room to draw.
    const int chartHeight = 5 * PaneLayout::PaneHeight + PaneLayout::DateStripHeight + MinimumPricePaneHeight;
    // The height is the header's 100 pixels plus what the chart needs; the width is a fixed 720.
    return QSize(MinimumClientWidth, FrameLayout::HeaderHeight + chartHeight);
}

void MainWindow::WireSession()
{
    PriceSeries& series = settings.series;
    // The series reports through the same UI host as the window.
    series.SetUi(&ui);
    // The chart hands the indicators its view and runs the method overlay after them.
    session.SetIndicators(&indicatorSource);
    // Buy and Short take their first close point from the method's suggestion when a method
    // switch asks for one.
    ConnectSuggestedExit(session.Account(), overlay);
    // Session actions are logged only when there is a usage log; otherwise logAction stays empty.
    if (usageLog)
        session.hooks.logAction
            = [this](const std::string& line) { usageLog->LogAction("%s", line.c_str()); };
    session.hooks.showTips = [this] { ShowTips(); };
    session.hooks.closeTips = [this] { tips->CloseTips(); };
    session.hooks.refreshMenus = [this] { RefreshMenus(); };
    session.hooks.showResults = [this](const SessionScore& score) { ShowResults(score); };
    session.hooks.leaveSession = [this] { LeaveSession(); };
    // Runs when the loader finishes, whether the load succeeded or not; OnLoadFinished tells the
    // two apart.
    series.onLoadFinished = [this] { OnLoadFinished(); };
}

void MainWindow::SetOpenFileChooser(std::function<std::optional<std::string>()> chooser)
{
    // A chooser set here replaces the file dialog in the import command, so a caller can supply
    // the path.
    chooseOpenFile = std::move(chooser);
}

void MainWindow::BuildMenus()
{
    // A std::function rather than a plain lambda, because the function calls itself for submenus.
    // A title makes a submenu, id 0 a separator, and anything else an action stored in `actions`
    // under its id, where a later item with the same id replaces an earlier one.
    const std::function<void(QMenu*, const std::vector<MenuItemSpec>&)> fill
        = [&](QMenu* menu, const std::vector<MenuItemSpec>& items) {
              for (const MenuItemSpec& item : items) {
                  if (item.title) {
                      fill(menu->addMenu(QString::fromUtf8(item.title)), item.items);
                      continue;
                  }
                  if (item.id == 0) {
                      menu->addSeparator();
                      continue;
                  }
                  const CommandInfo* info = FindCommand(item.id);
                  // An id with no entry in Commands still gets an action, titled "?" and never
                  // checkable.
                  QAction* action = menu->addAction(QString::fromUtf8(info ? info->menuText : "?"));
                  action->setCheckable(info && info->checkable);
                  const int id = item.id;
                  connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                  actions[id] = action;
              }
          };
    for (const MenuLayout& layout : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.title));
        fill(menu, layout.items);
        // The indicators menu is found by its title text, so this must match the title in
        // MainMenu.
        if (std::string_view(layout.title) == IndicatorsMenuTitle)
            indicatorsMenu = menu;
    }
}

void MainWindow::BuildShortcuts()
{
    // The first key for a command that has a menu action goes on that action and shows in the
    // menu. Later keys for the same id, and keys for commands with no menu item, get their own
    // hidden window actions. "+" and "B" therefore become two separate BuyKey actions.
    // WindowShortcut keeps the keys live wherever focus sits in this window.
    for (const ShortcutInfo& shortcut : Shortcuts()) {
        const QKeySequence keys(QString::fromLatin1(shortcut.keys));
        auto found = actions.find(shortcut.id);
        if (found != actions.end() && found->second->shortcut().isEmpty()) {
            found->second->setShortcut(keys);
            found->second->setShortcutContext(Qt::WindowShortcut);
            continue;
        }
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = shortcut.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
    }
}

QAction* MainWindow::Action(int id) const
{
    const auto found = actions.find(id);
    return found == actions.end() ? nullptr : found->second;
}

void MainWindow::ApplyPlacement(const WindowPlacement& placement)
{
    // A stored size is used only when both width and height are known; either one alone falls back
    // to the defaults.
    const bool sized = placement.width && placement.height;
    const int width = sized ? *placement.width : WindowPlacement::DefaultWidth;
    const int height = sized ? *placement.height : WindowPlacement::DefaultHeight;
    resize(width, height);
    // A stored left edge places the window there, with the top defaulting to 0. Otherwise the
    // window is centred on the primary screen's free area: a 1000 × 700 window on 1920 × 1040 at
    // 0,0 lands at 460,170.
    if (placement.x0) {
        move(*placement.x0, placement.y0.value_or(0));
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.x() + (available.width() - width) / 2,
            available.y() + (available.height() - height) / 2);
    }
}

void MainWindow::LayOutChildren()
{
    const FrameLayout layout = FrameLayout::ForClient(client->width(), client->height());
    const auto place
        = [](QWidget* widget, const FrameRect& r) { widget->setGeometry(r.x, r.y, r.width, r.height); };
    place(header, layout.header);
    place(chart, layout.chart);
    place(panel, layout.panel);
    // The tips window follows the centre of the client.
    tips->CentreAt(QPoint(layout.tipsX, layout.tipsY));
}

std::optional<QPoint> MainWindow::TipTargetPoint(int target) const
{
    // The pointer ends just below the control it talks about.
    const auto below = [this](const QWidget* control) {
        // Takes the point at the control's horizontal centre, 4 pixels above its bottom edge, and
        // maps it from the control's parent into client coordinates.
        const QRect r = control->geometry();
        return control->parentWidget()->mapTo(client, QPoint(r.center().x(), r.bottom() - 4));
    };
    switch (static_cast<TipTarget>(target)) {
    case TipTarget::Header:
        // The header sits at the client's origin, so its own coordinates serve as client ones: a
        // fifth of the way across, 20 pixels above its bottom.
        return QPoint(header->width() / 5, header->height() - 20);
    case TipTarget::NextButton:
        return below(header->nextButton);
    case TipTarget::FirstTradeButton:
        return below(header->tradeButton1);
    case TipTarget::None:
        break;
    }
    // TipTarget::None, and any value outside the enum, gives no point.
    return std::nullopt;
}

int MainWindow::LineMode() const
{
    return chart->DrawingMode();
}

void MainWindow::RefreshMenus()
{
    // Every enable and check state is taken from the session as it is now. Ids that have no action
    // are skipped.
    const MenuState state = ComputeMenuState(session);
    const auto set = [this](int id, bool enabled) {
        if (QAction* action = Action(id))
            action->setEnabled(enabled);
    };
    const auto check = [this](int id, bool checked) {
        if (QAction* action = Action(id))
            action->setChecked(checked);
    };
    set(command::ChangeTickValues, state.changeTickValues);
    set(command::SetOpenPoint, state.setOpenPoint);
    set(command::SetClosePoints, state.setClosePoints);
    set(command::SetAlarms, state.setAlarms);
    set(command::SkipToNextDay, state.daySkips);
    set(command::SkipToEndOfDay, state.daySkips);
    check(command::Candlesticks, state.candlesticksChecked);
    check(command::ShowVolume, state.volumeChecked);
    set(command::ShowVolume, state.volumeEnabled);
    // The index equals the chart's drawing mode 0–3, matching the mapping in RunCommand's line
    // cases.
    const int lineCommands[] = { command::LinesAnyAngle, command::LinesHorizontal, command::LinesVertical,
        command::LinesFibonacci };
    for (int mode = 0; mode < 4; ++mode)
        check(lineCommands[mode], LineMode() == mode);
    const SorvikSettings& method = settings.series.methodSettings;
    // 40033 and 40078 flip the same Chicago field, so both show as checked together.
    for (const MethodSwitchCommand& item : MethodSwitchCommands())
        check(item.id, method.On(item.field));
}

void MainWindow::Refresh()
{
    header->Refresh();
    panel->update();
    chart->update();
    emit Refreshed();
}

void MainWindow::AfterStep()
{
    // The chart catches up with the new bar before the children redraw.
    chart->OnStepped();
    Refresh();
}

void MainWindow::AfterStepForward()
{
    // Alarms are checked only on forward moves of a ready session. Back one bar goes through
    // AfterStep and never beeps.
    if (session.Ready() && alarms.Check(settings.series))
        ui.Beep();
    AfterStep();
}

void MainWindow::RunCommand(int id)
{
    // Every command closes the tips first.
    tips->CloseTips();
    PriceSeries& series = settings.series;
    // Indicator dialogs are matched before the switch, and only an accepted dialog leads to the
    // relayout.
    if (IsIndicatorDialogCommand(id)) {
        // New periods can add or remove panes: the chart lays itself out again and recomputes.
        if (RunIndicatorDialog(id, this, settings, ui)) {
            chart->OnSeriesChanged();
            Refresh();
        }
        return;
    }
    switch (id) {
    case command::Next:
        session.Step();
        AfterStepForward();
        return;
    case command::BuyKey:
    case command::SellKey:
    case command::TradeAction:
    // A trade from the method bubble is routed the same way as the keys and buttons.
    case command::MethodTrade:
        TradeCommand(id);
        return;
    case command::DeleteLine:
        chart->DeleteSelectedLine();
        return;
    // The header's link number is not a menu id; it runs the menu's Set Open point.
    case OpenPointLinkCommand:
        RunCommand(command::SetOpenPoint);
        return;
    case command::WebLog:
        ui.OpenUrl(config.webLogPage);
        return;
    case command::UserManual:
        ui.OpenUrl(config.manualPage);
        return;
    case command::VideoDemo:
        ui.OpenUrl(config.videoPage);
        return;
    case command::ViewTips:
        ShowTips();
        return;
    case command::About:
        ShowAbout();
        return;
    case command::Exit:
        close();
        return;
    case command::StartOver:
        session.StartOver();
        chart->OnSeriesChanged();
        Refresh();
        return;
    case command::AbortSession:
        // Outside a ready session, and only when no load is running, the abort command asks for
        // the session setup instead.
        if (session.Ready())
            session.Abort();
        else if (series.loadState.load() == PriceSeries::LoadState::Idle)
            emit SetupRequested();
        return;
    case command::Candlesticks:
        ToggleCandlesticks();
        return;
    case command::ShowVolume:
        ToggleVolume();
        return;
    case command::CopyChart:
        // Copying needs a ready session.
        if (session.Ready())
            chart->CopyToClipboard();
        return;
    case command::LinesAnyAngle:
    case command::LinesHorizontal:
    case command::LinesVertical:
    case command::LinesFibonacci:
        // 40025–40027 map to modes 0–2 by their offset. Fibonacci's 40087 does not follow them and
        // is given 3 directly.
        chart->SetDrawingMode(id == command::LinesFibonacci ? 3 : id - command::LinesAnyAngle);
        RefreshMenus();
        return;
    case command::ExportData:
        // Export is refused while a load is writing the series.
        if (series.loadState.load() == PriceSeries::LoadState::Idle)
            ExportPrices(series, ui);
        return;
    case command::ImportPriceFile: {
        std::optional<std::string> path;
        // A chooser set by SetOpenFileChooser replaces the dialog. A cancelled dialog gives an
        // empty string, and nothing is imported.
        if (chooseOpenFile) {
            path = chooseOpenFile();
        } else {
            const QString chosen = QFileDialog::getOpenFileName(this, QString::fromLatin1(ImportDialogTitle),
                QString::fromStdString(ImportFolder().string()), QString::fromLatin1(ImportFilter));
            if (!chosen.isEmpty())
                path = chosen.toStdString();
        }
        if (path)
            this->ImportPriceFile(*path);
        return;
    }
    case command::ChangeTickValues:
    case command::Refresh:
        return;
    case command::Alerts:
        // Alerts are refused for intraday data, but only once a session is running.
        if (session.Ready() && series.hasTime) {
            ui.MessageBox("Error", "Tickvane does not currently support alerts when trading intra-day data.",
                UiHost::BoxKind::Error);
            return;
        }
        if (RunAlertSettings(this, settings, ui))
            Refresh();
        return;
    case command::TradeSettings:
        if (RunTradeSettings(this, settings, ui)) {
            RefreshMenus();
            Refresh();
        }
        return;
    case command::MethodSettings:
        if (RunMethodSettings(this, settings)) {
            RefreshMenus();
            chart->OnSeriesChanged();
            Refresh();
        }
        return;
    case command::SetOpenPoint:
        // The open point, close point and alarm dialogs need a ready session; without one the
        // command does nothing.
        if (session.Ready() && RunOpenPoint(this, ui, series)) {
            RefreshMenus();
            Refresh();
        }
        return;
    case command::SetClosePoints:
        if (session.Ready() && RunClosePoints(this, ui, series)) {
            RefreshMenus();
            Refresh();
        }
        return;
    case command::SetAlarms:
        if (session.Ready() && RunAlarmPrices(this, ui, series, alarms))
            Refresh();
        return;
    case command::BackOneBar:
        // Going back changes which menu items apply, so the menus refresh before the redraw.
        session.BackOneBar();
        RefreshMenus();
        AfterStep();
        return;
    case command::SkipToNextDay:
        session.SkipToNextDay();
        AfterStepForward();
        return;
    case command::SkipToEndOfDay:
        session.SkipToEndOfDay();
        AfterStepForward();
        return;
    case command::LoadFailed:
        // The worker's notice carries no reason, so failure 0 is shown.
        ShowLoadFailure(0);
        return;
    case RightWindow::LiveHelpId:
        if (liveHelp)
            liveHelp->Request();
        return;
    case chart_commands::ReloadDaily:
        SwitchDataKind(FuturesKind::Daily);
        return;
    case chart_commands::ReloadIntraday:
        SwitchDataKind(FuturesKind::Intraday);
        return;
    default:
        break;
    }
    // Any other id is a method switch or, if it is not listed, ignored.
    if (FindMethodSwitch(id)) {
        FlipMethodSwitch(id);
        return;
    }
}

void MainWindow::TradeCommand(int id)
{
    // A trade from the method bubble after the session has ended finishes the session instead of
    // trading.
    if (id == command::MethodTrade) {
        if (!session.Ready())
            return;
        if (session.SessionOver()) {
            session.FinishSession();
            return;
        }
        TakeMethodOffer(session.Account(), CurrentMethodOffer());
    } else {
        // The other three ids are passed on unchanged as TradeCommand values.
        RunTradeCommand(session, static_cast<tickvane::TradeCommand>(id));
    }
    RefreshMenus();
    Refresh();
}

MethodOffer MainWindow::CurrentMethodOffer() const
{
    if (!session.Ready() || session.SessionOver())
        return {};
    // Any shorting setting above 0 counts as allowed here.
    return OfferedMethodAction(overlay.Results(), settings.series, settings.shorting > 0);
}

void MainWindow::ToggleCandlesticks()
{
    // `on` is the state being asked for.
    const bool on = settings.candleSticks == 0;
    // Price-only data cannot be drawn as candles, so turning them on is refused and the stored
    // setting stays 0.
    if (on && session.Ready() && settings.series.priceOnly) {
        ui.MessageBox("Error",
            "The data you are viewing just contains simple price information.  Without Open/Close/High/Low "
            "values candlesticks cannot be displayed.",
            UiHost::BoxKind::Error);
        settings.candleSticks = 0;
    } else {
        settings.candleSticks = on ? 1 : 0;
    }
    settings.WriteDword("CandleSticks", settings.candleSticks);
    RefreshMenus();
    // Candles and volume change what the panes show, so the chart recomputes.
    chart->OnSeriesChanged();
    Refresh();
}

void MainWindow::ToggleVolume()
{
    settings.showVolume = settings.showVolume ? 0 : 1;
    settings.WriteDword("ShowVolume", settings.showVolume);
    RefreshMenus();
    chart->OnSeriesChanged();
    Refresh();
}

void MainWindow::FlipMethodSwitch(int id)
{
    // Only reached after FindMethodSwitch has succeeded in RunCommand, so item is not null.
    const MethodSwitchCommand* item = FindMethodSwitch(id);
    SorvikSettings& method = settings.series.methodSettings;
    method.Flip(item->field);
    // The flipped record is saved at once, before the chart recomputes with it.
    method.Save(settings.Registry());
    RefreshMenus();
    chart->OnSeriesChanged();
    Refresh();
}

void MainWindow::ShowLoadFailure(int failure)
{
    // The int is cast straight to PriceLoadObserver::Failure; RunCommand's LoadFailed passes 0.
    ui.MessageBox(PriceLoadFailureCaption,
        PriceLoadFailureText(static_cast<PriceLoadObserver::Failure>(failure), settings.series.symbol),
        UiHost::BoxKind::Error);
}

void MainWindow::ShowTips()
{
    tips->ShowPages(TipPages(settings));
}

AboutDialog* MainWindow::About() const
{
    return about.data();
}

void MainWindow::ShowAbout()
{
    // WA_DeleteOnClose deletes the dialog when it is closed.
    if (!about) {
        about = new AboutDialog(this);
        about->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Window-modal and not waited for: the window's own loop keeps running under it.
    about->open();
    about->raise();
    about->activateWindow();
}

KindSwitch MainWindow::PlanKindSwitch(FuturesKind target) const
{
    const PriceSeries& series = settings.series;
    return tickvane::PlanKindSwitch(series, target, SessionContract());
}

const FuturesContract* MainWindow::SessionContract() const
{
    const PriceSeries& series = settings.series;
    // Imports, and instruments that are neither futures nor forex, have no contract.
    if (series.isImport || !(series.isFutures || series.isForex))
        return nullptr;
    // The contract is looked up once per symbol and cached. OnLoadFinished clears contractSymbol
    // so that a new load looks it up again.
    if (contractSymbol != series.symbol) {
        contractSymbol = series.symbol;
        // Reads the daily futures list in the data folder. A symbol not found there caches no
        // contract.
        const FuturesList list = FuturesList::Load(dataFolder / FuturesList::FileName, FuturesKind::Daily);
        const FuturesContract* found = FindContract(list.contracts, series.symbol);
        contract = found ? std::optional<FuturesContract>(*found) : std::nullopt;
    }
    return contract ? &*contract : nullptr;
}

void MainWindow::SwitchDataKind(FuturesKind target)
{
    const KindSwitch plan = PlanKindSwitch(target);
    switch (plan.action) {
    case KindSwitchAction::Refuse:
        // A refused switch shows the reason the planner gave.
        ui.MessageBox(kind_switch_messages::Caption, plan.reason, UiHost::BoxKind::Error);
        return;
    case KindSwitchAction::Futures:
        if (futuresReload) {
            // A held Space is released before the reload, so no step runs against the series being
            // replaced.
            StopRepeating();
            futuresReload(*SessionContract(), target);
        }
        return;
    case KindSwitchAction::None:
        return;
    }
}

void MainWindow::SetFuturesReload(std::function<void(const FuturesContract&, FuturesKind)> reload)
{
    futuresReload = std::move(reload);
    // Redrawn so the chart can show or hide its reload offer.
    chart->update();
}

bool MainWindow::ImportPriceFile(const std::string& path)
{
    PriceSeries& series = settings.series;
    // A running load owns the series, so the import is refused while it runs.
    if (series.loadState.load() != PriceSeries::LoadState::Idle)
        return false;
    const PreviewResult preview = PreviewPriceFile(path, series);
    if (!preview.ok)
        return false;
    // The current series is thrown away only after the preview has passed.
    StopRepeating();
    series.Reset();
    series.isImport = true;
    series.isFutures = false;
    series.isForex = false;
    // The symbol is the file name without folder or extension: "data/ES.txt" gives "ES".
    series.symbol = std::filesystem::path(path).stem().string();
    // Loading starts a third of the way through the file's dates: with a first date of 300,000 and
    // a last of 1,200,000 it starts at 600,000.
    const DateValue start = preview.firstDate + (preview.lastDate - preview.firstDate) / 3;
    series.LoadFile(path, start, preview.lastDate);
    std::error_code error;
    // The folder is remembered for the next dialog. On error absolute gives an empty path, its
    // parent is empty too, and ImportFolder falls back to the data folder.
    lastImportFolder = std::filesystem::absolute(path, error).parent_path();
    RefreshMenus();
    return true;
}

std::filesystem::path MainWindow::ImportFolder() const
{
    if (!lastImportFolder.empty())
        return lastImportFolder;
    // The first import starts among the bundled sample files.
    std::error_code error;
    // Falls back to the data folder itself when it holds no samples folder.
    const std::filesystem::path folder = std::filesystem::absolute(dataFolder, error);
    return std::filesystem::is_directory(folder / SamplesFolder, error) ? folder / SamplesFolder : folder;
}

void MainWindow::OnLoadFinished()
{
    PriceSeries& series = settings.series;
    // A failed load leaves the session as it is and only updates the menus.
    if (!series.LoadSucceeded()) {
        RefreshMenus();
        return;
    }
    // The session begins at the bar the load stopped on.
    series.first = series.current;
    // Reset so that SessionContract looks up the new symbol, and alarms set for the previous
    // instrument are dropped.
    contractSymbol.reset();
    alarms.Clear();
    // The chart takes the new bars first, so the session's first recomputation has its view.
    chart->OnSeriesChanged();
    session.BeginSession();
    // Then the chart draws the session's first position.
    chart->OnStepped();
    RefreshMenus();
    Refresh();
    emit SessionBegun();
}

void MainWindow::SetResultsPresenter(ResultsPresenter presenter)
{
    presentResults = std::move(presenter);
}

void MainWindow::ShowResults(const SessionScore& score)
{
    const PriceSeries& series = settings.series;
    // Leverage follows the instrument, forex or stock.
    const ResultsFacts facts = DescribeResults(series, score, settings.Lists(), settings.shorting == 1,
        series.isForex ? settings.forexLeverage : settings.stockLeverage);
    // The results services get the settings, the job runner and the service host's address.
    ResultsServices services(settings, jobs, "http://" + config.serviceHost);
    services.showTrades = [this, title = ResultsListTitle(facts)](QWidget* over) {
        ShowTradesList(over, settings.series, title);
    };
    // A presenter set by SetResultsPresenter replaces the dialog. Only a continue result writes
    // the session's decisions, into the current working directory.
    const int result = presentResults ? presentResults(facts, std::move(services))
                                      : ShowResultsDialog(this, facts, std::move(services));
    if (result == ResultsDialog::ContinueResult)
        session.WriteDecisions(std::filesystem::current_path());
}

void MainWindow::LeaveSession()
{
    // The window empties; the practice loop follows with the session setup.
    StopRepeating();
    PriceSeries& series = settings.series;
    {
        // The bars and trades are emptied under the series lock, and current, first and last are
        // set to 0 in the same step.
        std::lock_guard guard(series.lock);
        series.bars.clear();
        series.trades.clear();
        series.current = series.first = series.last = 0;
    }
    series.revealedOpen = 0;
    series.midDayPrice = 0;
    // As at start: no instrument (the chart says "No stock selected", not that one is loading) and
    // an empty account.
    series.symbol.clear();
    series.filePath.clear();
    series.displayName.clear();
    series.startingCash = series.cash = 0;
    session.trendLines.clear();
    // The chart is told that the series changed, so it drops its view of the old bars.
    chart->OnSeriesChanged();
    RefreshMenus();
    Refresh();
    emit SessionLeft();
}

// Keys.

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // After the relayout the resize is passed on (false), so the client still handles it.
    if (watched == client && event->type() == QEvent::Resize) {
        LayOutChildren();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of other windows, and any key while a modal dialog is open, pass on untouched.
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return false;
    return HandleKey(static_cast<QKeyEvent*>(event));
}

bool MainWindow::HandleKey(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is ignored, so the keypad's Enter counts as plain. Any other modifier
    // leaves the key to the shortcuts.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key != Qt::Key_Space && !IsEnterKey(key)))
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    // X11 and Wayland deliver a held key as release and press pairs: the releases are not the
    // key going up, and must neither end a repeat nor open the key-release gate.
    if (!press && event->isAutoRepeat())
        return true;

    // While the tips show, presses page through them; releases still fall through to the code
    // below.
    if (press && tips->isVisible()) {
        tips->HandleKey(key);
        return true;
    }
    PriceSeries& series = settings.series;
    if (!press) {
        // Every real release of Space or Enter signals the series' key gate.
        series.SignalKeyReleased();
        if (key == Qt::Key_Space) {
            StopRepeating();
        } else if (enterDown) {
            // Enter trades on its release, and only if its press was seen here.
            ReleaseEnter();
            RunCommand(command::TradeAction);
        }
        return true;
    }
    // Without a ready session keys do nothing, except that a first press beeps when no load is
    // running.
    if (!session.Ready()) {
        if (!event->isAutoRepeat() && series.loadState.load() == PriceSeries::LoadState::Idle)
            ui.Beep();
        return true;
    }
    if (key == Qt::Key_Space) {
        if (event->isAutoRepeat()) {
            // Repeats step only while the press that started them is still held.
            if (spaceDown)
                QueueRepeatStep();
            return true;
        }
        // While the series' key gate runs or the session is over, the press is swallowed without a
        // step.
        if (series.KeyGateRunning() || session.SessionOver())
            return true;
        // spaceDown lets repeats step, and a release, hideEvent or changeEvent clears it to stop
        // them.
        spaceDown = true;
        header->nextButton->ShowPressed(true);
        StepFromKey();
        return true;
    }
    // Enter trades when it goes up; a held Enter trades once.
    if (!event->isAutoRepeat()) {
        // Only the first press marks Enter as down. Repeats of a held key change nothing, so a
        // single trade follows the release.
        enterDown = true;
        header->tradeButton1->ShowPressed(true);
    }
    return true;
}

void MainWindow::StepFromKey()
{
    // Every keyed step goes through AfterStepForward, so alarms are checked on each one.
    session.Step();
    AfterStepForward();
}

void MainWindow::QueueRepeatStep()
{
    // Repeats that arrive while a step is still being drawn fold into the one already queued, so
    // the steps never pile up behind the key.
    if (repeatQueued)
        return;
    // The single shot runs once the pending events are handled. By then the key may be up or a
    // dialog open, so the state is checked again inside it.
    repeatQueued = true;
    QTimer::singleShot(0, this, [this] {
        repeatQueued = false;
        if (!spaceDown || !isVisible() || QApplication::activeModalWidget())
            return;
        if (settings.series.KeyGateRunning() || session.SessionOver() || !session.Ready())
            return;
        StepFromKey();
    });
}

void MainWindow::StopRepeating()
{
    // Clearing spaceDown keeps a queued repeat from stepping.
    spaceDown = false;
    header->nextButton->ShowPressed(false);
}

void MainWindow::ReleaseEnter()
{
    enterDown = false;
    header->tradeButton1->ShowPressed(false);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    // A hidden window gets no key releases, so held keys are let go here.
    StopRepeating();
    ReleaseEnter();
    QMainWindow::hideEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    // A message box or another window taking the keyboard ends a held key: its release goes there.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        StopRepeating();
        ReleaseEnter();
    }
    QMainWindow::changeEvent(event);
}

} // namespace tickvane
