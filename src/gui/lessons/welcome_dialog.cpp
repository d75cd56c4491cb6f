/*
 * Runs the welcome pages in a browser control and keeps the highest step reached in the settings.
 * The constructor builds the widgets, loads the module list, starts the background list refreshes
 * and opens the stored step. ShowStep, SkipIntro and page-link notices all feed that one stored
 * value, which changes only through AdvanceWelcomeStep. Browser notices also close the dialog on
 * the finish or replay command and fill the notes block while the pointer is over a module.
 */
#include "gui/lessons/welcome_dialog.h"

#include "core/data/list_refresh.h"
#include "core/lessons/lesson_sources.h"
#include "core/trading/settings_store.h"
#include "gui/controls/bitmap_button.h"
#include "gui/lessons/browser_ctrl.h"
#include "gui/lessons/lesson_dialog.h"
#include "gui/platform/qt_adapters.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

constexpr int BrowserControlId = 1139;

// The step of a welcome page a link leads to; 0 for a page outside the sequence.
int StepOfPage(const std::string& target)
{
    for (int step = 1; step <= LastWelcomeStep; ++step) {
        const std::string page = WelcomePage(step);
        // Without a '/' find gives npos, and npos + 1 wraps to 0, so the name is the whole page.
        const std::string name = page.substr(page.find('/') + 1);
        // The first step whose page matches wins, whether the link gives the full page, its bare
        // name or a path ending in that name.
        if (target == page || target == name || target.ends_with("/" + name))
            return step;
    }
    return 0;
}

} // namespace

// The refreshers take this->services.ui, not the parameter, because the parameter was moved into
// the member. The member is declared before them, so it is already built.
WelcomeDialog::WelcomeDialog(DoorServices services, QWidget* parent)
    : QDialog(parent)
    , services(std::move(services))
    , moduleRefresher(std::make_unique<ListRefresher>(this->services.ui))
    , futuresRefresher(std::make_unique<ListRefresher>(this->services.ui))
{
    setWindowTitle(Title);
    setObjectName("IDD_WELCOME");
    browser = new BrowserCtrl(BrowserControlId, this->services.ui, this);
    browser->SetProgramFolder(this->services.folder);
    MarkupFonts fonts;
    fonts.heights = { -20, -40, -30, -27, -40, -25, -33 };
    browser->SetFonts(fonts);
    skip = new QPushButton(SkipText, this);
    skip->setAutoDefault(false);
    liveHelp = new BitmapButton(1104, QStringLiteral("IDB_LIVEHELP"), this);
    liveHelp->setToolTip(QStringLiteral("Press here to chat with a live operator"));
    liveHelp->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(liveHelp);
    buttons->addStretch(1);
    buttons->addWidget(skip);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser, 1);
    layout->addLayout(buttons);
    resize(820, 640);

    connect(skip, &QPushButton::clicked, this, &WelcomeDialog::SkipIntro);
    connect(liveHelp, &BitmapButton::Command, this, [this](int) {
        if (openLiveHelp)
            openLiveHelp();
    });
    connect(browser, &BrowserCtrl::Notify, this,
        [this](int code, int, const QString& text) { OnBrowserNotice(code, text); });

    // The dialog is not visible yet, so this only sets the list variable, and ShowStep below does
    // the single navigation.
    ReadModules();
    if (this->services.refreshLists) {
        // The list job may finish after the dialog is gone; the QPointer then makes the callback
        // do nothing.
        const QPointer<WelcomeDialog> self(this);
        if (ReadModuleSource(this->services.settings.Registry()) == ModuleSource::Host) {
            moduleRefresher->Start(CheckedModuleListJob(this->services.config, this->services.folder), [self] {
                if (self)
                    self->ReadModules();
            });
        }
        futuresRefresher->Start(FuturesListJob(this->services.config, this->services.folder));
    }
    ShowStep(ReadWelcomeStep(this->services.settings.Registry()));
}

// The refreshers stop their transfers and wait for their threads.
WelcomeDialog::~WelcomeDialog() = default;

void WelcomeDialog::SetLiveHelp(std::function<void()> open)
{
    openLiveHelp = std::move(open);
    liveHelp->setVisible(static_cast<bool>(openLiveHelp));
}

void WelcomeDialog::ReadModules()
{
    modules = LoadModuleList(services.folder / ModuleListFile, ReadTestModules(services.settings.Registry()));
    browser->SetVariable(ModuleListVariable, ModuleListMarkup(modules));
    // The module list page shows the list it was built with; a newer list replaces it.
    if (step == LastWelcomeStep && isVisible())
        browser->Navigate(BrowserAddress(services.folder, WelcomePage(step)));
}

void WelcomeDialog::ShowStep(int shown)
{
    step = WelcomeStepFrom(shown);
    const int stored = ReadWelcomeStep(services.settings.Registry());
    const int reached = AdvanceWelcomeStep(stored, step);
    // The value is also rewritten when the raw stored number differs from the step reached, so the
    // settings end up holding exactly that step.
    if (reached != stored || services.settings.ReadDword(WelcomeStepValue) != reached)
        services.settings.WriteDword(WelcomeStepValue, reached);
    browser->Navigate(BrowserAddress(services.folder, WelcomePage(step)));
}

void WelcomeDialog::SkipIntro()
{
    // Writing the last step first means ShowStep finds it already stored.
    services.settings.WriteDword(WelcomeStepValue, LastWelcomeStep);
    ShowStep(LastWelcomeStep);
}

void WelcomeDialog::OnBrowserNotice(int code, const QString& text)
{
    const std::string target = ToStdString(text);
    switch (static_cast<BrowserNotice>(code)) {
    case BrowserNotice::HostCommand:
        if (target == "int://finish" || target == "int://replay")
            accept();
        return;
    case BrowserNotice::PageLink:
        // The browser follows the link itself; the sequence remembers how far it got.
        if (const int reached = StepOfPage(target); reached > 0) {
            // The current step follows the link even backwards; the stored value changes only when
            // AdvanceWelcomeStep moves it.
            step = reached;
            const int stored = ReadWelcomeStep(services.settings.Registry());
            if (AdvanceWelcomeStep(stored, reached) != stored)
                services.settings.WriteDword(WelcomeStepValue, AdvanceWelcomeStep(stored, reached));
        }
        return;
    case BrowserNotice::MouseOver:
        browser->SetBlockText(NotesBlock, ModuleNotes(modules, target));
        return;
    default:
        return;
    }
}

} // namespace tickvane
