/*
 * Parses lesson hint files. Each line is trimmed, and blank lines and "#" lines are skipped. Every
 * other line is split at its first tab into a date and a text, and lines where either part fails
 * are recorded by number. The hints are then sorted stably by time, and HintsBetween picks those
 * in a half-open window of bar times.
 */
#include "core/lessons/hint_file.h"

#include "core/lessons/lesson_lists.h"

#include <algorithm>

namespace tickvane {

namespace {

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

DateValue ReadHintDate(std::string_view text)
{
    const std::string date(Trim(text));
    // A colon selects the date-and-time parser, as for "2015-03-02 10:30".
    if (date.find(':') != std::string::npos)
        return ParseDateTime(date);
    return ParseDate(date);
}

} // namespace

HintFile ReadHintFile(std::string_view text)
{
    HintFile file;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Every line counts, skipped ones included, so badLines match the file's own line numbers.
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Lines are split only at '\n'. Trim removes the '\r' of a CRLF ending.
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line.starts_with('#'))
            continue;
        const size_t tab = line.find('\t');
        // A line with no tab, or a date that parses to 0, is bad.
        const DateValue when = tab == std::string_view::npos ? 0 : ReadHintDate(line.substr(0, tab));
        const std::string_view hint = tab == std::string_view::npos ? std::string_view() : Trim(line.substr(tab + 1));
        if (when == 0 || hint.empty()) {
            file.badLines.push_back(number);
            continue;
        }
        // The text is cut at MaxHintLength bytes.
        file.hints.push_back({ when, std::string(hint.substr(0, MaxHintLength)) });
    }
    // The sort is stable, so hints with the same time keep the file's order.
    std::stable_sort(file.hints.begin(), file.hints.end(),
        [](const LessonHint& a, const LessonHint& b) { return a.when < b.when; });
    return file;
}

std::optional<HintFile> LoadHintFile(const std::filesystem::path& file)
{
    const std::optional<std::string> text = ReadListText(file, MaxHintFileBytes);
    if (!text)
        return std::nullopt;
    return ReadHintFile(*text);
}

std::vector<const LessonHint*> HintsBetween(const HintFile& file, DateValue previous, DateValue current)
{
    std::vector<const LessonHint*> hints;
    for (const LessonHint& hint : file.hints) {
        // The window is (previous, current]. With previous 100 and current 200, a hint at 100 is
        // left out and one at 200 is included, so consecutive steps never show a hint twice.
        if (hint.when > previous && hint.when <= current)
            hints.push_back(&hint);
    }
    return hints;
}

} // namespace tickvane
