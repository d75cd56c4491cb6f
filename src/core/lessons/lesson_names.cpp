/*
 * Decides whether a name from the lesson host may become part of a local path; only page names may
 * contain "/", and then not at either end.
 */
#include "core/lessons/lesson_names.h"

namespace tickvane {

bool IsSafeLessonName(std::string_view name, LessonNameKind kind)
{
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\')
            return false;
        if (c == '/' && kind != LessonNameKind::PageName)
            return false;
    }
    return true;
}

} // namespace tickvane
