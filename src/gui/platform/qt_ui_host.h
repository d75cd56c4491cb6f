#pragma once

#include "core/platform/ui_host.h"
#include "gui/platform/sound_thread.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

namespace tickvane {

// The core's UiHost on Qt. Create it on the UI thread; Post may be called from any thread and
// stays safe after the host is gone from the UI side: tasks posted after the host was destroyed,
// or still queued when it goes, never run.
class QtUiHost : public UiHost {
public:
    // Message boxes and file dialogs are modal to `window` (may be null). `audibleBeep` plays the
    // warning sound where the system beep makes no sound; by default the program's own tone,
    // played on a sound thread of the host's, so a beep never waits for the sound system.
    explicit QtUiHost(QWidget* window = nullptr, std::function<void()> audibleBeep = {});
    ~QtUiHost() override;

    QtUiHost(const QtUiHost&) = delete;
    QtUiHost& operator=(const QtUiHost&) = delete;

    Answer MessageBox(const std::string& caption, const std::string& text, BoxKind kind) override;
    void Beep() override;
    void Repaint() override;
    void Post(std::function<void()> task) override;
    void OpenUrl(const std::string& url) override;
    std::optional<std::string> ChooseSaveFile(
        const std::string& title, const std::string& suggestedName, const std::string& filter) override;

    void SetWindow(QWidget* window) { this->window = window; }
    // What Repaint does; by default every visible top-level window is updated.
    void SetRepaint(std::function<void()> repaint) { repaintHook = std::move(repaint); }

    // Whether the platform's own beep is silent, so the audible fallback plays.
    static bool SystemBeepIsSilent();
    // Makes the program's built-in sounds (":/sounds/...") readable; the beep does it on first use.
    static void LoadBuiltInSounds();
    // A player of the program's built-in sounds (":/sounds/..."), for a SoundThread.
    static std::unique_ptr<SoundPlayer> BuiltInSoundPlayer();

private:
    struct PostGate {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };

    SoundThread& WarningTone();

    QPointer<QWidget> window;
    std::function<void()> audibleBeep;
    // Made at the first audible beep.
    std::unique_ptr<SoundThread> tone;
    std::function<void()> repaintHook;
    // Shared with nobody else, but kept apart so the receiver can be cleared under the lock
    // before it is deleted.
    std::shared_ptr<PostGate> gate;
};

} // namespace tickvane
