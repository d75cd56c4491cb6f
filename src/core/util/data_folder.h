#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tickvane {

// The data folder is the program's home: lists, caches, lessons, the debug log and the
// configuration live there, and the program makes it the current directory so every relative
// path works. It is $TICKVANE_HOME, else $XDG_DATA_HOME/Tickvane, else ~/.local/share/Tickvane.
std::filesystem::path DataFolderPath();

// Where the files seeded into a new data folder come from: $TICKVANE_RESOURCES, else
// <program folder>/../share/tickvane/data, else the source tree's resources/data.
std::filesystem::path ResourceDataPath();

struct DataFolderResult {
    bool ok = false;
    std::filesystem::path folder;
    std::string message; // why it failed, in the system's words
};

// Creates the folder when missing, copies every seed file the folder does not have yet (never
// overwriting a file the user already has) and makes it the current directory.
DataFolderResult PrepareDataFolder(const std::filesystem::path& folder, const std::filesystem::path& seed);

// Copies the files below `seed` that are missing below `folder`; returns how many were copied.
int SeedMissingFiles(const std::filesystem::path& seed, const std::filesystem::path& folder);

} // namespace tickvane
