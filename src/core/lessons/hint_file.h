#pragma once

#include "core/util/dates.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// A lesson's hint file: notes that appear while the learner steps through the session, each
// when the session reaches its bar. One hint a line:
//
//     date or date and time <TAB> the hint's text (inline markup: links, "<b>", "<br />")
//
// Dates are written as price files write them ("2015-03-02", "2015-03-02 10:30"). Blank lines and
// lines beginning with "#" are skipped.
struct LessonHint {
    DateValue when = 0;
    std::string text;
};

struct HintFile {
    std::vector<LessonHint> hints; // in date order (hints of one date keep the file's order)
    std::vector<int> badLines; // 1-based numbers of the lines that are neither hints nor skipped
};

// Hint files larger than this are not read; longer hint texts are cut.
inline constexpr std::uintmax_t MaxHintFileBytes = 256 * 1024;
inline constexpr size_t MaxHintLength = 4000;

HintFile ReadHintFile(std::string_view text);
// nullopt when the file is missing, no regular file or too large.
std::optional<HintFile> LoadHintFile(const std::filesystem::path& file);

// The hints a step reveals: those after `previous` up to and including `current` (bar times).
std::vector<const LessonHint*> HintsBetween(const HintFile& file, DateValue previous, DateValue current);

} // namespace tickvane
