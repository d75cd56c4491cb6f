#include "cli/commands.h"

namespace tickvane::cli {

int RunDate(Arguments)
{
    return UsageError("date: not built yet");
}

} // namespace tickvane::cli
