/*
 * Turns a MarkupDocument into positioned pieces for drawing and hit testing. PageBuilder visits
 * the blocks in order and stacks each one below the last on a shared y cursor. Text blocks and
 * list items go through LayOutText, which feeds their runs word by word into LineFlow to wrap
 * them, then collects link areas. Floating text blocks are laid out afterwards at their own
 * positions without moving the cursor, so they come last in PageLayout::texts, and LinkAt and
 * HoverTextAt search from the end so those blocks win. Each LaidOutText points at its TextBlock
 * inside the document, which must outlive the layout unchanged.
 */
#include "core/lessons/markup_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tickvane {

namespace {

// Sizes a page gives in its attributes are cut to this, and the page stops growing at
// PageLimit, so no sum of them can overflow however a page was written.
constexpr int MaxAttributeSize = 10'000;
constexpr int PageLimit = 1 << 29;
// Room between a list item's bullet or number and the item's text.
constexpr int MarkerGap = 6;

int Bounded(int value)
{
    return std::clamp(value, -MaxAttributeSize, MaxAttributeSize);
}

// Negative amounts are ignored, so a block never moves the cursor up.
int Grow(int y, int by)
{
    return std::min(PageLimit, y + std::max(0, by));
}

MarkupPadding BoundedPadding(const MarkupPadding& padding)
{
    return { Bounded(padding.left), Bounded(padding.top), Bounded(padding.right), Bounded(padding.bottom) };
}

// Places the words of one text block on lines, left to right, top to bottom.
class LineFlow {
public:
    // A width below 1 is taken as 1, so the right edge always lies past the left.
    LineFlow(int left, int top, int width, const TextMeasurer& measurer)
        : measurer(measurer)
        , left(left)
        , right(left + std::max(1, width))
        , x(left)
        , y(top)
    {
    }

    // The blank between two runs comes from the later run when it has a leading space, otherwise
    // from the earlier run's trailing space; with neither, the words touch. A run with a leading
    // space but no words leaves its blank pending for the next run.
    void AddRun(const MarkupRun& run, int index)
    {
        // A break of height 0 on an empty line adds neither height nor a line.
        if (run.kind == RunKind::Break) {
            // The break makes its line at least its own height; the words keep to the top.
            lineFloor = std::max(lineFloor, Bounded(run.breakHeight));
            EndLine();
            pending.reset();
            return;
        }
        const TextExtent blank = measurer.Measure(run.font, " ");
        const Blank runBlank { blank, run.font.underline, index };
        if (run.leadingSpace)
            pending = runBlank;
        for (size_t i = 0; i < run.words.size(); ++i) {
            AddWord(run.words[i], measurer.Measure(run.font, run.words[i]), index);
            if (i + 1 < run.words.size() || run.trailingSpace)
                pending = runBlank;
            else
                pending.reset();
        }
    }

    // Ends the last line; the pieces and the height of all lines.
    void Finish() { EndLine(); }

    std::vector<LayoutPiece>& Pieces() { return pieces; }
    const std::vector<int>& PieceLines() const { return pieceLines; }
    int Bottom() const { return y; }
    int Lines() const { return lines; }
    // The right edge of the widest line.
    int Widest() const { return widest; }

private:
    struct Blank {
        TextExtent extent;
        bool drawn = false; // an underlined blank is drawn, so the line runs on under it
        int run = 0;
    };

    void AddWord(const std::string& word, TextExtent extent, int run)
    {
        const bool lineEmpty = pieces.size() == lineStart;
        if (!lineEmpty) {
            // Example: with left 0 and width 100, a word 36 wide after x 60 and a blank 4 wide
            // reaches 100 and wraps, and the pending blank is dropped with it.
            const int blankWidth = pending ? pending->extent.width : 0;
            // A word that would reach or pass the edge starts a new line. On an empty line it
            // stays, however wide: moving it on would never end.
            if (x + blankWidth + extent.width >= right) {
                EndLine();
                pending.reset();
            }
        } else {
            pending.reset(); // no blank at the start of a line
        }
        // An underlined blank becomes its own piece so the underline is unbroken. It carries its
        // run's index, so a blank inside a link joins the link's area.
        if (pending) {
            if (pending->drawn)
                Place(" ", pending->extent, pending->run);
            else
                x += pending->extent.width;
        }
        Place(word, extent, run);
    }

