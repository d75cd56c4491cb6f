#pragma once

#include <string_view>

namespace tickvane {

// Names that come from the lesson host's lists and links (module folders, page names, hint files,
// lesson price files) become parts of local paths. A name is refused when it could leave the
// data folder or is no file name: empty, any "..", a leading "/", a backslash, a control
// character (NUL included). Module folders, hint names and price file names must also be a
// single path segment (no "/" at all); page names may name a page in a subfolder of the module.
enum class LessonNameKind { ModuleFolder, PageName, HintFile, PriceFile };

bool IsSafeLessonName(std::string_view name, LessonNameKind kind);

} // namespace tickvane
