#pragma once

#include "cli/commands.h"
#include "cli/replay_script.h"
#include "core/util/dates.h"

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tickvane {
class SettingsStore;
}

namespace tickvane::cli {

struct FuturesOption {
    float tickSize, tickValue, dayMargin, nightMargin;
};

struct ForexOption {
    float pip;
    double leverage;
};

// What the replay command line asks for.
struct ReplayOptions {
    std::string file;
    DateValue start = 0;
    DateValue end = INT32_MAX;
    std::vector<std::pair<std::string, std::string>> settings; // --set Name=Value, in order
    std::optional<FuturesOption> futures;
    std::optional<ForexOption> forex;
    std::optional<std::pair<int32_t, int32_t>> daySession; // minutes after midnight
    ReplayScript script;
};

// The options, or the text of the usage error.
std::variant<ReplayOptions, std::string> ReadReplayOptions(Arguments args);

// Sets a setting by its registry name (any case); the method's session hours go by their
// "Sorvik-" names. False for an unknown name or a value it cannot take.
bool ApplyReplaySetting(SettingsStore& settings, const std::string& name, const std::string& value);

} // namespace tickvane::cli
