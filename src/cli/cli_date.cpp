// tickvane-cli date: the date library from the shell, one result line per call.
//   date format EPOCH STYLE [--ref-offset SECONDS]
//   date time EPOCH [--12h]
//   date parse TEXT
//   date parse-datetime TEXT

#include "cli/commands.h"
#include "core/util/dates.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tickvane::cli {

namespace {

// The whole word must be a number that fits int; "12x" or "" are refused.
std::optional<int> WholeNumber(std::string_view word)
{
    // A leading minus is accepted, but a plus sign or spaces are not; a value beyond int range
    // sets an error, so 3000000000 is refused.
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

void PrintLine(const std::string& text)
{
    std::printf("%s\n", text.c_str());
}

int RunFormat(const std::vector<std::string_view>& words)
{
    // Offset starts at 0, so it can be dereferenced without the flag; a repeated --ref-offset
    // overwrites it, and the last one wins.
    std::optional<int> offset = 0;
    std::vector<std::string_view> positional;
    // The flag may sit anywhere: "--ref-offset 60 0 3" gives positional {0, 3} and offset 60.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--ref-offset") {
            if (i + 1 == words.size())
                return UsageError("date format: --ref-offset needs a number of seconds");
            // The pre-increment takes the value word, so it is not counted as positional; a
            // negative offset such as -60 is accepted.
            offset = WholeNumber(words[++i]);
            if (!offset)
                return UsageError("date format: --ref-offset needs a number of seconds");
        } else {
            positional.push_back(words[i]);
        }
    }
    if (positional.size() != 2)
        return UsageError("usage: date format EPOCH STYLE [--ref-offset SECONDS]");
    const auto epoch = WholeNumber(positional[0]);
    const auto style = WholeNumber(positional[1]);
    if (!epoch)
        return UsageError("date format: EPOCH must be a whole number of seconds within 32 bits");
    if (!style)
        return UsageError("date format: STYLE must be a whole number");
    PrintLine(FormatDate(*epoch, *style, *offset));
    return 0;
}

int RunTime(const std::vector<std::string_view>& words)
{
    Clock clock = Clock::TwentyFourHour;
    std::vector<std::string_view> positional;
    // --12h may appear anywhere and repeat. Any other word, an unknown flag included, counts as
    // positional, so "5 --24h" fails the count check.
    for (std::string_view word : words) {
        if (word == "--12h")
            clock = Clock::TwelveHour;
        else
            positional.push_back(word);
    }
    if (positional.size() != 1)
        return UsageError("usage: date time EPOCH [--12h]");
    const auto epoch = WholeNumber(positional[0]);
    if (!epoch)
        return UsageError("date time: EPOCH must be a whole number of seconds within 32 bits");
    PrintLine(FormatTime(*epoch, clock));
    return 0;
}

} // namespace

int RunDate(Arguments args)
{
    if (args.empty())
        return UsageError("usage: date format|time|parse|parse-datetime ...");
    const std::string_view action = args[0];
    std::vector<std::string_view> words(args.begin() + 1, args.end());
    if (action == "format")
        return RunFormat(words);
    if (action == "time")
        return RunTime(words);
    // Unlike format and time, the parsed value is printed unchecked and the exit code is 0
    // whatever the text was.
    if (action == "parse" || action == "parse-datetime") {
        if (words.size() != 1)
            return UsageError(
                action == "parse" ? "usage: date parse TEXT" : "usage: date parse-datetime TEXT");
        const DateValue date = action == "parse" ? ParseDate(words[0]) : ParseDateTime(words[0]);
        std::printf("%d\n", date);
        return 0;
    }
    return UsageError("date: unknown action (format, time, parse, parse-datetime)");
}

} // namespace tickvane::cli
