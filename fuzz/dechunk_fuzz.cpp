// The body of a reply that says it is chunked.

#include "core/net/raw_http.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // Chunk data is copied, never invented: the output is never longer than the input.
    if (tickvane::Dechunk(body).size() > size)
        std::abort();
    return 0;
}
