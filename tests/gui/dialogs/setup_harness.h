/*
 * Builds a SessionSetupDialog over isolated state for tests: a temporary data folder seeded from
 * the program's resources, a registry kept in files there with the settings key already created, a
 * recording UI host, a random source with a fixed seed and a clock that returns the member now.
 * Values go in with Remember before Open, because Open loads the settings and builds the dialog
 * from them. Controls are then reached through C(), and results are read back from the registry,
 * the recorded boxes and the recorded downloads.
 */
#pragma once

#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/data_folder.h"
#include "core/util/random_source.h"
#include "gui/dialogs/session_setup_dialog.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tickvane::test {

inline std::string Fixture(const std::string& name)
{
    // The environment variable overrides the fixture root; otherwise the tests folder under the
    // source directory set at build time is used.
    const char* root = std::getenv("TICKVANE_FIXTURES");
    return std::string(root ? root : TICKVANE_SOURCE_DIR "/tests/fixtures") + "/" + name;
}

// A data folder seeded with the shipped lists, settings over a registry of their own that already
// has the program key (as after the first start), and a clock fixed at 2026-12-13 noon.
class SetupHarness {
public:
    SetupHarness()
    {
        TestApplication();
        SeedMissingFiles(ResourceDataPath(), dir.Path());
        registry = std::make_unique<RegistryStore>(dir / "user.reg", dir / "machine.reg");
        registry->CreateKey(SettingsStore::KeyPath);
        settings = std::make_unique<SettingsStore>(*registry, dir.Path());
    }

    // Settings are read when the dialog opens, so tests store remembered values first.
    void Remember(const char* name, int32_t value) { registry->WriteDword(SettingsStore::KeyPath, name, value); }
    void Remember(const char* name, const std::string& value)
    {
        registry->WriteText(SettingsStore::KeyPath, name, value);
    }

    SessionSetupDialog& Open(std::optional<SessionChoice> prepared = std::nullopt)
    {
        settings->Load();
        // The clock lambda reads now on each call, so a test can move the time after Open.
        SetupServices services { *settings, ui, Config {}, random, [this] { return now; }, dir.Path() };
        services.config.serviceHost = "127.0.0.1:9";
        dialog = std::make_unique<SessionSetupDialog>(services, std::move(prepared));
        // Downloads never leave the test: each request is recorded and answered with
        // downloadSucceeds.
        dialog->SetDownloader([this](const std::string& url, const std::string& path, const std::string& name) {
            downloads.push_back({ url, path, name });
            return downloadSucceeds;
        });
        dialog->show();
        return *dialog;
    }

    // Valid only after Open; before it, dialog is null.
    const SetupControls& C() const { return dialog->Controls(); }
    // Presses "Trade"; whether the dialog closed with Accepted.
    bool Trade()
    {
        C().trade->click();
        return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }
    std::optional<int32_t> StoredDword(const char* name) const
    {
        return registry->ReadDword(SettingsStore::KeyPath, name);
    }
    std::optional<std::string> StoredText(const std::string& name) const
    {
        return registry->ReadText(SettingsStore::KeyPath, name);
    }
    // isVisibleTo asks about the widget relative to the dialog, so the answer still holds after
    // the dialog has closed.
    bool Shown(const QWidget* widget) const { return widget->isVisibleTo(dialog.get()); }

    struct Download {
        std::string url, path, name;
    };

    TempDir dir;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<SettingsStore> settings;
    RecordingUiHost ui;
    RandomSource random { 7 };
    std::time_t now = ParseDateTime("2026-12-13 12:00");
    std::unique_ptr<SessionSetupDialog> dialog;
    std::vector<Download> downloads;
    bool downloadSucceeds = true;
};

} // namespace tickvane::test
