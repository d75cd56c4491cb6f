// Practice links on any bytes, with and without the "int://" in front.

#include "core/lessons/lesson_names.h"
#include "core/lessons/session_link.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tickvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string link = "int://" + std::string(text);
    for (const std::string_view target : { text, std::string_view(link) }) {
        const std::optional<LessonSession> session = ParseSessionLink(target, 1'700'000'000);
        if (!session)
            continue;
        // A price file a link names never leaves the module's data folder.
        if (session->priceFile && !IsSafeLessonName(session->instrument, LessonNameKind::PriceFile))
            std::abort();
        if (session->instrument.empty() || session->instrument.find('?') != std::string::npos)
            std::abort();
        (void)SessionProblems(*session);
    }
    return 0;
}
