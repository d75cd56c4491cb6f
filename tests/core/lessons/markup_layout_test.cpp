#include "core/lessons/markup_layout.h"
#include "fixed_width_measurer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tickvane {
namespace {

const test::FixedWidthMeasurer Measurer;
const MarkupFonts Fonts;

struct Laid {
    MarkupDocument document;
    PageLayout layout;
};

// The layout keeps pointers into the document, so both travel together.
std::unique_ptr<Laid> LayOut(std::string_view page, int width, const ImageSizeSource& images = {})
{
    auto laid = std::make_unique<Laid>();
    laid->document = BuildDocument(page, Fonts, {}, Measurer);
    laid->layout = LayOutDocument(laid->document, width, Measurer, images);
    return laid;
}

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TICKVANE_SOURCE_DIR) + "/tests/fixtures/lessons/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "word@x,y" for every piece of a text, in order.
std::string Pieces(const LaidOutText& text)
{
    std::string out;
    for (const LayoutPiece& piece : text.pieces) {
        out += (out.empty() ? "" : " ") + piece.text + "@" + std::to_string(piece.rect.x) + ","
            + std::to_string(piece.rect.y);
    }
    return out;
}

// The fixture page at 160 pixels. Body text is 7 pixels a character and 17 high, h4 8 and 19.
TEST(LayOutDocument, PlacesTheFixturePage)
{
    const auto laid = LayOut(ReadFixture("layout_page.txt"), 160);
    const PageLayout& layout = laid->layout;
    ASSERT_EQ(layout.texts.size(), 7u);

    // h4 of one run that fits: centred, (160 - 56) / 2 = 52 to the right, below its top padding.
    EXPECT_EQ(Pieces(layout.texts[0]), "Centred@52,10");
    EXPECT_EQ(layout.texts[0].contentWidth, 56);
    EXPECT_EQ(layout.texts[0].box, (LayoutRect { 0, 0, 160, 34 }));

    // "five" would end at 136 + 7 + 28 = 171, past the edge at 160: a new line 17 lower.
    EXPECT_EQ(Pieces(layout.texts[1]), "one@10,34 two@38,34 three@66,34 four@108,34 five@10,51 six@45,51");
    EXPECT_EQ(layout.texts[1].box, (LayoutRect { 0, 34, 160, 39 }));

    // minHeight raises the block to 40; the bottom padding comes on top.
    EXPECT_EQ(layout.texts[2].box, (LayoutRect { 0, 73, 160, 45 }));

    // The list's items inside its padding (20 left, 5 top, 20 bottom), numbered left of them.
    EXPECT_EQ(Pieces(layout.texts[3]), "alpha@20,123");
    EXPECT_EQ(layout.texts[3].marker, "1.");
    EXPECT_EQ(layout.texts[3].markerRect, (LayoutRect { 0, 123, 14, 17 }));
    EXPECT_EQ(Pieces(layout.texts[4]), "beta@20,140");
    EXPECT_EQ(layout.texts[4].marker, "2.");

    // After the list's bottom padding (177) comes the break (15): runs join without a blank
    // where their text did not end with white space; the link's blank is drawn (underlined).
    EXPECT_EQ(Pieces(layout.texts[5]), "w@0,192 x@7,192 go@21,192  @35,192 there@42,192");
    ASSERT_EQ(layout.texts[5].links.size(), 1u);
    EXPECT_EQ(layout.texts[5].links[0].rect, (LayoutRect { 21, 192, 56, 17 }));

    // The float is laid out after the flow, where it says.
    EXPECT_EQ(Pieces(layout.texts[6]), "float@300,5");
    EXPECT_EQ(layout.texts[6].box, (LayoutRect { 300, 5, 50, 22 }));

    EXPECT_EQ(layout.contentHeight, 214);
    EXPECT_EQ(layout.contentWidth, 335) << "the float reaches past the window";
}

struct WrapCase {
    const char* name;
    const char* page;
    int width;
    const char* pieces;
};

