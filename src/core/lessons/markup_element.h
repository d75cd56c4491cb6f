#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

struct MarkupAttribute {
    std::string name;
    std::string value;
};

// One node of a lesson page's element tree. A text node has an empty tag and only text.
struct MarkupElement {
    std::string tag;
    std::string text;
    std::vector<MarkupAttribute> attributes;
    std::vector<MarkupElement> children;

    // The value of the first attribute called `name` (compared without regard to case), or
    // `fallback` when there is none.
    std::string Attribute(std::string_view name, std::string_view fallback = {}) const;
    bool HasAttribute(std::string_view name) const;
    // The attribute read as a decimal integer: `fallback` when missing, 0 when malformed.
    int NumberAttribute(std::string_view name, int fallback) const;
};

// Elements nested deeper than this are kept as text of their parent.
inline constexpr int MaxMarkupDepth = 256;
// At most this many characters of one piece of content are kept.
inline constexpr size_t MaxMarkupContent = 65000;
// Tag names are cut to this length; none of the vocabulary comes near it.
inline constexpr size_t MaxMarkupTagName = 64;
// A page holds at most this many elements; further tags are kept as text.
inline constexpr size_t MaxMarkupElements = 100000;

// Reads a page into a tree whose root is the element of the first tag of `text`. Never fails:
// broken markup gives an odd tree. Time and memory are linear in the length of `text`.
MarkupElement ParseMarkup(std::string_view text);

// Blank, tab, CR or LF.
bool IsMarkupSpace(char c);

} // namespace tickvane
