// A lesson page as the browser gets it from a file or a peer: the text it shows, its element
// tree, its blocks and their layout, and the cache file its address maps to.

#include "core/lessons/markup_element.h"
#include "core/lessons/markup_layout.h"
#include "core/lessons/page_source.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Every byte is half the font's height wide, as in the layout tests.
class FixedWidthMeasurer : public tickvane::TextMeasurer {
public:
    tickvane::TextExtent Measure(const tickvane::MarkupFont& font, std::string_view text) const override
    {
        const int size = std::clamp(font.height, -200, 200);
        const int height = size < 0 ? -size : size;
        return { static_cast<int>(std::min<size_t>(text.size(), 1'000'000)) * (height / 2), height + 3 };
    }
};

int Depth(const tickvane::MarkupElement& element)
{
    int deepest = 0;
    for (const tickvane::MarkupElement& child : element.children)
        deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tickvane;
    static const FixedWidthMeasurer measurer;
    static const MarkupFonts fonts;
    static const MarkupVariables variables { { "name", "Ann" }, { "empty", "" } };
    static const PageReplacements replacements { { "&amp;", "&" }, { "--", "-" } };
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string page = PreparePageText(input, replacements);
    Check(page.size() <= input.size());
    Check(Depth(ParseMarkup(page)) <= MaxMarkupDepth);

    const MarkupDocument document = BuildDocument(page, fonts, variables, measurer);
    const ImageSizeSource images = [](size_t block) -> std::optional<TextExtent> {
        return TextExtent { static_cast<int>(block % 50), static_cast<int>(block % 70) };
    };
    for (int width : { 1, 300 }) {
        const PageLayout layout = LayOutDocument(document, width, measurer, images);
        Check(layout.contentHeight >= 0 && layout.contentWidth >= 0);
        for (const LaidOutText& text : layout.texts) {
            Check(text.box.height >= 0);
            for (const LayoutPiece& piece : text.pieces)
                Check(piece.run >= 0 && static_cast<size_t>(piece.run) < text.block->runs.size());
        }
        LinkAt(layout, width / 2, layout.contentHeight / 2);
        HoverTextAt(layout, width / 2, layout.contentHeight / 2);
    }

    // The first line as an address: a cache file never climbs out of its folder.
    const std::string_view address = input.substr(0, std::min(input.find('\n'), input.size()));
    if (const std::optional<PageAddress> resolved = ResolveAddress(address, "http://127.0.0.1/m/", "/opt")) {
        CacheMap map;
        map.Add("http://127.0.0.1/", "/cache");
        if (const std::optional<std::filesystem::path> file = map.CacheFile(resolved->address)) {
            const std::filesystem::path normal = file->lexically_normal();
            Check(normal.string().starts_with("/cache/"));
        }
    }
    return 0;
}
