#pragma once

#include "core/data/list_refresh.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_sources.h"
#include "core/lessons/session_link.h"
#include "core/trading/session_choice.h"
#include "core/util/config.h"

#include <QDialog>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace tickvane {

class BrowserCtrl;
class LessonPickCtrl;
class ModulePickCtrl;
class SettingsStore;
class UiHost;

// What the lesson dialog works with; all of it outlives the dialog.
struct LessonServices {
    SettingsStore& settings;
    UiHost& ui;
    Config config;
    std::filesystem::path folder = "."; // the data folder: "Modules/" and "cache/" are below it
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    // Downloads a lesson file into the cache: address, local path, name to show; true when the
    // file is complete. By default behind the download window.
    std::function<bool(const std::string&, const std::filesystem::path&, const std::string&)> download;
};

// The browser address of a lesson or welcome page: a host address as it stands, a file below the
// data folder as an absolute "file://" address (a relative one would resolve against the page
// shown before it).
std::string BrowserAddress(const std::filesystem::path& folder, const std::string& address);

// A practice link the learner pressed, with its files on disk: the session to set up.
struct LessonPractice {
    std::string module; // folder
    std::string page; // the lesson it came from
    LessonSession session;
    SessionChoice choice;
    std::filesystem::path hintFile; // empty: no hints
};

// The lesson dialog: the module list and the chosen module's lessons on the left, the lesson page
// in a browser on the right, "Previous" and "Next" below it. A practice link on a page fetches the
// files it names and closes the dialog with PracticeResult; Practice() then holds the session.
// UI thread.
class LessonDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int PracticeResult = 3;
    static constexpr const char* Title = "Tickvane - Lessons";
    static constexpr const char* PreviousText = "< Previous";
    static constexpr const char* NextText = "Next >";
    static constexpr const char* ErrorCaption = "Error";
    static constexpr const char* BadLinkText = "This practice session cannot be started:";
    static constexpr const char* FetchFailedText = "The files of this practice session could not be downloaded.";

    explicit LessonDialog(LessonServices services, QWidget* parent = nullptr);
    ~LessonDialog() override;

    // Reads the module list again and selects `folder` (or the first module).
    void ShowModule(const std::string& folder);
    // Opens a lesson of the current module by its row, or by page name.
    void OpenLesson(int row);
    void OpenPage(const std::string& page);
    void NextLesson();
    void PreviousLesson();
    // Command 40058: 0 reads the module list again, 1 the current module's lessons, keeping the
    // selection or saying that it went away.
    void ListRefreshed(int which);
    // The browser's "int://" link: a practice session (true when the dialog closed for it).
    bool StartPractice(const std::string& target);

    const std::optional<LessonPractice>& Practice() const { return practice; }
    const ModuleList& Modules() const { return modules; }
    const LessonIndex& Lessons() const { return lessons; }
    const std::string& ModuleFolder() const { return moduleFolder; }
    // The page of the open lesson; empty when none.
    std::string CurrentPage() const;
    ModulePickCtrl* ModulePick() const { return modulePick; }
    LessonPickCtrl* LessonPick() const { return lessonPick; }
    BrowserCtrl* Browser() const { return browser; }
    QPushButton* PreviousButton() const { return previous; }
    QPushButton* NextButton() const { return next; }

private:
    void ReadModules();
    void OpenModule(int row, bool refresh);
    void ReadLessons();
    void UpdateButtons();
    void OnBrowserNotice(int code, const QString& text);
    std::optional<std::filesystem::path> FetchFile(const std::optional<std::string>& address, const std::string& name);

    LessonServices services;
    ModuleSource source = ModuleSource::Host;
    TestModules testModules = TestModules::Hidden;
    CacheMap cache;
    ModuleList modules;
    LessonIndex lessons;
    std::string moduleFolder;
    int lessonRow = -1;
    std::optional<LessonPractice> practice;
    std::unique_ptr<ListRefresher> moduleRefresher;
    std::unique_ptr<ListRefresher> indexRefresher;

    ModulePickCtrl* modulePick = nullptr;
    LessonPickCtrl* lessonPick = nullptr;
    BrowserCtrl* browser = nullptr;
    QLabel* lessonsLabel = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
};

} // namespace tickvane
