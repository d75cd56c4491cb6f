/*
 * Runs the lesson browser: pickers for modules and lessons on the left, the lesson page in a
 * browser control on the right, with Previous and Next below. The constructor reads the module
 * source and test-module setting once, loads the module list from disk and opens the first module.
 * When lessons come from the host, it starts background refreshes whose completions return through
 * ListRefreshed(0) for modules or ListRefreshed(1) for lessons. lessonRow holds the open lesson,
 * with -1 meaning none, and UpdateButtons derives the button states from it. Browser notices
 * either keep the lesson selection in step with page links, or start a practice session that
 * fetches its files, stores Practice() and closes the dialog with PracticeResult.
 */
#include "gui/lessons/lesson_dialog.h"

#include "core/lessons/lesson_names.h"
#include "core/lessons/lesson_practice.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/dialogs/download_dialog.h"
#include "gui/lessons/browser_ctrl.h"
#include "gui/lessons/pick_ctrl.h"
#include "gui/platform/qt_adapters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

constexpr int BrowserControlId = 1139;

// The page name a link or an address names: its last part without ".txt".
std::string PageOfTarget(const std::string& target)
{
    std::string name = target;
    if (const size_t query = name.find_first_of("?#"); query != std::string::npos)
        name.resize(query);
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.size() > 4 && name.ends_with(".txt"))
        name.resize(name.size() - 4);
    return name;
}

} // namespace

std::string BrowserAddress(const std::filesystem::path& folder, const std::string& address)
{
    // Addresses that already carry a scheme pass through unchanged; all others are taken as paths
    // below the data folder.
    if (address.starts_with("http://") || address.starts_with("https://") || address.starts_with("file://"))
        return address;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(folder / address, error).lexically_normal();
    return "file://" + file.string();
}

