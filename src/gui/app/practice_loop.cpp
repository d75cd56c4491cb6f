#include "gui/app/practice_loop.h"

#include "core/data/data_sources.h"
#include "core/data/price_history_loader.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/app/main_window.h"

#include <QTimer>

namespace tickvane {

// The series' end-of-load callback is the main window's; the loop adds its own step after it for
// as long as it lives.
struct PracticeLoop::LoadHook {
    std::function<void()> previous;
    PracticeLoop* loop = nullptr;
};

PracticeLoop::PracticeLoop(MainWindow& window, SetupServices services)
    : QObject(&window)
    , window(window)
    , services(std::move(services))
    , loader(std::make_unique<PriceHistoryLoader>(
          this->services.settings, this->services.config, this->services.ui, *this))
    , hook(std::make_shared<LoadHook>())
{
    PriceSeries& series = this->services.settings.series;
    hook->previous = series.onLoadFinished;
    hook->loop = this;
    series.onLoadFinished = [hook = hook] {
        if (hook->previous)
            hook->previous();
        if (hook->loop)
            hook->loop->OnFileLoadFinished();
    };
    // The chart's Daily and Intraday boxes of a futures session: the setup opens on the same
    // contract with the other kind of bars, for the user to choose the days.
    window.SetFuturesReload([this](const FuturesContract& contract, FuturesKind kind) {
        SessionChoice prepared = LoadRememberedChoice(this->services.settings.Registry());
        prepared.random = 0;
        prepared.fileImport = 0;
        prepared.futureTab = 1;
        prepared.exchange = contract.exchange;
        prepared.future = contract.name;
        prepared.ftIntraday = kind == FuturesKind::Intraday ? 1 : 0;
        OpenSetup(prepared);
    });
    window.Session().hooks.reloadDownloaded = [this] {
        loader->ReloadPrices(this->services.settings.series.symbol, 0, 0);
    };
    connect(&window, &MainWindow::SessionLeft, this, [this] {
        if (!afterSession || !afterSession())
            OpenSetupLater();
    });
    connect(&window, &MainWindow::SetupRequested, this, &PracticeLoop::OpenSetupLater);
    // A session begun by other means (File → Import, a command-line file) takes the place of the
    // setup.
    connect(&window, &MainWindow::SessionBegun, this, [this] {
        if (setup && setup->isVisible())
            setup->reject();
    });
}

PracticeLoop::~PracticeLoop()
{
    hook->loop = nullptr;
    // The worker posts to this object: it stops before the object goes.
    loader.reset();
}

void PracticeLoop::OpenSetupLater()
{
    // After the results and whatever else is on the way out has closed.
    QTimer::singleShot(0, this, [this] { OpenSetup(); });
}

void PracticeLoop::OpenSetup(std::optional<SessionChoice> prepared)
{
    if (setup && setup->isVisible())
        return;
    const PriceSeries& series = services.settings.series;
    if (series.loadState.load() != PriceSeries::LoadState::Idle)
        return;
    auto* dialog = new SessionSetupDialog(services, std::move(prepared), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetBackToIntroShown(static_cast<bool>(openIntro));
    if (openLiveHelp)
        dialog->SetLiveHelp(openLiveHelp);
    if (download)
        dialog->SetDownloader(download);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) { OnSetupFinished(dialog, result); });
    setup = dialog;
    dialog->open();
    emit SetupOpened(dialog);
}

void PracticeLoop::OnSetupFinished(SessionSetupDialog* dialog, int result)
{
    if (result == QDialog::Accepted) {
        const SessionChoice choice = dialog->Choice();
        // Started once the window is back in front.
        QTimer::singleShot(0, this, [this, choice] { StartSession(choice); });
    } else if (result == SessionSetupDialog::BackToIntroResult && openIntro) {
        QTimer::singleShot(0, this, [this] { openIntro(); });
    }
}

bool PracticeLoop::StartSession(const SessionChoice& choice)
{
    SettingsStore& settings = services.settings;
    PriceSeries& series = settings.series;
    if (series.loadState.load() != PriceSeries::LoadState::Idle || loader->IsLoading())
        return false;
    if (setup && setup->isVisible())
        setup->reject();
    if (choice.fileImport || choice.futureTab) {
        series.Reset();
        ApplyChoiceToSeries(choice, series);
        fileLoadFromSetup = true;
        if (choice.fileImport)
            series.LoadFile(choice.fileName, choice.fileStartDate, choice.fileEndDate);
        else
            series.LoadFile(choice.fileName, choice.futStart, choice.futEnd, choice.name);
        return true;
    }
    ApplyChoiceToSeries(choice, series);
    const std::string entry = choice.name.empty() ? choice.symbol : choice.symbol + "|" + choice.name;
    loader->StartPriceLoad(entry, choice.startDate, MonthsToDays(choice.startDate, choice.duration),
        choice.random ? Mystery::Yes : Mystery::No);
    return true;
}

void PracticeLoop::OnFileLoadFinished()
{
    const bool fromSetup = fileLoadFromSetup;
    fileLoadFromSetup = false;
    // The loader has shown why; the user chooses again.
    if (fromSetup && !services.settings.series.LoadSucceeded())
        OpenSetupLater();
}

void PracticeLoop::PriceLoadFailed(Failure failure, const std::string& ticker)
{
    services.ui.MessageBox(PriceLoadFailureCaption, PriceLoadFailureText(failure, ticker), UiHost::BoxKind::Error);
}

void PracticeLoop::PriceLoadEnded(bool loaded)
{
    PriceSeries& series = services.settings.series;
    if (!loaded) {
        series.SetLoadSucceeded(false);
        OpenSetupLater();
        return;
    }
    // The window begins a downloaded session the way it begins one from a file.
    series.SetLoadSucceeded(true);
    if (hook->previous)
        hook->previous();
}

} // namespace tickvane
