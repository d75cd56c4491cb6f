#pragma once

#include "core/data/list_refresh.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/page_source.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

struct Config;
class RegistryStore;

// Where a lesson's files come from. With the setting "UseLocalModules" on they are read from the
// data folder, below "Modules/" (exactly that case); otherwise they come from the lesson host
// under "/Modules/" and are cached by the browser.
enum class ModuleSource { Host, Local };
inline constexpr const char* UseLocalModulesValue = "UseLocalModules";
inline constexpr const char* ShowTestModulesValue = "ShowTestModules";
// The settings "UseLocalModules" and "ShowTestModules" (both off when missing).
ModuleSource ReadModuleSource(const RegistryStore& registry);
TestModules ReadTestModules(const RegistryStore& registry);

// Every function below returns nullopt when a name is not safe (see IsSafeLessonName): nothing a
// list or a link names is ever looked for outside the module's folder.

// The lesson page: "Modules/<folder>/<page>.txt", relative to the data folder, or its address on
// the lesson host.
std::optional<std::string> LessonPageAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view page);
// A price file a practice link names: "Modules/<folder>/data/<file>".
std::optional<std::string> LessonDataAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view file);
// A hint file a practice link names: "Modules/<folder>/hints/<name>.txt".
std::optional<std::string> LessonHintAddress(
    const Config& config, ModuleSource source, std::string_view folder, std::string_view name);

// The lesson browser's cache: pages and files of the service host and of the lesson host (each
// as "http://" + host) are kept below `cacheFolder` ("cache" in the data folder).
CacheMap LessonCacheMap(const Config& config, const std::filesystem::path& cacheFolder = "cache");

// Where a lesson file (a price or hint file of a practice link) is read from, and whether it must
// be downloaded first: a local address is the file below `dataFolder`; a host address is its
// cache file, to be downloaded from `url` when it is not there yet. nullopt for a host address
// the cache does not map.
struct LessonFetch {
    std::string url; // empty for a local file
    std::filesystem::path local;
    bool needsDownload = false;
};
std::optional<LessonFetch> PlanLessonFetch(
    std::string_view address, const CacheMap& cache, const std::filesystem::path& dataFolder = ".");

// The module's lesson index, "Modules/<folder>/_Index.txt" below `folder`.
std::optional<std::filesystem::path> LessonIndexPath(
    std::string_view moduleFolder, const std::filesystem::path& folder = ".");

// The module list's refresh with the list checked before it replaces the old one (a web page in
// its place, as a captive portal answers, keeps the old list).
ListRefreshJob CheckedModuleListJob(const Config& config, const std::filesystem::path& folder = ".");
// A module's lesson index from "/Modules/<folder>/_Index.lst" through "__Index.txt", checked the
// same way.
std::optional<ListRefreshJob> LessonIndexJob(
    const Config& config, std::string_view moduleFolder, const std::filesystem::path& folder = ".");

// The welcome sequence: step 1 "Welcome/welcome.txt", step 2 "Welcome/stocks.txt", step 3 (the
// last) the module list page "Welcome/modulelist.txt".
inline constexpr int LastWelcomeStep = 3;
inline constexpr const char* WelcomeStepValue = "WelcomeStep";
// A stored step that is missing or out of range is step 1.
int WelcomeStepFrom(std::optional<int32_t> stored);
int ReadWelcomeStep(const RegistryStore& registry);
// The step only grows, up to the last.
int AdvanceWelcomeStep(int current, int reached);
const char* WelcomePage(int step);

// The module list page's "MODULELIST" placeholder: one hover paragraph per module, then two
// breaks.
inline constexpr const char* ModuleListVariable = "MODULELIST";
std::string ModuleListMarkup(const ModuleList& list);
// The "notes" block's text while the pointer is over a module: its title in bold, a break and
// its description; "No information available" for a folder the list does not have.
std::string ModuleNotes(const ModuleList& list, std::string_view folder);

} // namespace tickvane
