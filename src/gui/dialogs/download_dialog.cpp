#include "gui/dialogs/download_dialog.h"

#include "core/platform/ui_host.h"
#include "gui/platform/qt_adapters.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tickvane {

namespace {

// Wide enough for a long file name at the usual font; the label elides what does not fit.
constexpr int MinimumWidthInCharacters = 52;

} // namespace

DownloadDialog::DownloadDialog(
    UiHost& ui, DownloadJob::Request request, const std::string& displayName, QWidget* parent)
    : QDialog(parent)
    , ui(ui)
{
    const QString title
        = QString::fromLatin1(CaptionPrefix) + ToQString(displayName.empty() ? request.url : displayName);
    setWindowTitle(title);
    setModal(true);

    caption = new QLabel(title, this);
    caption->setObjectName("downloadCaption");
    caption->setTextFormat(Qt::PlainText);
    caption->setMinimumWidth(fontMetrics().averageCharWidth() * MinimumWidthInCharacters);
    caption->setWordWrap(true);
    bar = new QProgressBar(this);
    bar->setObjectName("downloadProgress");
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &DownloadDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    job = DownloadJob::Start(std::move(request));
    timer = new QTimer(this);
    timer->setInterval(TimerMs);
    connect(timer, &QTimer::timeout, this, &DownloadDialog::Tick);
    timer->start();
}

DownloadDialog::~DownloadDialog()
{
    // The job owns its state: a window that goes early only stops watching, and stops the
    // transfer, which then ends by itself.
    if (job && !job->Done())
        job->Cancel();
}

void DownloadDialog::Tick()
{
    if (!job->Done()) {
        const int32_t total = job->Total();
        if (total > 0) {
            bar->setRange(0, total);
            bar->setValue(static_cast<int>(std::min<int64_t>(job->Progress(), total)));
        }
        return;
    }
    timer->stop();
    bar->setRange(0, 100);
    bar->setValue(100);
    const bool ok = job->Succeeded();
    if (!cancelling) {
        const std::string message = job->ErrorText();
        if (!message.empty())
            ui.MessageBox(download_messages::Caption, message, UiHost::BoxKind::Error);
    }
    done(ok && !cancelling ? QDialog::Accepted : QDialog::Rejected);
}

void DownloadDialog::reject()
{
    if (job->Done()) {
        QDialog::reject();
        return;
    }
    // Cancel and Esc: the transfer stops at its next callback; the window goes at once and
    // closes for good when the worker has ended and removed its partial file.
    cancelling = true;
    job->Cancel();
    cancelButton->setEnabled(false);
    hide();
    timer->setInterval(10);
}

int DownloadWithDialog(QWidget* parent, UiHost& ui, const std::string& url,
    const std::optional<std::string>& localPath, const std::string& displayName, CheckChanged check,
    std::string* body)
{
    DownloadJob::Request request;
    request.url = url;
    if (localPath)
        request.localPath = std::filesystem::path(*localPath);
    request.check = check;
    DownloadDialog dialog(ui, std::move(request), displayName, parent);
    // An event loop of our own rather than exec(): hiding the window on Cancel must not end the
    // wait before the worker has.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    loop.exec();
    const int result = dialog.result();
    // A window closed by other means than its own end still waits for the worker, so nothing it
    // writes is left behind once this returns.
    const std::shared_ptr<DownloadJob> job = dialog.Job();
    if (!job->Done()) {
        job->Cancel();
        job->WaitUntilDone(std::chrono::seconds(5));
    }
    if (result == QDialog::Accepted && job->Succeeded()) {
        if (body)
            *body = job->TakeBody();
        return 1;
    }
    return 0;
}

} // namespace tickvane
