#pragma once

#include "core/util/dates.h"

#include <string_view>

namespace tickvane {

// Reads the date of a Last-Modified header, "Sun, 06 Nov 2005 08:49:37 GMT": weekday (skipped),
// day, month name, year, hh:mm:ss, zone word. HTTP dates are GMT, so the result is the UTC
// moment in seconds since 1970. A year below 1900 after subtracting 1900 is taken as 20YY
// ("05" is 2005). A malformed text, or a moment outside 1970–2038, gives 0.
DateValue ParseHttpDate(std::string_view text);

// The same moment written the way servers send it: "Sun, 06 Nov 2005 08:49:37 GMT".
std::string FormatHttpDate(std::time_t moment);

} // namespace tickvane
