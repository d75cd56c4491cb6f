/*
 * Converts values for the JSON output. ShortestDouble widens a float through its shortest decimal
 * text, and LocalTimeText formats a seconds count as a local date and time.
 */
#include "cli/json_values.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace tickvane::cli {

double ShortestDouble(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    // Kept as the plain widened float if to_chars fails.
    double result = value;
    if (error == std::errc())
        std::from_chars(text, end, result);
    return result;
}

std::string LocalTimeText(int32_t time)
{
    const std::time_t t = time;
    std::tm local {};
    if (!localtime_r(&t, &local))
        return "";
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace tickvane::cli
