#pragma once

#include "core/lessons/text_measurer.h"

#include <algorithm>
#include <string_view>

namespace tickvane::test {

// Every character (byte) is half the font's height wide and a line is the height plus 3, so
// layouts can be worked out by hand. Heights are cut to 200 so hostile fonts stay small.
class FixedWidthMeasurer : public TextMeasurer {
public:
    TextExtent Measure(const MarkupFont& font, std::string_view text) const override
    {
        const int size = std::clamp(font.height, -200, 200);
        const int height = size < 0 ? -size : size;
        return { static_cast<int>(text.size()) * (height / 2), height + 3 };
    }
};

} // namespace tickvane::test
