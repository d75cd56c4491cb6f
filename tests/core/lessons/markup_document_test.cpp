/*
 * Checks that BuildDocument turns a markup page into blocks carrying fonts, padding, attributes
 * and text runs, and that SetInlineText splits inline text into word runs and line breaks.
 * Placeholders are replaced before parsing. Each child of the body becomes one block, and runs
 * come from style, link, font and break tags inside the text. A fixed-width measurer makes every
 * extent a simple function of font height, so break heights can be checked exactly. The last test
 * feeds in broken pages and expects blocks from each one.
 */
#include "core/lessons/markup_document.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace tickvane {
namespace {

// Every character is half the font's height wide; a line is the height plus 3.
class FixedWidthMeasurer : public TextMeasurer {
public:
    // The width is the character count times half the height, and the line is the height plus 3.
    // For font height -16, a blank measures 8 by 19, which is the break height expected in the
    // SetInlineText test.
    TextExtent Measure(const MarkupFont& font, std::string_view text) const override
    {
        const int size = std::abs(font.height);
        return { static_cast<int>(text.size()) * (size / 2), size + 3 };
    }
};

// These are shared by every test that goes through Build; the default MarkupFonts supply the base
// font for each tag.
const FixedWidthMeasurer Measurer;
const MarkupFonts Fonts;

MarkupDocument Build(std::string_view page, const MarkupVariables& variables = {})
{
    return BuildDocument(page, Fonts, variables, Measurer);
}

// Joins block type names with single spaces, so a whole document compares as one string.
std::string TypeNames(const MarkupDocument& document)
{
    std::string names;
    for (const MarkupBlock& block : document.blocks)
        names += std::string(names.empty() ? "" : " ") + std::string(BlockTypeName(block));
    return names;
}

// Joins a run's words with a bar, so the way text was split into words shows in the expected
// string.
std::string Words(const MarkupRun& run)
{
    std::string text;
    for (const std::string& word : run.words)
        text += (text.empty() ? "" : "|") + word;
    return text;
}

TEST(BuildDocument, MakesOneBlockPerChildOfTheBody)
{
    const MarkupDocument document = Build("<?xml?><body background=\"#102030\">\n<p>a</p>\n<h3>b</h3>\n"
                                          "<img src=\"pic.png\" width=\"40\"/><ul><li>x</li></ul><br/>"
                                          "<ol><li>y</li></ol><table>z</table><P>upper</P></body>");
    // The hex pairs of #102030 read as 16, 32 and 48.
    EXPECT_EQ(document.background, (MarkupColour { 16, 32, 48 }));
    // The white space between tags makes blocks that take no room.
    EXPECT_EQ(TypeNames(document), "Text Null Text Null Image List Br List Null Null");
    const auto& image = std::get<ImageBlock>(document.blocks[4]);
    EXPECT_EQ(image.source, "pic.png");
    EXPECT_EQ(image.width, 40);
    // A missing height stays -1, the same unset value the other numeric attributes use.
    EXPECT_EQ(image.height, -1);
    EXPECT_EQ(std::get<BreakBlock>(document.blocks[6]).height, 15);
}

TEST(BuildDocument, DefaultBackgrounds)
{
    // An unparsable background falls back to BodyBackground, and a root other than body gets
    // PageGrey instead.
    EXPECT_EQ(Build("<body><p>x</p></body>").background, BodyBackground);
    EXPECT_EQ(Build("<body background=\"nonsense\"></body>").background, BodyBackground);
    EXPECT_EQ(Build("<page><p>x</p></page>").background, PageGrey);
}

// Each row gives one text tag with the font, padding and fit flag that its block and its single
// run are expected to take.
struct TextTagCase {
    const char* tag;
    MarkupFont font;
    MarkupPadding padding;
    bool fit;
};

class TextTags : public testing::TestWithParam<TextTagCase> { };

TEST_P(TextTags, TakeTheirFontPaddingAndFit)
{
    const std::string tag = GetParam().tag;
    // Every tag wraps the same two words, so only the font, padding and fit can differ between
    // rows.
    const MarkupDocument document = Build("<body><" + tag + ">Some words</" + tag + "></body>");
    ASSERT_EQ(TypeNames(document), "Text");
    const auto& block = std::get<TextBlock>(document.blocks[0]);
    EXPECT_EQ(block.font, GetParam().font);
    EXPECT_EQ(block.padding, GetParam().padding);
    EXPECT_EQ(block.fit, GetParam().fit);
    ASSERT_EQ(block.runs.size(), 1u);
    EXPECT_EQ(Words(block.runs[0]), "Some|words");
    EXPECT_EQ(block.runs[0].font, GetParam().font);
}

// Padding fields run padLeft first and padTop second, as the attribute test shows. Only h4 to h6
// set fit, and every heading is bold.
const TextTagCase TextTagCases[] = {
    { "p", { -14 }, { 0, 0, 0, 5 }, false },
    { "h1", { -25, true }, { 4, 13, 0, 10 }, false },
    { "h2", { -16, true }, { 0, 10, 0, 10 }, false },
    { "h3", { -13, true }, { 0, 10, 0, 5 }, false },
    { "h4", { -16, true }, { 0, 10, 0, 5 }, true },
    { "h5", { -14, true }, { 0, 10, 0, 5 }, true },
    { "h6", { -12, true }, { 0, 10, 0, 5 }, true },
};

INSTANTIATE_TEST_SUITE_P(Cases, TextTags, testing::ValuesIn(TextTagCases),
    [](const testing::TestParamInfo<TextTagCase>& info) { return std::string(info.param.tag); });

TEST(BuildDocument, ReadsBlockAttributes)
{
    // Attribute names match without regard to case. padRight="x" reads as 0, and padding fields
    // the tag leaves out keep h2's own values, giving 7, 1, 0 and 10. A roundRect needs three
    // comma-separated parts (colour, colour, number), and names like blue and hex like #ff0000
    // both parse.
    const MarkupDocument document = Build(
        "<body><h2 padleft=\"7\" PADTOP=\"1\" padRight=\"x\" visible=\"0\" minHeight=\"90\" maxWidth=\"300\" "
        "xFloat=\"12\" yFloat=\"34\" id=\"box\" onMouseOver=\"tip\" onMouseOut=\"box\" "
        "roundRect=\"#ff0000, blue,8\" roundRectOver=\"red,blue\">t</h2><p>plain</p></body>");
    const auto& block = std::get<TextBlock>(document.blocks[0]);
    EXPECT_EQ(block.padding, (MarkupPadding { 7, 1, 0, 10 }));
    EXPECT_FALSE(block.visible);
    EXPECT_EQ(block.minHeight, 90);
    EXPECT_EQ(block.maxWidth, 300);
    EXPECT_EQ(block.xFloat, 12);
    EXPECT_EQ(block.yFloat, 34);
    EXPECT_EQ(block.id, "box");
    EXPECT_EQ(block.onMouseOver, "tip");
    EXPECT_EQ(block.onMouseOut, "box");
    ASSERT_TRUE(block.background.has_value());
    EXPECT_EQ(*block.background, (RoundedBackground { MarkupRed, MarkupBlue, 8 }));
    // Two parts are not a background.
    EXPECT_FALSE(block.hoverBackground.has_value());

    const auto& plain = std::get<TextBlock>(document.blocks[1]);
    EXPECT_TRUE(plain.visible);
    // A block with no attributes keeps -1 in each numeric field and stays visible.
    EXPECT_EQ(plain.minHeight, -1);
    EXPECT_EQ(plain.maxWidth, -1);
    EXPECT_EQ(plain.xFloat, -1);
    EXPECT_EQ(plain.yFloat, -1);
    EXPECT_TRUE(plain.id.empty());
    EXPECT_FALSE(plain.background.has_value());
}

TEST(BuildDocument, MakesRunsFromLinksStylesAndFonts)
{
    // The leading blank makes no run, the double blank inside the bold text collapses, and the
    // table inside the paragraph is dropped whole. That leaves five runs: bold, link, font,
    // strike-out and the rest.
    const MarkupDocument document = Build(
        "<body><p> <b>Bold  text</b> <a href=\"page2.txt\" color=\"green\" glow=\"yellow\" effect=\"1\">next "
        "page</a><font height=\"-20\" color=\"#00ff00\" bold=\"1\" italic=\"0\">big</font><s>gone</s>"
        "<table>ignored</table>then the rest </p></body>");
    const auto& runs = std::get<TextBlock>(document.blocks[0]).runs;
    ASSERT_EQ(runs.size(), 5u);

    EXPECT_EQ(runs[0].kind, RunKind::Text);
    EXPECT_EQ(Words(runs[0]), "Bold|text");
    EXPECT_EQ(runs[0].font, (MarkupFont { -14, true }));
    EXPECT_TRUE(runs[0].trailingSpace) << "the blank after </b> separates it from the link";

    EXPECT_EQ(runs[1].kind, RunKind::Link);
    EXPECT_EQ(Words(runs[1]), "next|page");
    EXPECT_EQ(runs[1].target, "page2.txt");
    // The colour name green and the font tag's #00ff00 both come out as 0, 255, 0.
    EXPECT_EQ(runs[1].colour, (MarkupColour { 0, 255, 0 }));
    EXPECT_EQ(runs[1].glow, (MarkupColour { 255, 255, 0 }));
    EXPECT_EQ(runs[1].effect, 1);
    EXPECT_TRUE(runs[1].font.underline);
    EXPECT_FALSE(runs[1].trailingSpace);

    EXPECT_EQ(Words(runs[2]), "big");
    // The font tag sets its own height and bold; italic="0" leaves italic off.
    EXPECT_EQ(runs[2].font, (MarkupFont { -20, true }));
    EXPECT_EQ(runs[2].colour, (MarkupColour { 0, 255, 0 }));
    // There is no blank between the end of the link and the font tag, so this run gets no leading
    // space.
    EXPECT_FALSE(runs[2].leadingSpace);

    EXPECT_TRUE(runs[3].font.strikeOut);
    EXPECT_EQ(Words(runs[4]), "then|the|rest");
    EXPECT_FALSE(runs[4].leadingSpace) << "the text follows </table> directly";
    EXPECT_TRUE(runs[4].trailingSpace);
}

TEST(BuildDocument, LinkDefaults)
{
    const MarkupDocument document = Build("<body><p><a href=\"x\">go</a></p></body>");
    const MarkupRun& link = std::get<TextBlock>(document.blocks[0]).runs.at(0);
    // A link with only an href is blue, glows red and has effect 0.
    EXPECT_EQ(link.colour, MarkupBlue);
    EXPECT_EQ(link.glow, MarkupRed);
    EXPECT_EQ(link.effect, 0);
}

struct StyleCase {
    const char* tag;
    bool bold, italic, underline;
};

class StyleTags : public testing::TestWithParam<StyleCase> { };

TEST_P(StyleTags, SetTheirStyles)
{
    const std::string tag = GetParam().tag;
    // Each row's tag wraps a single word, and strikeOut must stay off for every combination.
    const MarkupDocument document = Build("<body><p><" + tag + ">w</" + tag + "></p></body>");
    const MarkupFont& font = std::get<TextBlock>(document.blocks[0]).runs.at(0).font;
    EXPECT_EQ(font.bold, GetParam().bold);
    EXPECT_EQ(font.italic, GetParam().italic);
    EXPECT_EQ(font.underline, GetParam().underline);
    EXPECT_FALSE(font.strikeOut);
}

// Every ordering of one, two or three of the letters b, i and u is a style tag that sets each
// named style.
const StyleCase StyleCases[] = {
    { "b", true, false, false },
    { "i", false, true, false },
    { "u", false, false, true },
    { "bi", true, true, false },
    { "ib", true, true, false },
    { "bu", true, false, true },
    { "ub", true, false, true },
    { "iu", false, true, true },
    { "ui", false, true, true },
    { "biu", true, true, true },
    { "bui", true, true, true },
    { "ibu", true, true, true },
    { "iub", true, true, true },
    { "uib", true, true, true },
    { "ubi", true, true, true },
};

INSTANTIATE_TEST_SUITE_P(Cases, StyleTags, testing::ValuesIn(StyleCases),
    [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.tag); });

