/*
 * Reads module lists and lesson indexes from tab-separated text. ReadListText loads a file with a
 * size cap. ReadListLines then refuses text that looks like a markup page, strips a byte order
 * mark and hands each line to a parser for its kind, which returns nullopt for lines it rejects,
 * so those lines are dropped without a report. The Find methods and the Reselect functions look an
 * entry up again by folder or page. When a remembered choice is gone, they fall back to the first
 * entry with a "no longer available" message.
 */
#include "core/lessons/lesson_lists.h"

#include "core/lessons/lesson_names.h"
#include "core/util/text.h"

#include <fstream>
#include <sys/stat.h>

namespace tickvane {

namespace {

constexpr std::string_view WhiteSpace = " \t\r\n";

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(WhiteSpace);
    // Text that is all whitespace trims to an empty view.
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(WhiteSpace);
    return text.substr(first, last - first + 1);
}

// Calls `line` for every line of `text` without its line end ("\n", "\r\n" or a lone "\r").
template <typename Each> void ForEachLine(std::string_view text, Each line)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        line(text.substr(start, end - start));
        // "\r\n" counts as one line end, while "\n\r" counts as two and yields an empty line.
        // "a\r\nb\rc" gives a, b and c, and a final line end adds no empty line.
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
}

std::optional<ModuleEntry> ReadModuleLine(std::string_view line, TestModules testModules)
{
    std::vector<std::string_view> fields;
    // Empty fields are dropped, so doubled tabs do not shift the columns that follow.
    for (const std::string_view field : SplitFields(Trim(line), '\t')) {
        if (!field.empty())
            fields.push_back(field);
    }
    if (fields.size() < 8)
        return std::nullopt;
    ModuleEntry entry;
    // Ten fields are kept whole; otherwise at most nine are kept. Twelve fields keep the first
    // nine, and eight keep all eight.
    const size_t taken = fields.size() == 10 ? 10 : std::min<size_t>(fields.size(), 9);
    for (size_t i = 0; i < taken; ++i)
        entry.fields[i] = fields[i];
    // A leading '-' marks a test module. The module is dropped when test modules are hidden;
    // otherwise the dash is removed and the entry flagged.
    if (entry.fields[0].starts_with('-')) {
        if (testModules == TestModules::Hidden)
            return std::nullopt;
        entry.fields[0].erase(0, 1);
        entry.test = true;
    }
    // The name check runs after the dash is removed.
    if (!IsSafeLessonName(entry.Folder(), LessonNameKind::ModuleFolder))
        return std::nullopt;
    return entry;
}

std::optional<LessonEntry> ReadLessonLine(std::string_view line)
{
    // Unlike module lines, lesson lines are neither trimmed nor stripped of empty fields, so there
    // must be exactly 3 or 4 tab-separated fields.
    const std::vector<std::string_view> fields = SplitFields(line, '\t');
    if (fields.size() != 3 && fields.size() != 4)
        return std::nullopt;
    LessonEntry entry { std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
        fields.size() == 4 ? std::string(Trim(fields[3])) : std::string() };
    // A title made only of whitespace is rejected.
    if (!IsSafeLessonName(entry.page, LessonNameKind::PageName) || Trim(entry.title).empty())
        return std::nullopt;
    return entry;
}

} // namespace

const ModuleEntry* ModuleList::Find(std::string_view folder) const
{
    // When folders repeat, the first match wins.
    for (const ModuleEntry& entry : modules) {
        if (entry.Folder() == folder)
            return &entry;
    }
    return nullptr;
}

std::optional<size_t> LessonIndex::Find(std::string_view page) const
{
    for (size_t i = 0; i < lessons.size(); ++i) {
        if (lessons[i].page == page)
            return i;
    }
    return std::nullopt;
}

bool LooksLikePage(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const size_t first = text.find_first_not_of(WhiteSpace);
    // Empty or blank text is not a page.
    return first != std::string_view::npos && text[first] == '<';
}

namespace {

// Hands every line of a list file to `line`; a page standing where the list should be gives no
// lines at all.
template <typename Each> ListStatus ReadListLines(std::string_view text, Each line)
{
    // LooksLikePage skips its own byte order mark, so this check can come before the strip below.
    if (LooksLikePage(text))
        return ListStatus::NotAList;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    ForEachLine(text, line);
    return ListStatus::Read;
}

} // namespace

ModuleList ReadModuleList(std::string_view text, TestModules testModules)
{
    ModuleList list;
    list.status = ReadListLines(text, [&](std::string_view line) {
        if (auto entry = ReadModuleLine(line, testModules))
            list.modules.push_back(std::move(*entry));
    });
    return list;
}

LessonIndex ReadLessonIndex(std::string_view text)
{
    LessonIndex index;
    index.status = ReadListLines(text, [&](std::string_view line) {
        if (auto entry = ReadLessonLine(line))
            index.lessons.push_back(std::move(*entry));
    });
    return index;
}

std::optional<std::string> ReadListText(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    struct stat info { };
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    // The buffer is sized from stat, and gcount then trims it to the bytes actually read.
    text.resize(static_cast<size_t>(info.st_size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank meanwhile keeps what was read.
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

ModuleList LoadModuleList(const std::filesystem::path& file, TestModules testModules)
{
    const std::optional<std::string> text = ReadListText(file);
    // A file that cannot be read gives a default-constructed list.
    return text ? ReadModuleList(*text, testModules) : ModuleList {};
}

LessonIndex LoadLessonIndex(const std::filesystem::path& file)
{
    const std::optional<std::string> text = ReadListText(file);
    return text ? ReadLessonIndex(*text) : LessonIndex {};
}

std::string LessonHeading(std::string_view title)
{
    // A leading '=' is dropped, so "=Intro" becomes "<h1>Intro</h1>".
    if (title.starts_with('='))
        title.remove_prefix(1);
    return "<h1>" + std::string(title) + "</h1>\r\n\r\n";
}

namespace {

Reselection Reselect(std::optional<size_t> found, size_t count, std::string_view what, std::string_view name)
{
    // An empty list selects nothing. The message is produced only when a name was remembered.
    if (count == 0)
        return { std::nullopt, name.empty() ? std::string() : NoLongerAvailable(what, name) };
    if (found)
        return { found, {} };
    // A name that has gone falls back to entry 0. For example, page "p3" missing from five lessons
    // gives 0 with "Sorry the lesson "p3" is no longer available."
    return { 0, name.empty() ? std::string() : NoLongerAvailable(what, name) };
}

} // namespace

std::string NoLongerAvailable(std::string_view what, std::string_view name)
{
    return "Sorry the " + std::string(what) + " \"" + std::string(name) + "\" is no longer available.";
}

Reselection ReselectLesson(const LessonIndex& index, std::string_view page)
{
    return Reselect(index.Find(page), index.lessons.size(), "lesson", page);
}

Reselection ReselectModule(const ModuleList& list, std::string_view folder)
{
    std::optional<size_t> found;
    // This repeats ModuleList::Find's search but keeps the index, which Reselect needs.
    for (size_t i = 0; i < list.modules.size(); ++i) {
        if (list.modules[i].Folder() == folder) {
            found = i;
            break;
        }
    }
    return Reselect(found, list.modules.size(), "module", folder);
}

} // namespace tickvane