    void Place(std::string_view text, TextExtent extent, int run)
    {
        // This y is provisional: EndLine moves each piece down to the line's common bottom.
        pieces.push_back({ { x, y, extent.width, extent.height }, std::string(text), run });
        pieceLines.push_back(lines);
        x += extent.width;
        lineHeight = std::max(lineHeight, extent.height);
        widest = std::max(widest, x);
    }

    void EndLine()
    {
        // Pieces of different heights share their bottom edge.
        for (size_t i = lineStart; i < pieces.size(); ++i)
            pieces[i].rect.y = y + lineHeight - pieces[i].rect.height;
        // A line holding only a break still counts in Lines().
        if (pieces.size() > lineStart || lineFloor > 0)
            ++lines;
        y = Grow(y, std::max(lineHeight, lineFloor));
        x = left;
        lineHeight = 0;
        lineFloor = 0;
        lineStart = pieces.size();
    }

    const TextMeasurer& measurer;
    int left;
    int right;
    int x;
    int y;
    int lineHeight = 0; // of the words on the line
    int lineFloor = 0; // of a line break that ends it
    int lines = 0;
    int widest = 0;
    size_t lineStart = 0;
    std::optional<Blank> pending;
    std::vector<LayoutPiece> pieces;
    std::vector<int> pieceLines;
};

// Pieces of one link run that follow each other on the same line merge into one rectangle. It
// spans from the first piece's left edge to the last one's right edge and takes the union of their
// heights. A link that wraps gives one area per line. When the previous piece is of the same link
// run, areas.back() is that run's area.
std::vector<LinkArea> LinkAreas(
    const TextBlock& block, const std::vector<LayoutPiece>& pieces, const std::vector<int>& lines)
{
    std::vector<LinkArea> areas;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const LayoutPiece& piece = pieces[i];
        if (block.runs[piece.run].kind != RunKind::Link)
            continue;
        if (i > 0 && pieces[i - 1].run == piece.run && lines[i - 1] == lines[i]) {
            LayoutRect& area = areas.back().rect;
            const int top = std::min(area.y, piece.rect.y);
            const int bottom = std::max(area.Bottom(), piece.rect.Bottom());
            area = { area.x, top, piece.rect.Right() - area.x, bottom - top };
            continue;
        }
        areas.push_back({ piece.rect, piece.run });
    }
    return areas;
}

// Hidden blocks and blocks without runs get no LaidOutText, so they cannot be hovered either.
bool TakesSpace(const TextBlock& block)
{
    return block.visible && !block.runs.empty();
}

