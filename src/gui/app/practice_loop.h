#pragma once

#include "core/data/price_load_notices.h"
#include "core/trading/session_choice.h"
#include "gui/dialogs/session_setup_dialog.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tickvane {

class MainWindow;
class PriceHistoryLoader;

// The round the program runs: the session setup, the session it chose, the results, and the setup
// again. It opens the setup over the main window, starts the chosen session (a stock through the
// download path, a file or futures data through the file loader), and comes back to the setup
// when a session is left (finished or aborted), when a download fails, and when "Abort trading
// session" is chosen with no session running. It also answers the download path's notices.
// Lives longer than the window's event loop runs, so the loader's posted notices find it. UI thread.
class PracticeLoop : public QObject, public PriceLoadObserver {
    Q_OBJECT

public:
    PracticeLoop(MainWindow& window, SetupServices services);
    ~PracticeLoop() override;

    // Opens the session setup on the remembered choice, or on a prepared one (a lesson's session):
    // the user checks it and presses "Trade". Nothing happens while one is open already.
    void OpenSetup(std::optional<SessionChoice> prepared = std::nullopt);
    // Starts a session on a complete choice, as "Trade" does. False while a load is running.
    bool StartSession(const SessionChoice& choice);
    // The setup window while it is open.
    SessionSetupDialog* Setup() const { return setup && setup->isVisible() ? setup.data() : nullptr; }

    // What "Go back to the Intro Page" opens; without one the link is not offered.
    void SetIntro(std::function<void()> open) { openIntro = std::move(open); }
    // What the setup's live-help button opens; without one the button is not offered.
    void SetLiveHelp(std::function<void()> open) { openLiveHelp = std::move(open); }
    // Asked when a session was left; true when it took the user elsewhere (back to a lesson), so
    // that the setup does not open.
    void SetAfterSession(std::function<bool()> handler) { afterSession = std::move(handler); }
    // Tests replace the setup's futures download.
    void SetDownloader(SessionSetupDialog::Downloader downloader) { download = std::move(downloader); }

    // PriceLoadObserver, for stocks.
    void PriceLoadFailed(Failure failure, const std::string& ticker) override;
    void PriceLoadEnded(bool loaded) override;

signals:
    // The setup window has just opened.
    void SetupOpened(SessionSetupDialog* setup);

private:
    void OnSetupFinished(SessionSetupDialog* dialog, int result);
    void OnFileLoadFinished();
    void OpenSetupLater();

    struct LoadHook;

    MainWindow& window;
    SetupServices services;
    std::unique_ptr<PriceHistoryLoader> loader;
    std::shared_ptr<LoadHook> hook;
    QPointer<SessionSetupDialog> setup;
    std::function<void()> openIntro;
    std::function<void()> openLiveHelp;
    std::function<bool()> afterSession;
    SessionSetupDialog::Downloader download;
    // A file load started from the setup: its failure goes back to the setup.
    bool fileLoadFromSetup = false;
};

} // namespace tickvane
