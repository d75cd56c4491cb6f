// The lesson catalogue's readers on any bytes: the module list, a lesson index and a hint file.

#include "core/lessons/hint_file.h"
#include "core/lessons/lesson_lists.h"
#include "core/lessons/lesson_names.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tickvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TestModules shown : { TestModules::Hidden, TestModules::Shown }) {
        const ModuleList list = ReadModuleList(text, shown);
        for (const ModuleEntry& module : list.modules) {
            // Whatever the list holds, no folder it names may leave the data folder.
            if (!IsSafeLessonName(module.Folder(), LessonNameKind::ModuleFolder))
                std::abort();
            if (module.test && shown == TestModules::Hidden)
                std::abort();
        }
    }
    const LessonIndex index = ReadLessonIndex(text);
    for (const LessonEntry& lesson : index.lessons) {
        if (!IsSafeLessonName(lesson.page, LessonNameKind::PageName))
            std::abort();
    }
    (void)ReselectLesson(index, text.substr(0, 16));
    const HintFile hints = ReadHintFile(text);
    for (size_t i = 1; i < hints.hints.size(); ++i) {
        if (hints.hints[i - 1].when > hints.hints[i].when || hints.hints[i].text.size() > MaxHintLength)
            std::abort();
    }
    return 0;
}
