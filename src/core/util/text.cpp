/*
 * Small text helpers for the data files: splitting lines into fields, reading a file's lines, and
 * parsing numbers without regard to the locale. Each takes its input as plain text and keeps no
 * state between calls.
 */
#include "core/util/text.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace tickvane {

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        // Fields are views into `line`, so they stay valid only while its characters do. "a,,b"
        // with ',' gives "a", "", "b", and a trailing separator adds a final empty field.
        const size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file, size_t maxLength)
{
    // Binary mode reads the bytes unchanged on every platform, so a "\r" before "\n" is removed by
    // the check below rather than by the stream.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > maxLength)
            line.resize(maxLength);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<double> ParseDecimal(std::string_view text)
{
    // std::from_chars neither skips blanks nor accepts a leading '+', so both are removed by hand
    // first. from_chars also ignores the locale's decimal separator.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A–Z are folded, since adding 32 gives the lower-case letter; every other byte
        // must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int64_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000);
    return negative ? -value : value;
}

} // namespace tickvane