TEST(BuildDocument, IgnoresNamesThatAreNotStyles)
{
    // Names that are not exact style tags make no run at all, and their text is dropped rather
    // than kept as plain words.
    const MarkupDocument document = Build("<body><p><bb>a</bb><bib>b</bib><bold>c</bold><B>d</B></p></body>");
    EXPECT_TRUE(std::get<TextBlock>(document.blocks[0]).runs.empty());
}

TEST(BuildDocument, JoinsRunsWithoutWhiteSpaceWithoutABlank)
{
    // With no white space between the two tags, neither side is flagged, so the words read as one.
    const MarkupDocument document = Build("<body><p><b>to</b><i>gether</i></p></body>");
    const auto& runs = std::get<TextBlock>(document.blocks[0]).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].trailingSpace);
    EXPECT_FALSE(runs[1].leadingSpace);
}

TEST(BuildDocument, StyleTagsDoNotNest)
{
    // Inside a style tag, a nested tag is kept as literal words in the same run instead of making
    // a run of its own.
    const MarkupDocument document = Build("<body><p><b>outer <i>inner</i></b></p></body>");
    const auto& runs = std::get<TextBlock>(document.blocks[0]).runs;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Words(runs[0]), "outer|<i>inner</i>");
}

TEST(BuildDocument, ListsHoldOneTextBlockPerChildElement)
{
    // Both li and item children become items, and the white space between them makes no item.
    // padLeft 30 replaces only the left field of the list's padding, 5, 0, 20.
    const MarkupDocument document
        = Build("<body><ol padLeft=\"30\">\n <li>one</li>\n <item padTop=\"4\"><b>two</b></item>"
                "</ol><ul><li>x</li></ul></body>");
    const auto& numbered = std::get<ListBlock>(document.blocks[0]);
    EXPECT_TRUE(numbered.numbered);
    EXPECT_EQ(numbered.padding, (MarkupPadding { 30, 5, 0, 20 }));
    ASSERT_EQ(numbered.items.size(), 2u);
    // An item with no attributes has zero padding and the first base font.
    EXPECT_EQ(numbered.items[0].padding, MarkupPadding {});
    EXPECT_EQ(numbered.items[0].font, Fonts.Font(0));
    EXPECT_EQ(Words(numbered.items[0].runs.at(0)), "one");
    EXPECT_EQ(numbered.items[1].padding, (MarkupPadding { 0, 4, 0, 0 }));
    EXPECT_TRUE(numbered.items[1].runs.at(0).font.bold);
    EXPECT_FALSE(std::get<ListBlock>(document.blocks[1]).numbered);
}