// Lays out a text block whose box starts at (left, top) in a column `outerWidth` wide.
LaidOutText LayOutText(
    const TextBlock& block, int left, int top, int outerWidth, bool floating, const TextMeasurer& measurer)
{
    LaidOutText text;
    text.block = &block;
    const MarkupPadding padding = BoundedPadding(block.padding);
    const int maxWidth = Bounded(block.maxWidth);
    // Example: a column of 600 with padding 10 and 10 gives 580, and maxWidth 400 narrows it to
    // 400. A floating block uses its maxWidth even when that is wider than the column. Bounded
    // keeps -1 as "no limit".
    int available = outerWidth - padding.left - padding.right;
    if (floating && maxWidth >= 0)
        available = maxWidth;
    else if (maxWidth >= 0 && maxWidth < available)
        available = maxWidth;
    available = std::max(1, available);

    const int contentLeft = left + padding.left;
    LineFlow flow(contentLeft, top + padding.top, available, measurer);
    for (size_t i = 0; i < block.runs.size(); ++i)
        flow.AddRun(block.runs[i], static_cast<int>(i));
    flow.Finish();
    text.pieces = std::move(flow.Pieces());
    text.links = LinkAreas(block, text.pieces, flow.PieceLines());

    text.contentWidth = available;
    const int runWidth = flow.Widest() - contentLeft;
    // A fitted heading on one line is centred by shifting its pieces and links. With 580 available
    // and a run 180 wide, centring is 200. The box keeps its full width.
    if (block.fit && block.runs.size() == 1 && flow.Lines() == 1 && runWidth < available) {
        text.contentWidth = runWidth;
        text.centring = (available - runWidth) / 2;
        for (LayoutPiece& piece : text.pieces)
            piece.rect.x += text.centring;
        for (LinkArea& area : text.links)
            area.rect.x += text.centring;
    }

    // The height so far includes the top padding, because the flow started below it.
    int height = flow.Bottom() - top;
    if (block.minHeight > height)
        height = std::min(Bounded(block.minHeight), PageLimit);
    const int withoutBottom = height;
    height = Grow(height, padding.bottom);
    text.box = { left, top, padding.left + available + padding.right, height };
    // The shade covers the top padding and the content but not the bottom padding. For the heading
    // above with padding 10 and 10, it is 10 + 180 + 4 + 10 = 204 wide and starts 200 to the right
    // of the box.
    if (block.background || block.hoverBackground) {
        // Never wider than the block's column, so a full-width block adds no sideways scrolling.
        const int shade = padding.left + text.contentWidth + 4 + padding.right;
        text.background = LayoutRect { left + text.centring, top,
            std::max(0, std::min(shade, text.box.width - text.centring)), withoutBottom };
    }
    return text;
}

std::string ListMarker(bool numbered, int item)
{
    return numbered ? std::to_string(item + 1) + "." : "\xE2\x80\xA2"; // a bullet
}

class PageBuilder {
public:
    PageBuilder(const MarkupDocument& document, int width, const TextMeasurer& measurer,
        const ImageSizeSource& imageSize)
        : document(document)
        , width(std::max(1, width))
        , measurer(measurer)
        , imageSize(imageSize)
    {
    }

    PageLayout Build()
    {
        for (size_t i = 0; i < document.blocks.size(); ++i)
            std::visit([&](const auto& block) { Flow(block, i); }, document.blocks[i]);
        // Floating blocks have their yFloat clamped to at least 0 and their xFloat only bounded;
        // they can only raise the content height.
        int bottom = y;
        for (size_t i = 0; i < document.blocks.size(); ++i) {
            const auto* block = std::get_if<TextBlock>(&document.blocks[i]);
            if (block == nullptr || block->xFloat == -1 || !TakesSpace(*block))
                continue;
            const int top = std::max(0, Bounded(block->yFloat));
            LaidOutText& text
                = Add(LayOutText(*block, Bounded(block->xFloat), top, width, true, measurer), i);
            bottom = std::max(bottom, text.box.Bottom());
        }
        layout.contentHeight = bottom;
        // The width comes from drawn things (pieces, backgrounds, images), not from text boxes, so
        // padding alone adds no width.
        layout.contentWidth = Widest();
        return std::move(layout);
    }

private:
    void Flow(const TextBlock& block, size_t index)
    {
        if (block.xFloat != -1 || !TakesSpace(block))
            return;
        y = Add(LayOutText(block, 0, y, width, false, measurer), index).box.Bottom();
    }

    // Each visible item is laid out in the column between the list's paddings, and all items share
    // the list's block index. Numbers follow the item's position in the list, so hidden items
    // still use up a number.
    void Flow(const ListBlock& list, size_t index)
    {
        const MarkupPadding padding = BoundedPadding(list.padding);
        y = Grow(y, padding.top);
        const int column = width - padding.left - padding.right;
        for (size_t item = 0; item < list.items.size(); ++item) {
            const TextBlock& block = list.items[item];
            if (!TakesSpace(block))
                continue;
            LaidOutText text = LayOutText(block, padding.left, y, column, false, measurer);
            text.item = static_cast<int>(item);
            text.marker = ListMarker(list.numbered, text.item);
            const TextExtent extent = measurer.Measure(block.font, text.marker);
            const int firstLine = text.pieces.empty() ? text.box.y : text.pieces.front().rect.y;
            // The marker ends MarkerGap left of the item's text, at the top of its first line.
            // List padding 30, item padding 0 and a marker 8 wide put it at x 16; it never goes
            // left of 0.
            text.markerRect
                = { std::max(0, text.box.x + BoundedPadding(block.padding).left - MarkerGap - extent.width),
                      firstLine, extent.width, extent.height };
            y = Add(std::move(text), index).box.Bottom();
        }
        y = Grow(y, padding.bottom);
    }

