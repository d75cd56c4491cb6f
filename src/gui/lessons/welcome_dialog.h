#pragma once

#include "core/lessons/lesson_lists.h"
#include "gui/lessons/intro_dialog.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QPushButton;

namespace tickvane {

class BitmapButton;
class BrowserCtrl;
class ListRefresher;

// The welcome sequence: a few pages in a browser, the last one listing the lesson modules (the
// pointer over a module shows what it covers). The step reached is stored in "WelcomeStep" and
// only grows; the dialog opens on it. "int://finish" and "int://replay" close the dialog
// (Accepted); "Skip Intro" jumps to the last step. Opening it refreshes the module list (unless
// modules are local) and the futures list.
class WelcomeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* Title = "Tickvane - Welcome";
    static constexpr const char* SkipText = "Skip Intro";
    static constexpr const char* NotesBlock = "notes";

    explicit WelcomeDialog(DoorServices services, QWidget* parent = nullptr);
    ~WelcomeDialog() override;

    void SetLiveHelp(std::function<void()> open);
    // Shows a step's page and stores the step reached.
    void ShowStep(int step);
    void SkipIntro();
    // Reads "Modules/Modules.txt" again and fills the module list page with it.
    void ReadModules();

    int Step() const { return step; }
    const ModuleList& Modules() const { return modules; }
    BrowserCtrl* Browser() const { return browser; }
    QPushButton* SkipButton() const { return skip; }

private:
    void OnBrowserNotice(int code, const QString& text);

    DoorServices services;
    int step = 1;
    ModuleList modules;
    std::unique_ptr<ListRefresher> moduleRefresher;
    std::unique_ptr<ListRefresher> futuresRefresher;
    std::function<void()> openLiveHelp;
    BrowserCtrl* browser = nullptr;
    QPushButton* skip = nullptr;
    BitmapButton* liveHelp = nullptr;
};

} // namespace tickvane
