#pragma once

#include "core/lessons/markup_document.h"
#include "core/lessons/text_measurer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tickvane {

// Page coordinates in pixels: x from the page's left edge, y from its top, before scrolling.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const LayoutRect&) const = default;
};

// One word (or one drawn blank, under an underlined run) at its place. `run` indexes the runs of
// the text block the piece belongs to.
struct LayoutPiece {
    LayoutRect rect;
    std::string text;
    int run = 0;
};

// The area a link covers on one line; a link broken over three lines has three.
struct LinkArea {
    LayoutRect rect;
    int run = 0;
};

// A laid-out text block: a paragraph, a heading or one item of a list.
struct LaidOutText {
    const TextBlock* block = nullptr; // points into the document that was laid out
    size_t blockIndex = 0; // the block of the document (the list, for a list item)
    int item = -1; // the item's index within its list, -1 outside lists
    LayoutRect box; // the block with its padding
    int contentWidth = 0;
    int centring = 0; // how far a centred heading moved right
    std::optional<LayoutRect> background; // where the rounded background goes
    std::vector<LayoutPiece> pieces;
    std::vector<LinkArea> links;
    // A list item's bullet or number, placed left of the item.
    std::string marker;
    LayoutRect markerRect;
};

struct LaidOutImage {
    size_t blockIndex = 0;
    LayoutRect rect;
};

struct PageLayout {
    std::vector<LaidOutText> texts;
    std::vector<LaidOutImage> images;
    int contentWidth = 0;
    int contentHeight = 0;
};

// The size an image block has before its picture is known, or the picture's own size.
using ImageSizeSource = std::function<std::optional<TextExtent>(size_t blockIndex)>;

// Lays a document out for a page `width` pixels wide. Blocks stack from the top in document
// order; floating blocks are placed afterwards at their own position. Lines break between words;
// a word wider than the line gets a line of its own, so every page ends. The result points into
// `document`, which must outlive it.
PageLayout LayOutDocument(const MarkupDocument& document, int width, const TextMeasurer& measurer,
    const ImageSizeSource& imageSize = {});

// The link under a page point: the text it belongs to and its run.
struct LinkHit {
    size_t text = 0;
    int run = 0;

    bool operator==(const LinkHit&) const = default;
};
std::optional<LinkHit> LinkAt(const PageLayout& layout, int x, int y);

// The text block under a page point that reacts to the pointer (hover texts or a hover
// background); the last one drawn wins, so a floating block beats the flow below it.
std::optional<size_t> HoverTextAt(const PageLayout& layout, int x, int y);

// One step of the slide that brings a new page in: the offset still to go after a tick of the
// transition timer, given the offset before it and the window height. Negative means done.
int NextSlideOffset(int offset, int height);

} // namespace tickvane
