#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tickvane {

// Checks lesson modules the way a learner meets them, for whoever writes lessons: the module
// list, every module's lesson index, every page (markup that shows as intended, one practice
// link, links to pages of the module), and every practice link (its settings, its price file
// loaded by the program's loader with enough history and bars for the whole session, its hint
// file with each hint on a bar of the session).
struct ModuleProblem {
    std::string where; // "Modules/Trends/intro.txt", or the link
    std::string what; // one sentence
};

struct ModuleCheck {
    int modules = 0;
    int lessons = 0;
    int links = 0;
    int hints = 0;
    std::vector<ModuleProblem> problems;
};

// `folder` holds "Modules/Modules.txt" (the data folder, or the shipped resources/data). Test
// modules are checked too. Reads only; runs on the calling thread.
ModuleCheck CheckLessonModules(const std::filesystem::path& folder);

} // namespace tickvane
