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
#include "gui/app/practice_loop.h"
#include "gui/app/window_driver.h"
#include "gui/lessons/front_door.h"
#include "gui/platform/qt_sound_player.h"
#include "gui/platform/qt_ui_host.h"
#include "gui/platform/sound_thread.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    using namespace tickvane;

    std::error_code error;
    // The program runs in its data folder; a price file named on the command line is found from
    // where it was started.
    const std::filesystem::path startFolder = std::filesystem::current_path(error);
    const std::filesystem::path folder = DataFolderPath();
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

    QtUiHost ui;
    // The method's sounds play on a thread of their own: a sound system that never answers must
    // not hold up the window.
    SoundThread sounds([soundFolder = std::filesystem::current_path()] {
        return std::make_unique<QtSoundPlayer>(soundFolder);
    });
    auto window = std::make_unique<MainWindow>(
        WindowPlacement::Read(registry), AppServices { settings, ui, &sounds, config, &usageLog });
    ui.SetWindow(window.get());
    // The session setup, the session, the results and the setup again. A child of the window, so
    // it goes with it.
    auto* practice = new PracticeLoop(*window, SetupServices { settings, ui, config, RandomSource::Process() });
    // The intro, the welcome pages and the lessons; they lead to the setup too.
    auto* frontDoor = new FrontDoor(*window, *practice, LessonServices { settings, ui, config, ".", [] { return std::time(nullptr); }, {} });
    window->show();
    // `tickvane FILE` starts a session on a price file, as File → Import Price File... does;
    // otherwise the program opens on the intro.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const std::filesystem::path file = arguments.at(1).toStdString();
        if (!window->ImportPriceFile((file.is_absolute() ? file : startFolder / file).string()))
            practice->OpenSetup();
    } else {
        frontDoor->OpenIntro();
    }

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
