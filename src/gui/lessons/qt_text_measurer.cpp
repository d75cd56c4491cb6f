/*
 * Turns page fonts into screen fonts and caches one QFontMetrics for each distinct height and
 * style, so repeated Measure calls build each font only once.
 */
#include "gui/lessons/qt_text_measurer.h"

#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <algorithm>

namespace tickvane {

namespace {

// Pages ask for character heights; anything beyond this is a page gone wrong, not a heading.
constexpr int MaxFontHeight = 400;

} // namespace

QFont QtTextMeasurer::Font(const MarkupFont& font)
{
    // 1000 becomes 400 and -1000 becomes -400. The sign is kept because MappedFont reads a
    // negative height as character height and a positive one as cell height.
    const int height = std::clamp(font.height, -MaxFontHeight, MaxFontHeight);
    QFont mapped = MappedFont("Arial", height, font.bold ? FontWeight::Bold : FontWeight::Normal);
    mapped.setItalic(font.italic);
    mapped.setUnderline(font.underline);
    mapped.setStrikeOut(font.strikeOut);
    return mapped;
}

const QFontMetrics& QtTextMeasurer::Metrics(const MarkupFont& font) const
{
    const Key key { font.height, font.bold, font.italic, font.underline, font.strikeOut };
    auto found = metrics.find(key);
    if (found == metrics.end())
        found = metrics.emplace(key, QFontMetrics(Font(font))).first;
    return found->second;
}

TextExtent QtTextMeasurer::Measure(const MarkupFont& font, std::string_view text) const
{
    const QFontMetrics& fm = Metrics(font);
    return { fm.horizontalAdvance(ToQString(text)), fm.height() };
}

} // namespace tickvane