TEST(BuildDocument, CapsImageSizes)
{
    // A width above MaxImageSide is clamped to it, and a negative height becomes -1. 4096 and 0
    // are kept exactly.
    const MarkupDocument document = Build(
        "<body><img src=\"a\" width=\"99999999\" height=\"-7\"/><img width=\"4096\" height=\"0\"/></body>");
    const auto& huge = std::get<ImageBlock>(document.blocks[0]);
    EXPECT_EQ(huge.width, MaxImageSide);
    EXPECT_EQ(huge.height, -1);
    const auto& edge = std::get<ImageBlock>(document.blocks[1]);
    EXPECT_EQ(edge.width, 4096);
    EXPECT_EQ(edge.height, 0);
}

TEST(BuildDocument, SubstitutesPlaceholdersFirst)
{
    // Placeholders of the form <#name#> are replaced before parsing, so they also work inside
    // attribute values. An unknown name becomes empty, so Ada and the exclamation mark join as one
    // word.
    const MarkupVariables variables { { "user", "Ada" }, { "colour", "white" } };
    const MarkupDocument document
        = Build("<body background=\"<#colour#>\"><p>Hi <#user#><#nobody#>!</p></body>", variables);
    EXPECT_EQ(document.background, (MarkupColour { 255, 255, 255 }));
    EXPECT_EQ(Words(std::get<TextBlock>(document.blocks[0]).runs.at(0)), "Hi|Ada!");
}

