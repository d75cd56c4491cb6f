// A .raw bar file of any size and content.

#include "core/data/raw_file.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tickvane::fuzz::MemoryFile file;
    if (!file.Fill(data, size))
        return 0;
    const tickvane::RawReadResult result = tickvane::ReadRawFile(file.Path());
    // One bar per whole record, the trailing bytes ignored.
    if (result.status == tickvane::RawReadStatus::Ok && result.bars.size() != size / tickvane::RawRecordSize)
        std::abort();
    return 0;
}
