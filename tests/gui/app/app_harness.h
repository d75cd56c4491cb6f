#pragma once

#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "gui/app/main_window.h"
#include "gui/chart/chart_window.h"
#include "gui/chart/header_window.h"
#include "gui/chart/right_window.h"
#include "gui/dialogs/results_dialog.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tickvane::test {

inline QApplication& App()
{
    return TestApplication();
}

inline std::string Fixture(const std::string& name)
{
    const char* root = std::getenv("TICKVANE_FIXTURES");
    return std::string(root ? root : TICKVANE_SOURCE_DIR "/tests/fixtures") + "/" + name;
}

// Runs `act` on the dialog a command opens, once it is the modal window. The dialog is looked for
// a bounded number of times, and never after `context` is gone.
template <typename Dialog> void WithNextDialog(QObject& context, std::function<void(Dialog&)> act)
{
    auto tries = std::make_shared<int>(0);
    auto look = std::make_shared<std::function<void()>>();
    QObject* guard = &context;
    *look = [=] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            act(*dialog);
            return;
        }
        if (++*tries < 50)
            QTimer::singleShot(0, guard, *look);
    };
    QTimer::singleShot(0, guard, *look);
}

// The real main window over settings of its own, with a UiHost that records what it is asked.
// Posted tasks run when RunPosted() is called, standing in for the event loop's queue.
class WindowHarness {
public:
    explicit WindowHarness(const WindowPlacement& placement = {})
        : registry(dir / "registry.ini")
        , settings(registry, dir.Path())
    {
        App();
        // Most tests want the window without the first session's tips.
        settings.showTips = 0;
        window = std::make_unique<MainWindow>(
            placement, AppServices { settings, ui, nullptr, Config {}, nullptr, dir.Path() });
        // The results dialog is modal; tests that end a session see its facts here instead.
        window->SetResultsPresenter([this](const ResultsFacts& facts, ResultsServices) {
            results.push_back(facts);
            return ResultsDialog::ContinueResult;
        });
    }

    // Imports a fixture and waits (bounded) for the loader, then runs what it posted.
    bool Import(const std::string& name)
    {
        if (!window->ImportPriceFile(Fixture(name)))
            return false;
        if (!settings.series.WaitForLoad(std::chrono::seconds(30)))
            return false;
        ui.RunPosted();
        return window->Session().Ready();
    }

    PriceSeries& Series() { return settings.series; }
    int32_t Current() { return settings.series.current; }

    // A key event as the window system delivers it, sent to the chart as the focused child.
    void Key(QEvent::Type type, int key, bool autoRepeat = false, Qt::KeyboardModifiers modifiers = {})
    {
        const QString text = key == Qt::Key_Space ? QString(" ") : QString();
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QApplication::sendEvent(window->Chart(), &event);
    }
    void Press(int key, bool autoRepeat = false) { Key(QEvent::KeyPress, key, autoRepeat); }
    void Release(int key, bool autoRepeat = false) { Key(QEvent::KeyRelease, key, autoRepeat); }
    // One auto-repeat of a held key: X11 and Wayland send a release and a press.
    void Repeat(int key)
    {
        Release(key, true);
        Press(key, true);
    }

    TempDir dir;
    RegistryStore registry;
    SettingsStore settings;
    RecordingUiHost ui;
    // What the window showed at the end of each session.
    std::vector<ResultsFacts> results;
    std::unique_ptr<MainWindow> window;
};

} // namespace tickvane::test
