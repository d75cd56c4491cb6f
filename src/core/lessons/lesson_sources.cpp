/*
 * Turns lesson settings, names and lists into the addresses, files and page text the lesson
 * browser uses. Each lookup checks its names with IsSafeLessonName before building a path. Where
 * then chooses between a path relative to the data folder and an address on the secure host, and
 * PlanLessonFetch later maps a host address to its cache file. The registry supplies the module
 * source, the test-module switch and the welcome step. The list refresh jobs attach IsListFile, so
 * a downloaded page never replaces a list.
 */
#include "core/lessons/lesson_sources.h"

#include "core/lessons/lesson_names.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/config.h"
#include "core/util/format.h"

#include <algorithm>

namespace tickvane {

namespace {

std::string Where(const Config& config, ModuleSource source, const std::string& relative)
{
    return source == ModuleSource::Local ? relative : "http://" + config.secureHost + "/" + relative;
}

std::string ModulePath(std::string_view folder)
{
    // The trailing "/" lets callers append a file name or subfolder directly.
    return "Modules/" + std::string(folder) + "/";
}

// A downloaded list is taken only when it is a list, not a page standing in for it.
bool IsListFile(const std::filesystem::path& file)
{
    // A missing, non-regular or oversized file is refused just like a page.
    const std::optional<std::string> text = ReadListText(file);
    return text && !LooksLikePage(*text);
}

} // namespace

ModuleSource ReadModuleSource(const RegistryStore& registry)
{
    // Any non-zero value turns the setting on; a missing value reads as 0.
    return registry.ReadDword(SettingsStore::KeyPath, UseLocalModulesValue).value_or(0) != 0 ? ModuleSource::Local
                                                                                               : ModuleSource::Host;
}

TestModules ReadTestModules(const RegistryStore& registry)
{
    return registry.ReadDword(SettingsStore::KeyPath, ShowTestModulesValue).value_or(0) != 0 ? TestModules::Shown
                                                                                              : TestModules::Hidden;
}

std::optional<std::string> LessonPageAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view page)
{
    if (!IsSafeLessonName(folder, LessonNameKind::ModuleFolder) || !IsSafeLessonName(page, LessonNameKind::PageName))
        return std::nullopt;
    return Where(config, source, ModulePath(folder) + std::string(page) + ".txt");
}

std::optional<std::string> LessonDataAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view file)
{
    if (!IsSafeLessonName(folder, LessonNameKind::ModuleFolder) || !IsSafeLessonName(file, LessonNameKind::PriceFile))
        return std::nullopt;
    return Where(config, source, ModulePath(folder) + "data/" + std::string(file));
}

std::optional<std::string> LessonHintAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view name)
{
    if (!IsSafeLessonName(folder, LessonNameKind::ModuleFolder) || !IsSafeLessonName(name, LessonNameKind::HintFile))
        return std::nullopt;
    return Where(config, source, ModulePath(folder) + "hints/" + std::string(name) + ".txt");
}

CacheMap LessonCacheMap(const Config& config, const std::filesystem::path& cacheFolder)
{
    CacheMap cache;
    // Both hosts map to the same cache folder; the secure host is added only when it differs from
    // the service host.
    cache.Add("http://" + config.serviceHost, cacheFolder);
    if (config.secureHost != config.serviceHost)
        cache.Add("http://" + config.secureHost, cacheFolder);
    return cache;
}

std::optional<LessonFetch> PlanLessonFetch(
    std::string_view address, const CacheMap& cache, const std::filesystem::path& dataFolder)
{
    // An address without an http or https scheme is already a path below the data folder and is
    // never downloaded.
    if (!address.starts_with("http://") && !address.starts_with("https://"))
        return LessonFetch { {}, dataFolder / std::string(address), false };
    const std::optional<std::filesystem::path> cached = cache.CacheFile(address);
    if (!cached)
        return std::nullopt;
    // A relative cache path is taken below dataFolder.
    const std::filesystem::path local = cached->is_absolute() ? *cached : dataFolder / *cached;
    // With the error_code overload, a file that cannot be inspected reads as absent, so it is
    // downloaded rather than throwing.
    std::error_code error;
    return LessonFetch { std::string(address), local, !std::filesystem::is_regular_file(local, error) };
}

std::optional<std::filesystem::path> LessonIndexPath(std::string_view moduleFolder, const std::filesystem::path& folder)
{
    if (!IsSafeLessonName(moduleFolder, LessonNameKind::ModuleFolder))
        return std::nullopt;
    return folder / "Modules" / std::string(moduleFolder) / LessonIndexName;
}

ListRefreshJob CheckedModuleListJob(const Config& config, const std::filesystem::path& folder)
{
    ListRefreshJob job = ModuleListJob(config, folder);
    // The downloaded file replaces the old list only when IsListFile accepts it.
    job.accept = IsListFile;
    return job;
}

std::optional<ListRefreshJob> LessonIndexJob(
    const Config& config, std::string_view moduleFolder, const std::filesystem::path& folder)
{
    if (!IsSafeLessonName(moduleFolder, LessonNameKind::ModuleFolder))
        return std::nullopt;
    const std::filesystem::path module = folder / "Modules" / std::string(moduleFolder);
    // The download lands in "__Index.txt" and takes the place of "_Index.txt" only when IsListFile
    // accepts it.
    return ListRefreshJob { module / LessonIndexName, module / "__Index.txt",
        "http://" + config.secureHost + "/" + ModulePath(moduleFolder) + "_Index.lst", IsListFile };
}

int WelcomeStepFrom(std::optional<int32_t> stored)
{
    // Example: a stored 2 stays 2; a stored 0, a stored 7 or a missing value gives 1.
    return stored && *stored >= 1 && *stored <= LastWelcomeStep ? *stored : 1;
}

int ReadWelcomeStep(const RegistryStore& registry)
{
    return WelcomeStepFrom(registry.ReadDword(SettingsStore::KeyPath, WelcomeStepValue));
}

int AdvanceWelcomeStep(int current, int reached)
{
    // Example: current 2 with reached 1 stays 2; current 2 with reached 5 is clamped to 3.
    return std::clamp(std::max(current, reached), 1, LastWelcomeStep);
}

const char* WelcomePage(int step)
{
    // The step is normalised first, so 0 or 9 shows the first welcome page.
    switch (WelcomeStepFrom(step)) {
    case 2:
        return "Welcome/stocks.txt";
    case 3:
        return "Welcome/modulelist.txt";
    default:
        return "Welcome/welcome.txt";
    }
}

std::string ModuleListMarkup(const ModuleList& list)
{
    std::string markup;
    for (const ModuleEntry& module : list.modules) {
        // The folder name is passed to both hover handlers, and the title is inserted as the list
        // gives it.
        markup += Format("<p padTop=\"5\" padLeft=\"5\" padBottom=\"5\" roundRectOver=\"#00C800,#C0FFC0,2\" "
                         "onMouseOver=\"%s\" onMouseOut=\"%s\" maxWidth=\"200\">%s</p>\r\n",
            module.Folder().c_str(), module.Folder().c_str(), module.Title().c_str());
    }
    // The two breaks follow even an empty list.
    return markup + "<br /><br />";
}

std::string ModuleNotes(const ModuleList& list, std::string_view folder)
{
    const ModuleEntry* module = list.Find(folder);
    if (!module)
        return "No information available";
    // Title and description are inserted as the list gives them.
    return "<b>" + module->Title() + "</b><br height=\"37\">" + module->Description();
}

} // namespace tickvane