TEST(BuildDocument, PageWithoutABodyIsOneTextBlockSizedByLength)
{
    // A page without a body becomes one text block. At up to ShortPlainPage characters it takes
    // the Font(2) heading style with padding 0, 10, 0, 10.
    const std::string shortPage(100, 'a');
    const MarkupDocument shortDocument = Build(shortPage);
    ASSERT_EQ(TypeNames(shortDocument), "Text");
    const auto& heading = std::get<TextBlock>(shortDocument.blocks[0]);
    EXPECT_EQ(heading.font, Fonts.Font(2));
    EXPECT_EQ(heading.padding, (MarkupPadding { 0, 10, 0, 10 }));
    EXPECT_EQ(Words(heading.runs.at(0)), shortPage);

    const MarkupDocument edge = Build(std::string(ShortPlainPage, 'a'));
    EXPECT_EQ(std::get<TextBlock>(edge.blocks[0]).font, Fonts.Font(2));

    // A longer page takes Font(0) and paragraph padding, and its text goes through inline parsing.
    // <html> stays a literal word, <b> makes a bold run, and the blank after </b> gives the third
    // run a leading space.
    const MarkupDocument longDocument = Build("<html><b>Not</b> a body " + std::string(200, 'b'));
    const auto& text = std::get<TextBlock>(longDocument.blocks[0]);
    EXPECT_EQ(text.font, Fonts.Font(0));
    EXPECT_EQ(text.padding, (MarkupPadding { 0, 0, 0, 5 }));
    ASSERT_EQ(text.runs.size(), 3u);
    EXPECT_EQ(Words(text.runs[0]), "<html>");
    EXPECT_TRUE(text.runs[1].font.bold);
    EXPECT_TRUE(text.runs[2].leadingSpace);
}