const WrapCase WrapCases[] = {
    // A word wider than the line gets a line of its own and the next word moves on again.
    { "WideWordOnItsOwnLine", "<body><p>a wonderfully b</p></body>", 40, "a@0,0 wonderfully@0,17 b@0,34" },
    { "WideFirstWordStays", "<body><p>wonderfully</p></body>", 10, "wonderfully@0,0" },
    // Reaching the edge exactly wraps as well.
    { "ReachingTheEdgeWraps", "<body><p>ab cd</p></body>", 35, "ab@0,0 cd@0,17" },
    { "OneShortOfTheEdgeStays", "<body><p>ab cd</p></body>", 36, "ab@0,0 cd@21,0" },
    // maxWidth narrows the line.
    { "MaxWidth", "<body><p maxWidth=\"30\">ab cd</p></body>", 300, "ab@0,0 cd@0,17" },
    // A wider maxWidth than the window changes nothing.
    { "WideMaxWidth", "<body><p maxWidth=\"900\">ab cd</p></body>", 300, "ab@0,0 cd@21,0" },
    // A larger font on the line: the small words sit on the common bottom edge.
    { "MixedHeights", "<body><p><b>a</b> <font height=\"-30\">B</font> c</p></body>", 300,
        "a@0,16 B@14,0 c@36,16" },
    // Line breaks: one ends a line, a second makes an empty line as high as a blank.
    { "LineBreaks", "plain<br />text<br /><br />end<br height=\"40\">x", 999,
        "plain@0,10 text@0,29 end@0,67 x@0,107" },
    // A heading too wide for one line is not centred.
    { "WideHeadingNotCentred", "<body><h5>abc def</h5></body>", 40, "abc@0,10 def@0,27" },
    { "HeadingOfTwoRunsNotCentred", "<body><h6><b>abc</b> <b>d</b></h6></body>", 200, "abc@0,10 d@24,10" },
};

class Wrapping : public testing::TestWithParam<WrapCase> { };

TEST_P(Wrapping, PlacesTheWords)
{
    const WrapCase& c = GetParam();
    const auto laid = LayOut(c.page, c.width);
    ASSERT_EQ(laid->layout.texts.size(), 1u);
    EXPECT_EQ(Pieces(laid->layout.texts[0]), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrapping, testing::ValuesIn(WrapCases),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(LayOutDocument, InvisibleAndEmptyBlocksTakeNoSpace)
{
    const auto laid
        = LayOut("<body><p visible=\"0\">gone</p><p></p><p padTop=\"50\"/><p>here</p></body>", 200);
    ASSERT_EQ(laid->layout.texts.size(), 1u);
    EXPECT_EQ(Pieces(laid->layout.texts[0]), "here@0,0");
}

TEST(LayOutDocument, RoundedBackgroundCoversTheCentredContent)
{
    const auto laid = LayOut("<body><h4 padLeft=\"6\" padRight=\"3\" roundRect=\"red,blue,8\" "
                             "onMouseOver=\"tip\">Hi</h4><p>below</p></body>",
        100);
    const LaidOutText& heading = laid->layout.texts.at(0);
    // Content 16 wide in 91: 37 to the right. Height without the bottom padding: 10 + 19.
    EXPECT_EQ(heading.centring, 37);
    ASSERT_TRUE(heading.background.has_value());
    EXPECT_EQ(*heading.background, (LayoutRect { 37, 0, 6 + 16 + 4 + 3, 29 }));
    EXPECT_EQ(HoverTextAt(laid->layout, 40, 5), std::optional<size_t>(0));
    EXPECT_EQ(HoverTextAt(laid->layout, 10, 5), std::nullopt) << "left of the background";
    EXPECT_EQ(HoverTextAt(laid->layout, 40, 40), std::nullopt) << "the paragraph has no hover";
}

TEST(LayOutDocument, ImagesTakeTheirGivenOrOwnSize)
{
    const ImageSizeSource sizes = [](size_t block) -> std::optional<TextExtent> {
        if (block == 1)
            return TextExtent { 30, 20 };
        return std::nullopt;
    };
    const auto laid = LayOut("<body><img src=\"a.png\" width=\"50\" height=\"10\"/><img src=\"b.png\"/>"
                             "<img src=\"c.png\"/><img src=\"d.png\" height=\"5\"/><p>x</p></body>",
        200, sizes);
    const auto& images = laid->layout.images;
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0].rect, (LayoutRect { 0, 0, 50, 10 }));
    EXPECT_EQ(images[1].rect, (LayoutRect { 0, 10, 30, 20 }));
    EXPECT_EQ(images[2].rect, (LayoutRect { 0, 30, 0, 0 })) << "not loaded: no size";
    EXPECT_EQ(images[3].rect, (LayoutRect { 0, 30, 0, 5 }));
    EXPECT_EQ(laid->layout.texts.at(0).box.y, 35);
}

