#pragma once

#include <cstdarg>
#include <string>

namespace tickvane {

// printf-style formatting into a std::string, so the system's own format texts
// ("%.2f%%", "%d trading days left", …) are used exactly as they stand.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
std::string FormatV(const char* format, va_list args);

} // namespace tickvane