TEST(BuildDocument, HostFontsAreUsed)
{
    // heights[0] is the p font and heights[1] is the h1 font, which is bold as well.
    MarkupFonts fonts;
    fonts.heights[0] = -11;
    fonts.heights[1] = -30;
    const MarkupDocument document = BuildDocument("<body><p>a</p><h1>b</h1></body>", fonts, {}, Measurer);
    EXPECT_EQ(std::get<TextBlock>(document.blocks[0]).font, (MarkupFont { -11 }));
    EXPECT_EQ(std::get<TextBlock>(document.blocks[1]).font, (MarkupFont { -30, true }));
}

TEST(SetInlineText, ReadsRunsAndLineBreaksFromText)
{
    TextBlock block;
    block.font = MarkupFont { -16 };
    // The three empty runs put here must be gone afterwards: the call sets the run list rather
    // than appending to it.
    block.runs.resize(3); // replaced, not added to
    SetInlineText(block,
        "Hello <b>bold one</b> and <a href=\"u.txt\" glow=\"green\">a link</a><br />next<br height=\"30\" "
        "x=\"1\">"
        "end <x>odd</x>",
        Measurer);
    ASSERT_EQ(block.runs.size(), 8u);
    EXPECT_EQ(Words(block.runs[0]), "Hello");
    EXPECT_TRUE(block.runs[0].trailingSpace);
    EXPECT_TRUE(block.runs[1].font.bold);
    EXPECT_EQ(block.runs[1].font.height, -16);
    EXPECT_EQ(Words(block.runs[1]), "bold|one");
    EXPECT_EQ(Words(block.runs[2]), "and");
    EXPECT_TRUE(block.runs[2].leadingSpace);
    EXPECT_EQ(block.runs[3].kind, RunKind::Link);
    EXPECT_EQ(block.runs[3].target, "u.txt");
    EXPECT_EQ(block.runs[3].glow, (MarkupColour { 0, 255, 0 }));
    EXPECT_EQ(block.runs[4].kind, RunKind::Break);
    EXPECT_EQ(block.runs[4].breakHeight, 19) << "a blank's height in the block's font";
    EXPECT_EQ(Words(block.runs[5]), "next");
    EXPECT_EQ(block.runs[6].kind, RunKind::Break);
    EXPECT_EQ(block.runs[6].breakHeight, 30);
    EXPECT_EQ(Words(block.runs[7]), "end|<x>odd</x>");
}

