// The entry routine of `tickvane`.

#include "core/net/socket_layer.h"
#include "core/net/usage_log.h"
#include "core/platform/instance_lock.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/config.h"
#include "core/util/data_folder.h"
#include "core/util/random_source.h"
#include "gui/app/main_window.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>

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

    MainWindow window(WindowPlacement::Read(registry));
    window.show();

    // TICKVANE_GRAB=<file.png>: save a picture of the window once it is up, then quit. Used by the
    // smoke test and handy for documentation.
    if (const char* grabFile = std::getenv("TICKVANE_GRAB"); grabFile && *grabFile) {
        QTimer::singleShot(200, &window, [&window, grabFile] {
            const bool saved = window.grab().save(QString::fromLocal8Bit(grabFile), "PNG");
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int code = QApplication::exec();
    usageLog.LogExit();
    StopSockets();
    return code;
}
