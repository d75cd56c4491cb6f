/*
 * Locates the per-user data folder and the seed resources, then prepares the folder for use.
 * Locations come from environment variables first and from fixed fallbacks after them.
 * PrepareDataFolder creates the folder, fills in missing seed files through SeedMissingFiles and
 * only then changes the current directory into it. Seeding copies each file under a temporary name
 * and renames it into place.
 */
#include "core/util/data_folder.h"

#include <cstdlib>
#include <unistd.h>

namespace tickvane {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so exporting it blank falls through to the next choice.
    if (!value || !*value)
        return std::nullopt;
    return fs::path(value);
}

fs::path ProgramFolder()
{
    std::error_code error;
    // Works only where /proc exists; on failure the empty result turns the installed path below
    // into a path relative to the current directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

} // namespace

fs::path DataFolderPath()
{
    if (auto home = FromEnv("TICKVANE_HOME"))
        return *home;
    if (auto data = FromEnv("XDG_DATA_HOME"))
        return *data / "Tickvane";
    // Without HOME the folder falls back to /tmp/.local/share/Tickvane.
    const fs::path home = FromEnv("HOME").value_or("/tmp");
    return home / ".local" / "share" / "Tickvane";
}

fs::path ResourceDataPath()
{
    if (auto resources = FromEnv("TICKVANE_RESOURCES"))
        return *resources;
    std::error_code error;
    fs::path installed = ProgramFolder() / ".." / "share" / "tickvane" / "data";
    if (fs::is_directory(installed, error))
        return installed;
    return TICKVANE_SOURCE_RESOURCES;
}

int SeedMissingFiles(const fs::path& seed, const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(seed, error))
        return 0;
    int copied = 0;
    // Iteration stops at the first error from the iterator or from increment, so one unreadable
    // entry ends the seeding pass.
    for (auto it = fs::recursive_directory_iterator(seed, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Mirrors the seed tree: seed/lists/a.txt becomes folder/lists/a.txt.
        const fs::path target = folder / fs::relative(it->path(), seed, error);
        if (error)
            break;
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
            continue;
        }
        // symlink_status also sees a dangling link, so any existing name at the target, even a
        // broken link, is left alone; entries that are not regular files are skipped.
        if (!it->is_regular_file(error) || fs::exists(fs::symlink_status(target, error)))
            continue;
        // Copy under a temporary name first so an interrupted start never leaves a half file
        // that a later start would take for the user's own.
        fs::path partial = target;
        partial += ".seeding";
        std::error_code copyError;
        // overwrite_existing replaces a .seeding leftover from an earlier interrupted start.
        if (fs::copy_file(it->path(), partial, fs::copy_options::overwrite_existing, copyError)) {
            fs::rename(partial, target, copyError);
            if (!copyError)
                ++copied;
        }
        // A failed copy or rename removes the partial file, so only whole files ever appear under
        // the target's name.
        if (copyError)
            fs::remove(partial, copyError);
    }
    return copied;
}

DataFolderResult PrepareDataFolder(const fs::path& folder, const fs::path& seed)
{
    DataFolderResult result;
    result.folder = folder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        result.message = "Cannot create the data folder " + folder.string() + ".";
        return result;
    }
    // The copy count is ignored; a seeding failure does not make preparation fail.
    SeedMissingFiles(seed, folder);
    // The directory change comes last, so relative paths refer to the data folder only once it
    // exists and has been seeded.
    if (::chdir(folder.c_str()) != 0) {
        result.message = "Cannot use the data folder " + folder.string() + ".";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace tickvane
