// Query-string decoding of any bytes, and the round trip of encoding.

#include "core/net/form_encoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (tickvane::FormDecode(text).size() > tickvane::MaxFormTextLength)
        std::abort();
    const std::string encoded = tickvane::FormEncode(text);
    if (encoded.size() > tickvane::MaxFormTextLength)
        std::abort();
    // A text short enough to be encoded whole decodes back to itself.
    if (size * 3 < tickvane::MaxFormTextLength && tickvane::FormDecode(encoded) != text)
        std::abort();
    return 0;
}