    // A size given in the page wins; otherwise the size imageSize supplies for this block index,
    // else 0. Both sides are then clamped to 0..MaxImageSide, and the picture sits at the left
    // edge.
    void Flow(const ImageBlock& image, size_t index)
    {
        std::optional<TextExtent> own;
        if (imageSize)
            own = imageSize(index);
        const int w = image.width >= 0 ? image.width : own ? own->width : 0;
        const int h = image.height >= 0 ? image.height : own ? own->height : 0;
        const LayoutRect rect { 0, y, std::clamp(w, 0, MaxImageSide), std::clamp(h, 0, MaxImageSide) };
        layout.images.push_back({ index, rect });
        y = Grow(y, rect.height);
    }

    void Flow(const BreakBlock& line, size_t) { y = Grow(y, Bounded(line.height)); }

    void Flow(const NullBlock&, size_t) { }

    // The returned reference holds only until the next Add, because push_back may reallocate
    // texts.
    LaidOutText& Add(LaidOutText text, size_t index)
    {
        text.blockIndex = index;
        layout.texts.push_back(std::move(text));
        return layout.texts.back();
    }

    int Widest() const
    {
        int widest = 0;
        for (const LaidOutText& text : layout.texts) {
            for (const LayoutPiece& piece : text.pieces)
                widest = std::max(widest, piece.rect.Right());
            if (text.background)
                widest = std::max(widest, text.background->Right());
        }
        for (const LaidOutImage& image : layout.images)
            widest = std::max(widest, image.rect.Right());
        return widest;
    }

    const MarkupDocument& document;
    int width;
    const TextMeasurer& measurer;
    const ImageSizeSource& imageSize;
    PageLayout layout;
    int y = 0;
};

} // namespace

PageLayout LayOutDocument(
    const MarkupDocument& document, int width, const TextMeasurer& measurer, const ImageSizeSource& imageSize)
{
    return PageBuilder(document, width, measurer, imageSize).Build();
}

std::optional<LinkHit> LinkAt(const PageLayout& layout, int x, int y)
{
    // The result holds the index into layout.texts and the link's run index; later texts are tried
    // first.
    for (size_t i = layout.texts.size(); i-- > 0;) {
        for (const LinkArea& area : layout.texts[i].links) {
            if (area.rect.Contains(x, y))
                return LinkHit { i, area.run };
        }
    }
    return std::nullopt;
}

// Only blocks with a mouse-over or mouse-out action or a hover background take part. The hit area
// is their background when they have one, else their box.
std::optional<size_t> HoverTextAt(const PageLayout& layout, int x, int y)
{
    for (size_t i = layout.texts.size(); i-- > 0;) {
        const LaidOutText& text = layout.texts[i];
        const TextBlock& block = *text.block;
        if (block.onMouseOver.empty() && block.onMouseOut.empty() && !block.hoverBackground)
            continue;
        if (text.background.value_or(text.box).Contains(x, y))
            return i;
    }
    return std::nullopt;
}

// Steps a sliding page from offset = height toward 0 along a cosine: the step is 38 at the start,
// 23 halfway and 8 at 0. With height 400 the offsets run 400, 362, 325 and so on. The result can
// go below 0, and a non-positive height gives -1 at once.
int NextSlideOffset(int offset, int height)
{
    if (height <= 0)
        return -1;
    const double degrees = static_cast<double>(height - offset) * 180.0 / height;
    const double step = 8.0 + 15.0 * (1.0 + std::cos(degrees * std::numbers::pi / 180.0));
    return offset - static_cast<int>(step);
}

} // namespace tickvane
