// tickvane-cli lessons [FOLDER]: checks the lesson modules below FOLDER (a data folder, or the
// shipped resources/data; default the current folder) and prints what it found as one JSON
// object. Status 1 when there are problems.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "core/lessons/module_check.h"

#include <string>

namespace tickvane::cli {

int RunLessons(Arguments args)
{
    if (args.size() > 1 || (args.size() == 1 && std::string_view(args[0]).starts_with("--")))
        return UsageError("usage: lessons [FOLDER]");
    const std::string folder = args.empty() ? "." : args[0];
    const ModuleCheck check = CheckLessonModules(folder);
    nlohmann::json problems = nlohmann::json::array();
    for (const ModuleProblem& problem : check.problems)
        problems.push_back({ { "where", problem.where }, { "what", problem.what } });
    PrintJson({ { "ok", check.problems.empty() }, { "modules", check.modules }, { "lessons", check.lessons },
        { "links", check.links }, { "hints", check.hints }, { "problems", problems } });
    return check.problems.empty() ? 0 : 1;
}

} // namespace tickvane::cli
