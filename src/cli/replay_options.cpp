/*
 * Reads the replay command's arguments into ReplayOptions, and applies a --set pair to the
 * settings. ReadReplayOptions walks the arguments once; each flag takes the next argument as its
 * value, and the first problem ends the walk with its error text. Required parts and the
 * futures/forex clash are checked only after the walk. ApplyReplaySetting tries the method's own
 * fields before the settings store's names.
 */
#include "cli/replay_options.h"

#include "cli/price_loading.h"
#include "core/trading/settings_store.h"
#include "core/util/text.h"

#include <cmath>

namespace tickvane::cli {
namespace {

constexpr const char* Usage = "usage: replay FILE --start DATE [--end DATE] [--set Name=Value]... "
                              "[--futures TICKSIZE,TICKVALUE,DAYMARGIN,NIGHTMARGIN] [--forex PIP,LEVERAGE] "
                              "[--day-session HH:MM-HH:MM] --do \"ACTIONS\"";

// Numbers separated by commas, each a finite decimal; nullopt unless there are exactly `count`.
std::optional<std::vector<double>> ReadNumbers(std::string_view text, size_t count)
{
    std::vector<double> numbers;
    // One bad field rejects the whole list; the count is checked only afterwards, so "1,2,3" asked
    // for with count 4 gives nullopt.
    for (std::string_view field : SplitFields(text, ',')) {
        const auto value = ParseDecimal(field);
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        numbers.push_back(*value);
    }
    if (numbers.size() != count)
        return std::nullopt;
    return numbers;
}

std::optional<int32_t> ReadClock(std::string_view text)
{
    const std::vector<std::string_view> parts = SplitFields(text, ':');
    if (parts.size() != 2)
        return std::nullopt;
    const auto hour = ParseDecimal(parts[0]);
    const auto minute = ParseDecimal(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // For example "09:30" gives 9·60 + 30 = 570.
    return static_cast<int32_t>(*hour) * 60 + static_cast<int32_t>(*minute);
}

} // namespace

std::variant<ReplayOptions, std::string> ReadReplayOptions(Arguments args)
{
    ReplayOptions options;
    bool hasStart = false;
    bool hasScript = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        // A word without "--" is the file; a second such word is a usage error.
        if (!word.starts_with("--")) {
            if (!options.file.empty())
                return std::string(Usage);
            options.file = std::string(word);
            continue;
        }
        // A flag in last place has no value to take.
        if (i + 1 == args.size())
            return std::string(word) + " needs a value";
        // The value is consumed here, so it is taken as written even if it starts with "--".
        const std::string_view value = args[++i];
        if (word == "--start" || word == "--end") {
            const std::optional<DateValue> date = ParseCommandLineDate(value);
            if (!date)
                return "cannot read the date " + std::string(value);
            (word == "--start" ? options.start : options.end) = *date;
            hasStart = hasStart || word == "--start";
        } else if (word == "--set") {
            const size_t equals = value.find('=');
            // An empty name such as "=5" is rejected, but an empty value such as "Name=" is kept.
            if (equals == std::string_view::npos || equals == 0)
                return "--set needs Name=Value, not " + std::string(value);
            options.settings.emplace_back(
                std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)));
        } else if (word == "--futures") {
            const auto numbers = ReadNumbers(value, 4);
            // Only the tick size must be above 0; the value and the margins may be 0 or negative.
            if (!numbers || (*numbers)[0] <= 0)
                return std::string(
                    "--futures needs TICKSIZE,TICKVALUE,DAYMARGIN,NIGHTMARGIN with a tick size above 0");
            options.futures
                = FuturesOption { static_cast<float>((*numbers)[0]), static_cast<float>((*numbers)[1]),
                      static_cast<float>((*numbers)[2]), static_cast<float>((*numbers)[3]) };
        } else if (word == "--forex") {
            const auto numbers = ReadNumbers(value, 2);
            if (!numbers || (*numbers)[0] <= 0 || (*numbers)[1] <= 0)
                return std::string("--forex needs PIP,LEVERAGE, both above 0");
            options.forex = ForexOption { static_cast<float>((*numbers)[0]), (*numbers)[1] };
        } else if (word == "--day-session") {
            // The text is split at the first dash, so "09:30-16:00" gives (570, 960); with no dash
            // the whole value is read as the start and `to` stays empty.
            const size_t dash = value.find('-');
            const auto from = ReadClock(value.substr(0, dash));
            const auto to = dash == std::string_view::npos ? std::nullopt : ReadClock(value.substr(dash + 1));
            if (!from || !to)
                return "--day-session needs HH:MM-HH:MM, not " + std::string(value);
            options.daySession = std::make_pair(*from, *to);
        } else if (word == "--do") {
            // A repeated --do replaces the earlier script.
            options.script = ParseReplayScript(value);
            if (!options.script.error.empty())
                return options.script.error;
            hasScript = true;
        } else {
            return std::string(Usage);
        }
    }
    // --end may be left out; it then keeps INT32_MAX, so the load runs to the end of the file.
    if (options.file.empty() || !hasStart || !hasScript)
        return std::string(Usage);
    if (options.futures && options.forex)
        return std::string("--futures and --forex exclude each other");
    return options;
}

bool ApplyReplaySetting(SettingsStore& settings, const std::string& name, const std::string& value)
{
    // A method field whose name matches is set here and never passed on to SetValue, even when its
    // value is rejected.
    for (size_t i = 0; i < SorvikSettings::Fields.size(); ++i) {
        if (!EqualsIgnoreCase(SorvikSettings::Fields[i].valueName, name))
            continue;
        const auto number = ParseDecimal(value);
        // Only whole numbers within ±INT32_MAX are taken; "2.5" returns false.
        if (!number || *number != std::trunc(*number) || std::fabs(*number) > INT32_MAX)
            return false;
        // The field's index in Fields is also its index in values.
        settings.series.methodSettings.values[i] = static_cast<int32_t>(*number);
        return true;
    }
    return settings.SetValue(name, value);
}

} // namespace tickvane::cli
