#pragma once

#include <string_view>

namespace tickvane {

struct MarkupFont {
    int height = -14; // character height in logical units, negative as the font interface takes it
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const MarkupFont&) const = default;
};

struct TextExtent {
    int width = 0;
    int height = 0;

    bool operator==(const TextExtent&) const = default;
};

// Measures text as it will be drawn. The browser control measures with the screen's fonts;
// tests use a fixed-width measurer so that layout is exact.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextExtent Measure(const MarkupFont& font, std::string_view text) const = 0;
};

} // namespace tickvane
