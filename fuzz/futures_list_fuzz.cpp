// "futureslist.txt" as downloaded: the whole list in both kinds, and one line on its own.

#include "core/data/futures_list.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tickvane::fuzz::MemoryFile file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tickvane::FuturesList::ParseLine(text);
    (void)tickvane::FuturesList::ParseMargin(text);
    if (!file.Fill(data, size))
        return 0;
    (void)tickvane::FuturesList::Load(file.Path(), tickvane::FuturesKind::Daily);
    (void)tickvane::FuturesList::Load(file.Path(), tickvane::FuturesKind::Intraday);
    return 0;
}
