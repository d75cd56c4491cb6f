// Dates and times as price files, users and HTTP headers write them.

#include "core/net/http_date.h"
#include "core/util/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tickvane::ParseDate(text);
    (void)tickvane::ParseDateTime(text);
    (void)tickvane::ParseHttpDate(text);
    return 0;
}
