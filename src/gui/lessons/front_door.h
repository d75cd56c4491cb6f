#pragma once

#include "core/lessons/lesson_practice.h"
#include "gui/lessons/intro_dialog.h"
#include "gui/lessons/lesson_dialog.h"
#include "gui/lessons/welcome_dialog.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tickvane {

class MainWindow;
class PracticeLoop;

// The ways into the program: the intro, whose "Lesson Modules" leads through the welcome pages to
// the lessons and whose "Virtual Trading" opens the session setup; a lesson's practice link opens
// the setup on the lesson's session with its chart settings, which are put back when the session
// is left, and the learner comes back to the lesson. The setup's "Go back to the Intro Page"
// returns here. UI thread; a child of the window.
class FrontDoor : public QObject {
    Q_OBJECT

public:
    FrontDoor(MainWindow& window, PracticeLoop& practice, LessonServices services);
    ~FrontDoor() override;

    void OpenIntro();
    void OpenWelcome();
    // The lesson dialog, on a module and lesson when given (else the first).
    void OpenLessons(const std::string& module = {}, const std::string& page = {});
    // Closes the intro, the welcome pages and the lessons without going on from them.
    void CloseAll();
    // The session setup without the intro (a session of the user's own).
    void OpenSetup();
    // Sets up a lesson's session: its settings replace the user's until the session is left.
    void StartLessonPractice(const LessonPractice& chosen);

    // The front door's dialogs while they are open.
    IntroDialog* Intro() const { return intro; }
    WelcomeDialog* Welcome() const { return welcome; }
    LessonDialog* Lessons() const { return lessons; }
    // The lesson whose session is set up or running.
    const std::optional<LessonPractice>& LessonInProgress() const { return lesson; }

    // Tests replace the lesson dialog's downloads and the intro's futures refresh.
    void SetRefreshLists(bool refresh) { refreshLists = refresh; }

private:
    // Back from a lesson's session or its setup: the user's settings return, and so does the
    // lesson. False when no lesson was in progress.
    bool BackToLesson();

    MainWindow& window;
    PracticeLoop& practice;
    LessonServices services;
    bool refreshLists = true;
    std::optional<LessonPractice> lesson;
    std::optional<LessonSettingsCopy> usersSettings;
    QPointer<IntroDialog> intro;
    QPointer<WelcomeDialog> welcome;
    QPointer<LessonDialog> lessons;
};

} // namespace tickvane
