#pragma once

#include "core/lessons/markup_element.h"
#include "core/lessons/markup_values.h"
#include "core/lessons/text_measurer.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tickvane {

struct MarkupPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const MarkupPadding&) const = default;
};

// A rounded rectangle behind a block, shaded from `first` to `second`.
struct RoundedBackground {
    MarkupColour first;
    MarkupColour second;
    int radius = 0;

    bool operator==(const RoundedBackground&) const = default;
};

enum class RunKind { Text, Link, Break };

// A piece of a block's text in one font. The white-space flags tell whether the run's text
// began or ended with white space, so that neighbouring runs join with or without a blank.
struct MarkupRun {
    RunKind kind = RunKind::Text;
    MarkupFont font;
    MarkupColour colour;
    std::vector<std::string> words;
    bool leadingSpace = false;
    bool trailingSpace = false;
    // Links only.
    std::string target;
    MarkupColour glow;
    int effect = 0; // 1 slides the new page in
    // Line breaks only: the height of the break in pixels.
    int breakHeight = 0;
};

struct TextBlock {
    MarkupPadding padding;
    bool visible = true;
    int minHeight = -1;
    int maxWidth = -1;
    int xFloat = -1;
    int yFloat = -1;
    std::string id;
    std::string onMouseOver;
    std::string onMouseOut;
    std::optional<RoundedBackground> background;
    std::optional<RoundedBackground> hoverBackground;
    bool fit = false; // a heading of one run is centred
    MarkupFont font;
    std::vector<MarkupRun> runs;
};

struct ListBlock {
    bool numbered = false;
    MarkupPadding padding;
    std::vector<TextBlock> items;
};

// The picture itself is loaded by the browser control.
struct ImageBlock {
    std::string source;
    int width = -1; // -1: the picture's own size
    int height = -1;
};

struct BreakBlock {
    int height = 15;
};

struct NullBlock { };

using MarkupBlock = std::variant<TextBlock, ListBlock, ImageBlock, BreakBlock, NullBlock>;

// "Text", "List", "Image", "Br" or "Null".
std::string_view BlockTypeName(const MarkupBlock& block);

// The base fonts: index 0 is body text, 1 to 6 the heading levels (bold).
struct MarkupFonts {
    std::array<int, 7> heights { -14, -25, -16, -13, -16, -14, -12 };

    MarkupFont Font(int level) const;
};

// Image sizes given in a page are cut to this many pixels.
inline constexpr int MaxImageSide = 4096;

struct MarkupDocument {
    std::vector<MarkupBlock> blocks;
    MarkupColour background;
};

inline constexpr MarkupColour MarkupBlack { 0, 0, 0 };
inline constexpr MarkupColour MarkupBlue { 0, 0, 255 };
inline constexpr MarkupColour MarkupRed { 255, 0, 0 };
inline constexpr MarkupColour PageGrey { 196, 196, 196 };
inline constexpr MarkupColour BodyBackground { 128, 255, 255 };
// A page that is not a "body" and at most this long shows in the h2 font.
inline constexpr size_t ShortPlainPage = 128;

// Turns a page into blocks: placeholders first, then the element tree, one block per child of
// the "body" root. A page with another root becomes one text block of its whole text.
MarkupDocument BuildDocument(std::string_view page, const MarkupFonts& fonts,
    const MarkupVariables& variables, const TextMeasurer& measurer);

// Sets the runs of `block` from inline markup: plain text, links, style and font tags, and the
// line breaks "<br />" (as high as a blank in the block's font) and "<br height=\"N\">".
void SetInlineText(TextBlock& block, std::string_view text, const TextMeasurer& measurer);

} // namespace tickvane
