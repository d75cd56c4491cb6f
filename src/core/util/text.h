#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// The fields of a line split at every `separator`; an empty line has one empty field.
std::vector<std::string_view> SplitFields(std::string_view line, char separator);

// The lines of a text file without their line ends ("\n" or "\r\n"); each line is cut to at
// most `maxLength` characters. nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file, size_t maxLength);

// A decimal number the way the data files write it, independent of the user's locale. Leading
// blanks are skipped and trailing text is ignored; nullopt without a number.
std::optional<double> ParseDecimal(std::string_view text);

// A whole number that fills the whole text ("-" is the only sign); nullopt for anything else or a
// number outside T's range.
template <typename T> std::optional<T> ParseWholeNumber(std::string_view text)
{
    T value {};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The leading whole number of a text, as C's atoi reads it (blanks and a sign first, digits up to
// the first other character, 0 when there are none), held within ±1,000,000,000.
int64_t LeadingInteger(std::string_view text);

// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);

// ASCII case-insensitive comparison.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace tickvane