TEST(LinkAt, FindsALinkOnEachOfItsLines)
{
    const auto laid = LayOut("<body><p><b>see</b> <a href=\"next.txt\">the next page</a> now</p></body>", 70);
    // "see the" fit on the first line; "next page" wraps, "now" follows it.
    const LaidOutText& text = laid->layout.texts.at(0);
    EXPECT_EQ(Pieces(text), "see@0,0 the@28,0 next@0,17  @28,17 page@35,17 now@0,34");
    ASSERT_EQ(text.links.size(), 2u);
    EXPECT_EQ(text.links[0].rect, (LayoutRect { 28, 0, 21, 17 }));
    EXPECT_EQ(text.links[1].rect, (LayoutRect { 0, 17, 63, 17 }));
    const std::optional<LinkHit> hit = LinkAt(laid->layout, 30, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(text.block->runs[hit->run].target, "next.txt");
    EXPECT_EQ(LinkAt(laid->layout, 5, 5), std::nullopt) << "plain text";
    EXPECT_EQ(LinkAt(laid->layout, 5, 40), std::nullopt) << "the word after the link";
}

// Sizes from a page are cut before they are added up, so a hostile page lays out without
// overflowing and within the page's limit.
TEST(LayOutDocument, HugeSizesStayBounded)
{
    std::string page = "<body>";
    for (int i = 0; i < 2000; ++i)
        page += "<p padTop=\"2147483647\" padLeft=\"-2147483647\" minHeight=\"2147483647\">x</p><br/>";
    page += "<p xFloat=\"2147483647\" yFloat=\"2147483647\">y</p></body>";
    const auto laid = LayOut(page, 300);
    EXPECT_GT(laid->layout.contentHeight, 0);
    EXPECT_LE(laid->layout.contentHeight, (1 << 29) + 20'000);
    for (const LaidOutText& text : laid->layout.texts)
        EXPECT_GE(text.box.height, 0);
}

// Broken and oversized pages make a layout with something to draw; the content is checked, the
// time is not.
TEST(LayOutDocument, LaysOutHostilePages)
{
    struct Case {
        const char* name;
        std::string page;
        std::string firstWordStart;
    };
    std::string deep = "<body><p>";
    for (int i = 0; i < 100'000; ++i)
        deep += "<b>";
    const Case cases[] = {
        { "TenMegabytesOfLessThan", std::string(10'000'000, '<'), "<<<<" },
        { "DeepNesting", deep + "end", "" },
        { "NulBytes", "<body><p>a" + std::string(1000, '\0') + "b c</p></body>", std::string("a\0", 2) },
        { "InvalidUtf8", "<body><p>\xff\xfe\xc3 ok</p></body>", "\xff\xfe\xc3" },
        { "Unclosed", "<body><p>open <a href=\"x\">link <b>bold", "open" },
    };
    for (const Case& c : cases) {
        const auto laid = LayOut(c.page, 400);
        const PageLayout& layout = laid->layout;
        EXPECT_GT(layout.contentHeight, 0) << c.name;
        if (c.firstWordStart.empty())
            continue;
        ASSERT_FALSE(layout.texts.empty()) << c.name;
        ASSERT_FALSE(layout.texts[0].pieces.empty()) << c.name;
        EXPECT_TRUE(layout.texts[0].pieces[0].text.starts_with(c.firstWordStart)) << c.name;
    }
}

TEST(NextSlideOffset, StartsFastAndSlowsDown)
{
    struct Case {
        int offset;
        int height;
        int next;
    };
    const Case cases[] = {
        { 400, 400, 362 }, // cos 0: 8 + 30
        { 200, 400, 177 }, // cos 90 degrees: 8 + 15
        { 10, 400, 2 }, // nearly done: just over 8
        { 5, 400, -3 }, // falls below 0: the slide is over
        { 100, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSlideOffset(c.offset, c.height), c.next) << c.offset << " of " << c.height;

    int offset = 600;
    int ticks = 0;
    while (offset > 0 && ticks < 1000) {
        offset = NextSlideOffset(offset, 600);
        ++ticks;
    }
    EXPECT_LT(ticks, 1000) << "the slide ends";
}

} // namespace
} // namespace tickvane
