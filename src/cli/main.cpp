// tickvane-cli: the companion program for scripts and for checking the core from a shell.

#include "cli/commands.h"

#include <cstdio>
#include <cstring>

namespace tickvane::cli {

// %.*s with the size prints exactly the view, which need not end in a null character.
int UsageError(std::string_view message)
{
    std::fprintf(stderr, "tickvane-cli: %.*s\n", static_cast<int>(message.size()), message.data());
    return 2;
}

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(Arguments);
};

// argv[1] must equal a name exactly, and PrintUsage lists the usage strings in this order.
constexpr Command Commands[] = {
    { "date",
        "date format EPOCH STYLE [--ref-offset SECONDS] | date time EPOCH [--12h] | "
        "date parse TEXT | date parse-datetime TEXT",
        RunDate },
    { "inspect", "inspect FILE [--start DATE] [--end DATE]", RunInspect },
    { "fetch", "fetch SYMBOL [--start DATE] [--months N] [--mystery]", RunFetch },
    { "export", "export FILE OUT", RunExport },
    { "convert", "convert FILE OUT.raw", RunConvert },
    { "replay",
        "replay FILE --start DATE [--end DATE] [--set Name=Value]... "
        "[--futures TICKSIZE,TICKVALUE,DAYMARGIN,NIGHTMARGIN] [--forex PIP,LEVERAGE] "
        "[--day-session HH:MM-HH:MM] --do \"ACTIONS\"",
        RunReplay },
    { "indicators", "indicators FILE --start DATE [--steps N] [--set Name=Value]...", RunIndicators },
    { "lessons", "lessons [FOLDER]", RunLessons },
    { "mark-page", "mark-page PAGE OUT", RunMarkPage },
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: tickvane-cli COMMAND ...\n");
    for (const Command& command : Commands)
        std::fprintf(out, "  %s\n", command.usage);
}

} // namespace
} // namespace tickvane::cli

// With no command, usage goes to stderr with status 2; help or --help prints it to stdout with 0;
// an unknown name falls through to stderr with 2. The chosen command gets only the words after its
// name, so "tickvane-cli inspect a.csv" hands inspect a one-word span.
int main(int argc, char** argv)
{
    using namespace tickvane::cli;
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& command : Commands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(Arguments(argv + 2, static_cast<size_t>(argc - 2)));
    }
    PrintUsage(stderr);
    return 2;
}