LessonDialog::LessonDialog(LessonServices services, QWidget* parent)
    : QDialog(parent)
    , services(std::move(services))
    , moduleRefresher(std::make_unique<ListRefresher>(this->services.ui))
    , indexRefresher(std::make_unique<ListRefresher>(this->services.ui))
{
    setWindowTitle(Title);
    setObjectName("IDD_Lesson");
    // The source and test-module setting are read only here, so a change made while the dialog is
    // open takes effect the next time it is built.
    const RegistryStore& registry = this->services.settings.Registry();
    source = ReadModuleSource(registry);
    testModules = ReadTestModules(registry);
    cache = LessonCacheMap(this->services.config, this->services.folder / "cache");

    modulePick = new ModulePickCtrl(this);
    lessonPick = new LessonPickCtrl(this);
    browser = new BrowserCtrl(BrowserControlId, this->services.ui, this);
    browser->SetProgramFolder(this->services.folder);
    // Both service hosts map to the same cache folder. The second mapping is added only when the
    // hosts differ, so one host is never mapped twice.
    browser->AddCacheMapping("http://" + this->services.config.serviceHost, this->services.folder / "cache");
    if (this->services.config.secureHost != this->services.config.serviceHost)
        browser->AddCacheMapping("http://" + this->services.config.secureHost, this->services.folder / "cache");
    previous = new QPushButton(PreviousText, this);
    next = new QPushButton(NextText, this);
    auto* close = new QPushButton("Close", this);
    // With autoDefault off, Enter in the pickers or the browser does not press Previous, Next or
    // Close.
    previous->setAutoDefault(false);
    next->setAutoDefault(false);
    close->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    auto* modulesLabel = new QLabel("<b>Modules</b>", this);
    lessonsLabel = new QLabel("<b>Lessons</b>", this);
    left->addWidget(modulesLabel);
    left->addWidget(modulePick, 2);
    left->addWidget(lessonsLabel);
    left->addWidget(lessonPick, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* right = new QVBoxLayout;
    right->addWidget(browser, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    modulePick->setFixedWidth(240);
    lessonPick->setFixedWidth(240);
    top->addLayout(left);
    top->addLayout(right, 1);
    resize(980, 680);

    // Picking a module by hand also asks the host for a fresh lesson index; ShowModule opens
    // modules without that refresh.
    connect(modulePick, &PickCtrl::Picked, this, [this](int row) { OpenModule(row, true); });
    connect(lessonPick, &PickCtrl::Picked, this, &LessonDialog::OpenLesson);
    connect(previous, &QPushButton::clicked, this, &LessonDialog::PreviousLesson);
    connect(next, &QPushButton::clicked, this, &LessonDialog::NextLesson);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(browser, &BrowserCtrl::Notify, this,
        [this](int code, int, const QString& text) { OnBrowserNotice(code, text); });

    // The local copy of the list is shown at once; a host refresh replaces it later through
    // ListRefreshed(0).
    ReadModules();
    if (source == ModuleSource::Host) {
        // The completion callback checks through the QPointer that the dialog still exists before
        // it touches it.
        const QPointer<LessonDialog> self(this);
        moduleRefresher->Start(CheckedModuleListJob(this->services.config, this->services.folder), [self] {
            if (self)
                self->ListRefreshed(0);
        });
    }
    if (!modules.modules.empty())
        OpenModule(0, true);
    else
        UpdateButtons();
}

// The refreshers stop their transfers and wait for their threads before the controls go.
LessonDialog::~LessonDialog() = default;

void LessonDialog::ReadModules()
{
    // The list comes from ModuleListFile below the data folder and is filtered by the test-module
    // setting; the picker rows follow the same order, so picker row i is module i.
    modules = LoadModuleList(services.folder / ModuleListFile, testModules);
    QStringList titles;
    for (const ModuleEntry& module : modules.modules)
        titles << ToQString(module.Title());
    modulePick->SetRows(titles);
}

void LessonDialog::ShowModule(const std::string& folder)
{
    ReadModules();
    for (size_t i = 0; i < modules.modules.size(); ++i) {
        if (modules.modules[i].Folder() == folder) {
            OpenModule(static_cast<int>(i), false);
            return;
        }
    }
    // If the folder is gone, the first module opens instead; with no modules at all, the current
    // state is left as it is.
    if (!modules.modules.empty())
        OpenModule(0, false);
}

void LessonDialog::OpenModule(int row, bool refresh)
{
    // Out-of-range rows, including -1, are ignored.
    if (row < 0 || row >= static_cast<int>(modules.modules.size()))
        return;
    modulePick->Select(row);
    moduleFolder = modules.modules[static_cast<size_t>(row)].Folder();
    ReadLessons();
    lessonRow = -1;
    OpenLesson(0);
    if (refresh && source == ModuleSource::Host) {
        if (std::optional<ListRefreshJob> job = LessonIndexJob(services.config, moduleFolder, services.folder)) {
            const QPointer<LessonDialog> self(this);
            // The callback captures the folder it was started for and drops the result if the
            // learner has since opened another module.
            indexRefresher->Start(std::move(*job), [self, folder = moduleFolder] {
                if (self && self->moduleFolder == folder)
                    self->ListRefreshed(1);
            });
        }
    }
}

void LessonDialog::ReadLessons()
{
    const std::optional<std::filesystem::path> index = LessonIndexPath(moduleFolder, services.folder);
    // A module with no index path gets an empty index, which makes OpenLesson show
    // ModuleNotReadyText.
    lessons = index ? LoadLessonIndex(*index) : LessonIndex {};
    QStringList titles;
    for (const LessonEntry& lesson : lessons.lessons)
        titles << ToQString(lesson.title.starts_with('=') ? lesson.title.substr(1) : lesson.title);
    lessonPick->SetRows(titles);
}

std::string LessonDialog::CurrentPage() const
{
    // Gives an empty page both for -1 and for a row past the end of a freshly read index.
    if (lessonRow < 0 || lessonRow >= static_cast<int>(lessons.lessons.size()))
        return {};
    return lessons.lessons[static_cast<size_t>(lessonRow)].page;
}

void LessonDialog::OpenLesson(int row)
{
    // With no lessons, the lesson picker and its label are hidden and lessonRow becomes -1, which
    // disables both buttons.
    if (lessons.lessons.empty()) {
        lessonRow = -1;
        lessonPick->hide();
        lessonsLabel->hide();
        browser->ShowText(ModuleNotReadyText);
        UpdateButtons();
        return;
    }
    lessonPick->show();
    lessonsLabel->show();
    // An out-of-range row shows the picker again but leaves the open lesson as it was.
    if (row < 0 || row >= static_cast<int>(lessons.lessons.size()))
        return;
    lessonRow = row;
    lessonPick->Select(row);
    const LessonEntry& lesson = lessons.lessons[static_cast<size_t>(row)];
    // The title replacement is set before navigating, so the page's placeholder is filled with
    // this lesson's heading.
    browser->AddReplacement(TitlePlaceholder, LessonHeading(lesson.title));
    if (const std::optional<std::string> address = LessonPageAddress(services.config, source, moduleFolder, lesson.page))
        browser->Navigate(BrowserAddress(services.folder, *address));
    else
        browser->ShowText(LocalFileMissing);
    UpdateButtons();
}

void LessonDialog::OpenPage(const std::string& page)
{
    if (const std::optional<size_t> row = lessons.Find(page))
        OpenLesson(static_cast<int>(*row));
}

void LessonDialog::NextLesson()
{
    if (lessonRow + 1 < static_cast<int>(lessons.lessons.size()))
        OpenLesson(lessonRow + 1);
}

void LessonDialog::PreviousLesson()
{
    if (lessonRow > 0)
        OpenLesson(lessonRow - 1);
}

void LessonDialog::UpdateButtons()
{
    previous->setEnabled(lessonRow > 0);
    // With 5 lessons, row 4 enables only Previous, row 0 enables only Next, and -1 disables both.
    next->setEnabled(lessonRow >= 0 && lessonRow + 1 < static_cast<int>(lessons.lessons.size()));
}

void LessonDialog::ListRefreshed(int which)
{
    // 0 re-reads the module list; any other value re-reads the current module's lessons.
    if (which == 0) {
        // The folder is saved before ReadModules replaces the list, so ReselectModule can look for
        // it in the new one.
        const std::string folder = moduleFolder;
        ReadModules();
        const Reselection again = ReselectModule(modules, folder);
        if (!again.message.empty())
            services.ui.MessageBox(ErrorCaption, again.message, UiHost::BoxKind::Error);
        // With nothing left to select, the module is cleared, its lessons are emptied and the
        // not-ready text is shown.
        if (!again.select) {
            moduleFolder.clear();
            lessons = {};
            lessonPick->SetRows({});
            browser->ShowText(ModuleNotReadyText);
            UpdateButtons();
            return;
        }
        // When the same module is still listed and there is no message, only the picker row moves;
        // the open page stays and no new index refresh starts.
        if (again.message.empty() && !folder.empty()) {
            // Still there: keep the open lesson.
            modulePick->Select(static_cast<int>(*again.select));
            return;
        }
        // Otherwise the selected module is opened with an index refresh, like a pick by hand.
        OpenModule(static_cast<int>(*again.select), true);
        return;
    }
    const std::string page = CurrentPage();
    ReadLessons();
    const Reselection again = ReselectLesson(lessons, page);
    if (!again.message.empty())
        services.ui.MessageBox(ErrorCaption, again.message, UiHost::BoxKind::Error);
    if (!again.select) {
        // With an empty index, this shows the not-ready text.
        OpenLesson(0);
        return;
    }
    // The same lesson is still listed, so only the row and buttons are updated and the page is not
    // reloaded.
    if (again.message.empty() && !page.empty()) {
        lessonRow = static_cast<int>(*again.select);
        lessonPick->Select(lessonRow);
        UpdateButtons();
        return;
    }
    OpenLesson(static_cast<int>(*again.select));
}

void LessonDialog::OnBrowserNotice(int code, const QString& text)
{
    if (code == static_cast<int>(BrowserNotice::HostCommand)) {
        StartPractice(ToStdString(text));
        return;
    }
    if (code == static_cast<int>(BrowserNotice::PageLink)) {
        // The browser opens the page itself right after this; a lesson of the module gets its
        // title and its row.
        const std::optional<size_t> row = lessons.Find(PageOfTarget(ToStdString(text)));
        if (!row)
            return;
        lessonRow = static_cast<int>(*row);
        lessonPick->Select(lessonRow);
        browser->AddReplacement(TitlePlaceholder, LessonHeading(lessons.lessons[*row].title));
        UpdateButtons();
    }
}

std::optional<std::filesystem::path> LessonDialog::FetchFile(
    const std::optional<std::string>& address, const std::string& name)
{
    // Gives nullopt when there is no address, no fetch plan, a failed download, or no regular file
    // at the local path afterwards.
    if (!address)
        return std::nullopt;
    const std::optional<LessonFetch> plan = PlanLessonFetch(*address, cache, services.folder);
    if (!plan)
        return std::nullopt;
    if (plan->needsDownload) {
        // An injected download function takes precedence; otherwise the download window counts as
        // complete only when it returns 1.
        const bool complete = services.download
            ? services.download(plan->url, plan->local, name)
            : DownloadWithDialog(this, services.ui, plan->url, plan->local.string(), name) == 1;
        if (!complete)
            return std::nullopt;
    }
    std::error_code error;
    // The file is checked whether it was just downloaded or already in the cache.
    if (!std::filesystem::is_regular_file(plan->local, error))
        return std::nullopt;
    return plan->local;
}

bool LessonDialog::StartPractice(const std::string& target)
{
    const std::optional<LessonSession> session = ParseSessionLink(target, services.now());
    std::vector<std::string> problems;
    // A link that does not parse produces a single problem line.
    if (!session)
        problems.emplace_back("The link names no instrument.");
    else
        problems = SessionProblems(*session);
    if (!problems.empty()) {
        // The error box shows BadLinkText followed by each problem on its own line.
        std::string text = BadLinkText;
        for (const std::string& problem : problems)
            text += "\r\n" + problem;
        services.ui.MessageBox(ErrorCaption, text, UiHost::BoxKind::Error);
        return false;
    }
    // The module and page are taken at the moment the link was pressed; the choice and hint file
    // are filled in below.
    LessonPractice chosen { moduleFolder, CurrentPage(), *session, {}, {} };
    std::string priceFile;
    // A price file is fetched only when the session asks for one; otherwise an empty path goes
    // into the choice.
    if (session->priceFile) {
        const std::optional<std::filesystem::path> data = FetchFile(
            LessonDataAddress(services.config, source, moduleFolder, session->instrument), session->instrument);
        if (!data) {
            services.ui.MessageBox(ErrorCaption, FetchFailedText, UiHost::BoxKind::Error);
            return false;
        }
        priceFile = data->string();
    }
    if (!session->hintFile.empty()) {
        const std::optional<std::filesystem::path> hints = FetchFile(
            LessonHintAddress(services.config, source, moduleFolder, session->hintFile), session->hintFile + ".txt");
        if (!hints) {
            services.ui.MessageBox(ErrorCaption, FetchFailedText, UiHost::BoxKind::Error);
            return false;
        }
        chosen.hintFile = *hints;
    }
    chosen.choice = LessonSessionChoice(*session, priceFile);
    // practice is set only after every fetch has succeeded, so a failed link leaves Practice() as
    // it was.
    practice = std::move(chosen);
    done(PracticeResult);
    return true;
}

} // namespace tickvane
