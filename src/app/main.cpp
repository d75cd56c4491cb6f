// The entry routine of `tickvane`.

#include "core/net/socket_layer.h"
#include "core/net/usage_log.h"
#include "core/platform/instance_lock.h"
#include "core/platform/registry_store.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "core/util/config.h"
#include "core/util/data_folder.h"
#include "core/util/random_source.h"
#include "gui/app/main_window.h"
#include "gui/app/window_driver.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tickvane {
namespace {

// The window's link to Qt until the platform layer's host takes over.
class WindowUiHost : public UiHost {
public:
    void SetWindow(QWidget* shown) { window = shown; }

    Answer MessageBox(const std::string& caption, const std::string& text, BoxKind kind) override
    {
        const QString title = QString::fromStdString(caption);
        const QString body = QString::fromStdString(text);
        switch (kind) {
        case BoxKind::Error:
            QMessageBox::critical(window, title, body);
            return Answer::Ok;
        case BoxKind::Warning:
            QMessageBox::warning(window, title, body);
            return Answer::Ok;
        case BoxKind::Information:
            QMessageBox::information(window, title, body);
            return Answer::Ok;
        case BoxKind::Question:
            return QMessageBox::question(window, title, body) == QMessageBox::Yes ? Answer::Yes : Answer::No;
        }
        return Answer::Ok;
    }
    void Beep() override { QApplication::beep(); }
    void Repaint() override
    {
        if (window)
            window->update();
    }
    void Post(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }
    void OpenUrl(const std::string& url) override
    {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
    std::optional<std::string> ChooseSaveFile(
        const std::string& title, const std::string& suggestedName, const std::string& filter) override
    {
        const QString chosen = QFileDialog::getSaveFileName(window, QString::fromStdString(title),
            QString::fromStdString(suggestedName), QString::fromStdString(filter));
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toStdString();
    }

private:
    QPointer<QWidget> window;
};

} // namespace
} // namespace tickvane

int main(int argc, char** argv)
{
    using namespace tickvane;

    const std::filesystem::path folder = DataFolderPath();
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // A second copy refuses at once, before any window or dialog exists.
    InstanceLock lock;
    if (!lock.Acquire(folder)) {
        std::fprintf(stderr, "Tickvane is already running (data folder %s).\n", folder.c_str());
        return 255;
    }
    const DataFolderResult prepared = PrepareDataFolder(folder, ResourceDataPath());
    if (!prepared.ok) {
        std::fprintf(stderr, "%s\n", prepared.message.c_str());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tickvane");
    QApplication::setOrganizationName("Morrowgate");
    // Qt adopts the user's locale for the C library; numbers in files and on the wire are always
    // written with a decimal point, so the C library's number formatting stays in the "C" locale.
    std::setlocale(LC_NUMERIC, "C");

    RegistryStore registry(RegistryStore::DefaultUserFile(), RegistryStore::DefaultMachineFile());
    const Config config = Config::Load();
    UsageLog usageLog(config.serviceHost);
    // Built in the data folder: opens "Debug.txt", reads the instrument lists and the method's
    // real-time parameters. Loading starts the usage session on its own thread; its first request
    // waits for the socket layer.
    SettingsStore settings(registry);
    settings.Load(&usageLog);
    RandomSource::SeedProcessFromClock();
    StartSockets();

    WindowUiHost ui;
    auto window = std::make_unique<MainWindow>(
        WindowPlacement::Read(registry), AppServices { settings, ui, nullptr, config, &usageLog });
    ui.SetWindow(window.get());
    window->show();
    // `tickvane FILE` starts a session on a price file, as File → Import Price File... does.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window->ImportPriceFile(arguments.at(1).toStdString());

    // TICKVANE_GRAB=<file.png>: save a picture of the window once it is up, then quit. Used by the
    // smoke test and handy for documentation.
    if (const char* grabFile = std::getenv("TICKVANE_GRAB"); grabFile && *grabFile) {
        QTimer::singleShot(200, window.get(), [shown = window.get(), grabFile] {
            const bool saved = shown->grab().save(QString::fromLocal8Bit(grabFile), "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
    }
    // TICKVANE_DRIVE="import FILE; step 20; grab a.png; quit": scripted actions, for the
    // screenshots and for checks from outside.
    if (const char* drive = std::getenv("TICKVANE_DRIVE"); drive && *drive) {
        auto* driver = new WindowDriver(*window, QString::fromLocal8Bit(drive).split(';'));
        driver->Start();
    }
    const int code = QApplication::exec();
    // The window goes first: it stops a load still running, so no worker outlives it.
    window.reset();
    usageLog.LogExit();
    StopSockets();
    return code;
}
