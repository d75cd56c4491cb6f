/*
 * Turns raw markup values into usable ones: placeholders are swapped for page variables in one
 * left-to-right pass, and colour attributes become RGB triples from either a hexadecimal form or a
 * fixed name table. Both functions are pure and share no state.
 */
#include "core/lessons/markup_values.h"

#include "core/util/text.h"

#include <array>

namespace tickvane {

std::string SubstitutePlaceholders(std::string_view text, const MarkupVariables& variables)
{
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find("<#", pos);
        if (open == std::string_view::npos) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, open - pos));
        const size_t close = text.find("#>", open + 2);
        if (close == std::string_view::npos)
            break;
        // Variables are searched in order, so with duplicate names the first wins, and an unknown
        // name appends nothing. Scanning resumes after "#>", so a value that contains "<#" is
        // never expanded again.
        const std::string_view name = text.substr(open + 2, close - open - 2);
        for (const auto& [variable, value] : variables) {
            if (variable == name) {
                result.append(value);
                break;
            }
        }
        pos = close + 2;
    }
    return result;
}

namespace {

struct NamedColour {
    std::string_view name;
    MarkupColour colour;
};

constexpr std::array<NamedColour, 13> ColourNames { {
    { "black", { 0, 0, 0 } },
    { "red", { 255, 0, 0 } },
    { "white", { 255, 255, 255 } },
    { "blue", { 0, 0, 255 } },
    { "ltblue", { 128, 128, 255 } },
    { "grey", { 128, 128, 128 } },
    { "gray", { 128, 128, 128 } },
    { "ltgrey", { 196, 196, 196 } },
    { "ltgray", { 196, 196, 196 } },
    { "yellow", { 255, 255, 0 } },
    { "green", { 0, 255, 0 } },
    { "ltgreen", { 128, 255, 128 } },
    { "cyan", { 0, 255, 255 } },
} };

} // namespace

MarkupColour ParseColour(std::string_view value, MarkupColour fallback)
{
    if (value.empty())
        return fallback;
    // Each pair of hex digits after '#' gives one channel, so "#1a2B3c" yields 26, 43, 60. One bad
    // digit abandons the whole value.
    if (value.size() == 7 && value[0] == '#') {
        std::array<uint8_t, 3> bytes {};
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int high = HexDigitValue(value[1 + 2 * i]);
            const int low = HexDigitValue(value[2 + 2 * i]);
            if (high < 0 || low < 0)
                return fallback;
            bytes[i] = static_cast<uint8_t>(high * 16 + low);
        }
        return { bytes[0], bytes[1], bytes[2] };
    }
    // Names are compared without regard to case, so "LtGrey" matches.
    for (const NamedColour& named : ColourNames) {
        if (EqualsIgnoreCase(named.name, value))
            return named.colour;
    }
    return fallback;
}

} // namespace tickvane
