#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// The lesson catalogue's two kinds of list file: "Modules/Modules.txt" (one module per line) and
// each module's "Modules/<folder>/_Index.txt" (one lesson per line). Both are plain text with
// TAB-separated fields; both are refreshed from the lesson host and so may arrive as anything.

inline constexpr const char* ModuleListFile = "Modules/Modules.txt";
inline constexpr const char* LessonIndexName = "_Index.txt";

// List files larger than this are not read (a list of a few hundred lines is a few kilobytes).
inline constexpr std::uintmax_t MaxListFileBytes = 1024 * 1024;

enum class ListStatus {
    Read, // the file was read (it may still hold no usable line)
    Missing, // no such regular file, or one too large to be a list
    NotAList, // a markup or web page stands where the list should be (a captive portal's answer)
};

// One line of the module list. Fields 1 to 10 as the line gives them (fields 3 to 5 and 8 to 10
// mean nothing here and are passed on unchanged); field 1 is the folder, 2 the title, 6 the
// description.
struct ModuleEntry {
    std::array<std::string, 10> fields;
    bool test = false; // the folder began with "-" (removed from `fields[0]`)

    const std::string& Folder() const { return fields[0]; }
    const std::string& Title() const { return fields[1]; }
    const std::string& Description() const { return fields[5]; }
};

enum class TestModules { Hidden, Shown };

struct ModuleList {
    ListStatus status = ListStatus::Missing;
    std::vector<ModuleEntry> modules;

    // The module of a folder name, or nullptr.
    const ModuleEntry* Find(std::string_view folder) const;
};

// Reads the module list: each line trimmed; empty fields skipped; lines with fewer than 8 fields
// ignored; field 9 is optional and field 10 is taken only from a line of exactly 10 fields. A
// folder beginning with "-" is a test module, listed (without the "-") only when test modules are
// shown. Lines whose folder is not a safe name (see IsSafeLessonName) are ignored.
ModuleList ReadModuleList(std::string_view text, TestModules testModules);
ModuleList LoadModuleList(const std::filesystem::path& file, TestModules testModules);

struct LessonEntry {
    std::string page; // page name: the lesson is "<page>.txt" in the module's folder
    std::string title; // a leading "=" is not shown in the page heading (see LessonHeading)
    std::string number; // passed on unchanged
    std::string description;
};

struct LessonIndex {
    ListStatus status = ListStatus::Missing;
    std::vector<LessonEntry> lessons;

    // The position of a page name, or nullopt.
    std::optional<size_t> Find(std::string_view page) const;
};

// Reads a lesson index: lines of 3 or 4 TAB-separated fields (page, title, number, and an optional
// description, trimmed); other lines, and lines whose page name is not safe or whose title is
// empty, are ignored.
LessonIndex ReadLessonIndex(std::string_view text);
LessonIndex LoadLessonIndex(const std::filesystem::path& file);

// The whole text of a list file, or nullopt when it is missing, no regular file or larger than
// `maxBytes`.
std::optional<std::string> ReadListText(
    const std::filesystem::path& file, std::uintmax_t maxBytes = MaxListFileBytes);

// True when a text is a markup or web page rather than a list: after blanks and a UTF-8 byte
// order mark it begins with "<". No list line begins that way.
bool LooksLikePage(std::string_view text);

// The text that replaces "<#TITLE#>" on a lesson page: the title as a level-1 heading, a
// leading "=" dropped.
std::string LessonHeading(std::string_view title);
inline constexpr const char* TitlePlaceholder = "<#TITLE#>";

// Shown in place of a lesson when the module has none.
inline constexpr const char* ModuleNotReadyText = "This module is not ready for public viewing at this time.";

// "Sorry the <what> "<name>" is no longer available."
std::string NoLongerAvailable(std::string_view what, std::string_view name);

// What a list shows after it was read again: the entry to select, and the message for an entry
// that went away ("Sorry the lesson "x" is no longer available."), then the first is selected.
struct Reselection {
    std::optional<size_t> select; // nullopt: the list is empty
    std::string message; // empty when the entry is still there
};
Reselection ReselectLesson(const LessonIndex& index, std::string_view page);
Reselection ReselectModule(const ModuleList& list, std::string_view folder);

} // namespace tickvane
