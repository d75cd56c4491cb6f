#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tickvane {

struct MarkupColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const MarkupColour&) const = default;
};

// A page's variables, name and value, set by the page that hosts the browser.
using MarkupVariables = std::vector<std::pair<std::string, std::string>>;

// Replaces every "<#name#>" in `text` by the value of `name` in `variables` (exact match), or by
// nothing when there is no such variable. A "<#" without a "#>" after it ends the text there.
std::string SubstitutePlaceholders(std::string_view text, const MarkupVariables& variables);

// A colour attribute: "#rrggbb" (hexadecimal, either case) or one of the colour names (any
// case); `fallback` for an empty or unknown value.
MarkupColour ParseColour(std::string_view value, MarkupColour fallback);

} // namespace tickvane