struct InlineCase {
    const char* name;
    const char* text;
    // For example, a/^12 means one run holding "a" followed by a break 12 high.
    std::string words; // runs separated by "/", a break as "^height"
};

class SetInlineTextCases : public testing::TestWithParam<InlineCase> { };

TEST_P(SetInlineTextCases, ReadsTheRuns)
{
    TextBlock block;
    block.font = MarkupFont { -10 };
    // The block font is -10, so any break here without a height would be 13 high.
    SetInlineText(block, GetParam().text, Measurer);
    std::string words;
    for (const MarkupRun& run : block.runs) {
        if (!words.empty())
            words += '/';
        words += run.kind == RunKind::Break ? "^" + std::to_string(run.breakHeight) : Words(run);
    }
    EXPECT_EQ(words, GetParam().words);
}

// A lone less-than sign is a word of its own. A break without its closing quote or closing bracket
// still takes its height, a non-numeric height gives 0, and only the spaced <br form breaks, so
// <br> and <br/> stay inside the word.
const InlineCase InlineCases[] = {
    { "Empty", "", "" },
    { "OnlyWhiteSpace", " \r\n\t", "" },
    { "UnclosedStyleRunsToTheEnd", "a <i>rest of it", "a/rest|of|it" },
    { "LoneLessThan", "1 < 2 <", "1|<|2|<" },
    { "BreakWithoutItsQuote", "a<br height=\"12", "a/^12" },
    { "BreakWithoutItsEnd", "a<br height=\"12\" b", "a/^12" },
    { "BreakHeightNotANumber", "<br height=\"x\">b", "^0/b" },
    { "OtherBreakSpellingsAreText", "a<br>b<br/>c", "a<br>b<br/>c" },
    { "FontTag", "<font height=\"-30\">big</font>", "big" },
    { "EndTagWithoutStart", "</b>x", "</b>x" },
};

INSTANTIATE_TEST_SUITE_P(Cases, SetInlineTextCases, testing::ValuesIn(InlineCases),
    [](const testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

// Broken pages still make blocks, without a crash; the parser's caps hold here as well.
TEST(BuildDocument, BuildsSomethingFromBrokenPages)
{
    // A million less-than signs, a run of NUL bytes with invalid UTF-8, a page with no body, and a
    // link whose href quote never closes.
    const std::string pages[] = {
        "<body>" + std::string(1'000'000, '<'),
        "<body><p>" + std::string(100'000, '\0') + "\xff\xfe",
        std::string(1'000'000, '<'),
        "<body><p><a href=\"" + std::string(100'000, '>'),
    };
    for (const std::string& page : pages) {
        const MarkupDocument document = Build(page);
        EXPECT_FALSE(document.blocks.empty());
    }
    std::string manyRuns = "<body><p> ";
    // Ten thousand bold words, each followed by a blank, give exactly ten thousand runs, so no run
    // cap is reached at this size.
    for (int i = 0; i < 10000; ++i)
        manyRuns += "<b>x</b> ";
    const MarkupDocument runs = Build(manyRuns);
    EXPECT_EQ(std::get<TextBlock>(runs.blocks.at(0)).runs.size(), 10000u);
}

} // namespace
} // namespace tickvane
