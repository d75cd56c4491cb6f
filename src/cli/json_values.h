#pragma once

#include <cstdint>
#include <string>

namespace tickvane::cli {

// The float as its shortest decimal text reads, so 123.45f prints as 123.45 in JSON.
double ShortestDouble(float value);

// A date value as local "YYYY-MM-DD HH:MM:SS"; empty when it cannot be converted.
std::string LocalTimeText(int32_t time);

} // namespace tickvane::cli
