#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tickvane::cli {

// Every subcommand takes the words after its own name and returns the process exit status.
// Results go to standard output; usage errors to standard error with status 2.
using Arguments = std::span<char*>;

int RunDate(Arguments args);
int RunInspect(Arguments args);
int RunFetch(Arguments args);
int RunExport(Arguments args);
int RunConvert(Arguments args);
int RunReplay(Arguments args);
int RunIndicators(Arguments args);
int RunLessons(Arguments args);
int RunMarkPage(Arguments args);

// Prints "tickvane-cli: <message>" to standard error and returns 2.
int UsageError(std::string_view message);

} // namespace tickvane::cli
