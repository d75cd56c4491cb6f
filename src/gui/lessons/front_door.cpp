/*
 * Moves the user between the intro, the welcome pages, the lesson dialog and the session setup.
 * Each dialog deletes itself on close, and its finished handler picks the next door on a
 * zero-delay timer, after the dialog has gone. Starting a lesson's practice saves the user's
 * settings once, applies the lesson's, and remembers the lesson. BackToLesson, which the practice
 * loop calls for its intro and after a session, restores those settings and reopens that lesson.
 */
#include "gui/lessons/front_door.h"

#include "core/trading/settings_store.h"
#include "gui/app/main_window.h"
#include "gui/app/practice_loop.h"
#include "gui/lessons/intro_dialog.h"
#include "gui/lessons/welcome_dialog.h"

#include <QTimer>

namespace tickvane {

FrontDoor::FrontDoor(MainWindow& window, PracticeLoop& practice, LessonServices services)
    : QObject(&window)
    , window(window)
    , practice(practice)
    , services(std::move(services))
{
    // With a lesson in progress, a request for the intro returns to the lesson instead.
    practice.SetIntro([this] {
        if (!BackToLesson())
            OpenIntro();
    });
    // Tells the practice loop whether the front door took over after the session.
    practice.SetAfterSession([this] { return BackToLesson(); });
    // A session begun by other means (File → Import, a command-line file) takes the place of
    // whatever door is open; closing it leads nowhere.
    connect(&window, &MainWindow::SessionBegun, this, &FrontDoor::CloseAll);
}

FrontDoor::~FrontDoor() = default;

void FrontDoor::CloseAll()
{
    for (QDialog* dialog : { static_cast<QDialog*>(intro.data()), static_cast<QDialog*>(welcome.data()),
             static_cast<QDialog*>(lessons.data()) }) {
        if (dialog) {
            // Disconnecting first keeps reject's finished signal from scheduling the next door.
            dialog->disconnect(this);
            dialog->reject();
        }
    }
}

void FrontDoor::OpenSetup()
{
    CloseAll();
    practice.OpenSetup();
}

void FrontDoor::OpenIntro()
{
    // At most one intro at a time; a call while one is open does nothing.
    if (intro)
        return;
    auto* dialog = new IntroDialog(
        DoorServices { services.settings, services.ui, services.config, services.folder, refreshLists },
        &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // After the intro has gone.
        QTimer::singleShot(0, this, [this, result] {
            if (result == IntroDialog::LessonModulesResult)
                OpenWelcome();
            else if (result == IntroDialog::VirtualTradingResult)
                practice.OpenSetup();
        });
    });
    intro = dialog;
    dialog->open();
}

void FrontDoor::OpenWelcome()
{
    if (welcome)
        return;
    auto* dialog = new WelcomeDialog(
        DoorServices { services.settings, services.ui, services.config, services.folder, refreshLists },
        &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        QTimer::singleShot(0, this, [this, result] {
            if (result == QDialog::Accepted)
                OpenLessons();
            else
                OpenIntro();
        });
    });
    welcome = dialog;
    dialog->open();
}

void FrontDoor::OpenLessons(const std::string& module, const std::string& page)
{
    if (lessons)
        return;
    auto* dialog = new LessonDialog(services, &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!module.empty())
        dialog->ShowModule(module);
    if (!page.empty())
        dialog->OpenPage(page);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // The choice is read during finished, before the dialog is deleted on close.
        std::optional<LessonPractice> chosen;
        if (result == LessonDialog::PracticeResult)
            chosen = dialog->Practice();
        QTimer::singleShot(0, this, [this, chosen] {
            if (chosen)
                StartLessonPractice(*chosen);
            else
                OpenIntro();
        });
    });
    lessons = dialog;
    dialog->open();
}

void FrontDoor::StartLessonPractice(const LessonPractice& chosen)
{
    SettingsStore& settings = services.settings;
    // Only the first lesson session saves the user's settings, so starting another lesson before
    // going back can't save lesson settings as the user's.
    if (!usersSettings)
        usersSettings = LessonSettingsCopy::From(settings);
    LessonSettings(chosen.session, *usersSettings).ApplyTo(settings);
    lesson = chosen;
    practice.OpenSetup(chosen.choice);
}

bool FrontDoor::BackToLesson()
{
    if (!lesson)
        return false;
    if (usersSettings)
        usersSettings->ApplyTo(services.settings);
    usersSettings.reset();
    // A copy, because lesson is reset before the timer fires; the reopen waits until the caller
    // has finished.
    const LessonPractice left = *lesson;
    lesson.reset();
    QTimer::singleShot(0, this, [this, left] { OpenLessons(left.module, left.page); });
    return true;
}

} // namespace tickvane
