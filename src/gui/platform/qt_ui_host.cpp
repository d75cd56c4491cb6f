/*
 * Carries out the core's UI requests with Qt: modal message boxes and save dialogs on the given
 * window, repaints and posted tasks run on the UI thread, URLs opened by the desktop, and a beep
 * that falls back to a caller's hook or a built-in tone on a sound thread when the platform's bell
 * is silent.
 */
#include "gui/platform/qt_ui_host.h"

#include "gui/platform/qt_adapters.h"
#include "gui/platform/qt_sound_player.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

// The resources live in a static library; nothing would pull them in without this.
static void InitSoundResources()
{
    Q_INIT_RESOURCE(tickvane_sounds);
}

namespace tickvane {

namespace {

constexpr const char* WarningToneFile = "warning.wav";

QMessageBox::Icon IconFor(UiHost::BoxKind kind)
{
    switch (kind) {
    case UiHost::BoxKind::Error:
        return QMessageBox::Critical;
    case UiHost::BoxKind::Warning:
        return QMessageBox::Warning;
    case UiHost::BoxKind::Question:
        return QMessageBox::Question;
    case UiHost::BoxKind::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QtUiHost::QtUiHost(QWidget* window, std::function<void()> audibleBeep)
    : window(window)
    , audibleBeep(std::move(audibleBeep))
    , gate(std::make_shared<PostGate>())
{
    // Made on the constructing thread, so tasks queued to it run there; Post reaches it only
    // through the gate.
    gate->receiver = new QObject();
}

QtUiHost::~QtUiHost()
{
    // The receiver is taken and cleared under the lock, so a Post racing with destruction either
    // queues before the delete or sees null and drops its task.
    QObject* receiver = nullptr;
    {
        std::lock_guard lock(gate->mutex);
        receiver = gate->receiver;
        gate->receiver = nullptr;
    }
    // Deleting the receiver drops the tasks still queued for it.
    delete receiver;
}

UiHost::Answer QtUiHost::MessageBox(const std::string& caption, const std::string& text, BoxKind kind)
{
    // Question boxes offer Yes and No; every other kind offers only Ok, and any result not listed
    // below counts as Ok.
    QMessageBox box(IconFor(kind), ToQString(caption), DisplayText(text),
        kind == BoxKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, window.data());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

void QtUiHost::LoadBuiltInSounds()
{
    InitSoundResources();
}

bool QtUiHost::SystemBeepIsSilent()
{
    // Only the X11 platform rings a bell; Wayland, offscreen and the framebuffer ones do nothing.
    return QGuiApplication::platformName() != QLatin1String("xcb");
}

void QtUiHost::Beep()
{
    QApplication::beep();
    // The system beep is always tried; the fallback plays only where it is known to be silent, the
    // caller's hook before the built-in tone.
    if (!SystemBeepIsSilent())
        return;
    if (audibleBeep) {
        audibleBeep();
        return;
    }
    WarningTone().Play(WarningToneFile);
}

SoundThread& QtUiHost::WarningTone()
{
    if (!tone)
        tone = std::make_unique<SoundThread>(BuiltInSoundPlayer);
    return *tone;
}

std::unique_ptr<SoundPlayer> QtUiHost::BuiltInSoundPlayer()
{
    InitSoundResources();
    auto player = std::make_unique<QtSoundPlayer>(":/sounds");
    player->SetVolume(0.6f);
    return player;
}

void QtUiHost::Repaint()
{
    // From another thread the repaint is posted to the UI thread and, like any posted task,
    // skipped once the host is gone.
    if (QThread::currentThread() != qApp->thread()) {
        Post([this] { Repaint(); });
        return;
    }
    if (repaintHook) {
        repaintHook();
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widget->update();
}

void QtUiHost::Post(std::function<void()> task)
{
    std::lock_guard lock(gate->mutex);
    if (!gate->receiver)
        return;
    QMetaObject::invokeMethod(gate->receiver, std::move(task), Qt::QueuedConnection);
}

void QtUiHost::OpenUrl(const std::string& url)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(url)));
}

std::optional<std::string> QtUiHost::ChooseSaveFile(
    const std::string& title, const std::string& suggestedName, const std::string& filter)
{
    const QString chosen = QFileDialog::getSaveFileName(
        window.data(), ToQString(title), ToQString(suggestedName), ToQString(filter));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return std::nullopt;
    return ToStdString(chosen);
}

} // namespace tickvane
