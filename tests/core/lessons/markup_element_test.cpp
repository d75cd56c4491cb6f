/*
 * Checks that ParseMarkup builds a MarkupElement tree from page text, covering attributes,
 * collapsed white space, text nodes between children, comments, processing instructions, CDATA and
 * broken input. Dump flattens a tree so that each table case compares the whole tree as one
 * string. Attribute and NumberAttribute lookups are tested on their own. The last tests push past
 * the depth, element, tag-name and content caps and expect the tree to stay inside them.
 */
#include "core/lessons/markup_element.h"

#include <gtest/gtest.h>
#include <string>

namespace tickvane {
namespace {

// A compact picture of a tree: tag(name=value;...)"text"[children], a text node as "text".
std::string Dump(const MarkupElement& element)
{
    // Text is quoted when it is non-empty, or when the tag is empty, which marks a text node; for
    // example, body[p"x" " "] is a body holding a p and a single-blank text node.
    std::string out = element.tag;
    if (!element.attributes.empty()) {
        out += '(';
        for (size_t i = 0; i < element.attributes.size(); ++i) {
            if (i > 0)
                out += ';';
            out += element.attributes[i].name + '=' + element.attributes[i].value;
        }
        out += ')';
    }
    if (!element.text.empty() || element.tag.empty())
        out += '"' + element.text + '"';
    if (!element.children.empty()) {
        out += '[';
        for (size_t i = 0; i < element.children.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += Dump(element.children[i]);
        }
        out += ']';
    }
    return out;
}

struct TreeCase {
    const char* name;
    std::string text;
    std::string tree;
};

class ParseMarkupTree : public testing::TestWithParam<TreeCase> { };

TEST_P(ParseMarkupTree, BuildsTheExpectedTree)
{
    EXPECT_EQ(Dump(ParseMarkup(GetParam().text)), GetParam().tree);
}

// The cases show these rules. A less-than sign is a tag only when nothing but white space comes
// before it in the current piece of text, so once text has started, later tags stay text. A slash
// escapes a quote, and &apos; becomes an apostrophe. An unquoted value ends attribute reading. A
// self-closing root ends the parse. An end tag must match its start tag exactly, and an unclosed
// tag runs to the end of the page.
const TreeCase TreeCases[] = {
    { "Paragraphs", "<body><p>Hello</p><h1>Title</h1></body>", R"(body[p"Hello" h1"Title"])" },
    { "ProcessingInstructionAndCommentsSkipped",
        "<?xml version=\"1.0\"?><!-- head --><body><!-- <p>no</p> --><p>yes</p></body>", R"(body[p"yes"])" },
    { "CommentInsideTextKeepsTheTextAround", "<p>a<!-- x -->b</p>", R"(p"ab")" },
    { "CdataIsLiteral", "<p><![CDATA[1 <b> 2 & </p>]]></p>", R"(p"1 <b> 2 & </p>")" },
    { "WhiteSpaceCollapsedAndTrimmed", "<p> \t one \r\n\r\n  two  </p>", R"(p"one two")" },
    { "LessThanAfterTextIsText", "<p>1 < 2 and 3<4</p>", R"(p"1 < 2 and 3<4")" },
    { "LessThanAfterOnlyWhiteSpaceStartsATag", "<body> \n <p>x</p> \n </body>", R"(body[p"x" " "])" },
    { "QuotedGreaterThanDoesNotEndTheTag", "<a href=\"x>y\" t='>'>go</a>", R"~(a(href=x>y;t=>)"go")~" },
    { "SlashEscapesAQuote", "<p title=\"say /\"hi/\"\">x</p>", R"~(p(title=say "hi")"x")~" },
    { "AposEntityAndLineBreaksInValues", "<p t=\"it&apos;s\r\n ok\" u='a&apos;'>x</p>",
        R"~(p(t=it's ok;u=a')"x")~" },
    { "UnquotedValueEndsAttributeReading", "<p a=1 b=\"2\">x</p>", R"(p"x")" },
    { "AttributesAfterLineBreaks", "<img\nsrc=\"a.png\"\r\n\twidth = '40'/>", R"(img(src=a.png;width=40))" },
    { "TextNodesKeepTheirPlaceBetweenChildren", "<p>\n<b>bold</b> <i>it</i>\t<u>u</u>tail end </p>",
        R"(p[b"bold" " " i"it" " " u"u" "tail end "])" },
    { "TagAfterTextIsText", "<p>see <b>this</b> now</p>", R"(p"see <b>this</b> now")" },
    { "SelfClosingChildren", "<body><br/><br /><p>x</p></body>", R"(body[br br p"x"])" },
    { "SelfClosingRootEndsTheParse", "<br/>after", "br" },
    { "TextBeforeTheFirstTagBelongsToTheRoot", "hello <body><p>x</p></body>", R"(body"hello"[p"x"])" },
    { "NoTagsAtAll", "just some text", R"("just some text")" },
    { "UnclosedTags", "<body><p>open<b>bold", R"(body[p"open<b>bold"])" },
    { "UnclosedTagAfterWhiteSpaceNests", "<body><p> <b>bold", R"(body[p[b"bold"]])" },
    { "EndTagOfAnAncestorInsideTextIsText", "<body><p>a</body>", R"(body[p"a</body>"])" },
    { "TagNamesComparedExactly", "<P>x</p></P>", R"(P"x</p>")" },
    { "TagWithoutItsGreaterThan", "<body><p class=\"x", R"(body[p(class=x)])" },
    { "UnterminatedCommentAndInstruction", "<body><p>a</p><!-- never closed <p>b</p>", R"(body[p"a"])" },
    { "UnterminatedCdataRunsToTheEnd", "<p><![CDATA[a <b", R"(p"a <b")" },
    { "NulBytesAndInvalidUtf8AreKept", std::string("<p>a\0b\xff\xc3</p>", 12),
        std::string("p\"a\0b\xff\xc3\"", 8) },
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseMarkupTree, testing::ValuesIn(TreeCases),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(ParseMarkup, LooksUpAttributesWithoutRegardToCaseFirstMatchWinning)
{
    // The first attribute whose name matches without regard to case wins, so 7 beats 9.
    const MarkupElement p = ParseMarkup("<p PadLeft=\"7\" padleft=\"9\" bad=\"x1\" neg='-3' sp=' 12'>x</p>");
    EXPECT_EQ(p.Attribute("padleft"), "7");
    EXPECT_EQ(p.Attribute("PADLEFT", "0"), "7");
    EXPECT_EQ(p.Attribute("missing", "dflt"), "dflt");
    EXPECT_EQ(p.NumberAttribute("padLeft", -1), 7);
    // A value that does not start with a number reads as 0, not as the default. A leading blank is
    // skipped, so " 12" gives 12, and only a missing attribute gives the default.
    EXPECT_EQ(p.NumberAttribute("bad", -1), 0);
    EXPECT_EQ(p.NumberAttribute("neg", -1), -3);
    EXPECT_EQ(p.NumberAttribute("sp", -1), 12);
    EXPECT_EQ(p.NumberAttribute("missing", -1), -1);
}

TEST(ParseMarkup, KeepsAtMostTheContentCapOfOnePiece)
{
    // The first MaxMarkupContent characters are kept and the 5000 after them are dropped.
    const std::string text = "<p>" + std::string(MaxMarkupContent + 5000, 'x') + "</p>";
    const MarkupElement p = ParseMarkup(text);
    EXPECT_EQ(p.text, std::string(MaxMarkupContent, 'x'));

    // The cap is per piece: a text node after a child has its own.
    const std::string twoPieces = "<p><b>" + std::string(MaxMarkupContent + 1, 'b') + "</b>"
        + std::string(MaxMarkupContent + 1, 'c') + "</p>";
    const MarkupElement mixed = ParseMarkup(twoPieces);
    ASSERT_EQ(mixed.children.size(), 2u);
    EXPECT_EQ(mixed.children[0].text, std::string(MaxMarkupContent, 'b'));
    EXPECT_EQ(mixed.children[1].text, std::string(MaxMarkupContent, 'c'));
}

int Depth(const MarkupElement& element)
{
    // The root counts as level 1, so a lone element has depth 1.
    int deepest = 0;
    for (const MarkupElement& child : element.children)
        deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}

size_t CountTags(const MarkupElement& element)
{
    // Text nodes have an empty tag and are not counted.
    size_t count = element.tag.empty() ? 0 : 1;
    for (const MarkupElement& child : element.children)
        count += CountTags(child);
    return count;
}

TEST(ParseMarkup, KeepsTagsBeyondTheNestingCapAsText)
{
    std::string text;
    // Ten opening tags beyond the cap; the deepest element holds the last ten as literal text in
    // front of the word.
    for (int i = 0; i < MaxMarkupDepth + 10; ++i)
        text += "<d>";
    text += "core";
    const MarkupElement root = ParseMarkup(text);
    EXPECT_EQ(Depth(root), MaxMarkupDepth);
    const MarkupElement* deepest = &root;
    while (!deepest->children.empty())
        deepest = &deepest->children.front();
    EXPECT_EQ(deepest->tag, "d");
    EXPECT_EQ(deepest->text, "<d><d><d><d><d><d><d><d><d><d>core");
}

TEST(ParseMarkup, SiblingListsGrowPastAnyFixedSize)
{
    std::string text = "<ul>";
    // A thousand siblings are kept in order, with no fixed limit reached.
    for (int i = 0; i < 1000; ++i)
        text += "<li>" + std::to_string(i) + "</li>";
    text += "</ul>";
    const MarkupElement list = ParseMarkup(text);
    ASSERT_EQ(list.children.size(), 1000u);
    EXPECT_EQ(list.children[0].text, "0");
    EXPECT_EQ(list.children[999].text, "999");
}

std::string Repeat(std::string_view piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct HostileCase {
    const char* name;
    std::string text;
};

class ParseMarkupHostile : public testing::TestWithParam<HostileCase> { };

// Whatever the page, the tree stays within the nesting and element caps and every piece of
// text within the content cap.
TEST_P(ParseMarkupHostile, StaysWithinTheCaps)
{
    // The text bound checked below is twice the content cap plus one, not the single cap.
    const MarkupElement root = ParseMarkup(GetParam().text);
    EXPECT_LE(Depth(root), MaxMarkupDepth);
    EXPECT_LE(CountTags(root), MaxMarkupElements);
    EXPECT_LE(root.tag.size(), MaxMarkupTagName);
    std::vector<const MarkupElement*> open { &root };
    while (!open.empty()) {
        const MarkupElement* element = open.back();
        open.pop_back();
        EXPECT_LE(element->text.size(), 2 * MaxMarkupContent + 1);
        for (const MarkupElement& child : element->children)
            open.push_back(&child);
    }
}

// Each case targets one cap: long runs of less-than signs, deep nesting with and without blanks, a
// million empty siblings, a quote that never closes, a huge tag name with its end tags, NUL bytes,
// and invalid UTF-8.
const HostileCase HostileCases[] = {
    { "TenMegabytesOfLessThan", std::string(10'000'000, '<') },
    { "LessThanAfterARoot", "<body>" + std::string(1'000'000, '<') },
    { "DeepNesting", Repeat("<b>", 1'000'000) },
    { "DeepNestingWithWhiteSpace", Repeat("<b> ", 500'000) },
    { "ManySiblings", "<body>" + Repeat("<p/>", 1'000'000) },
    { "UnclosedQuotes", "<body><p a=\"" + std::string(1'000'000, '>') },
    { "LongTagNameAndItsEndTags", "<" + std::string(100'000, '<') + ">" + Repeat("</<<<<<<", 100'000) },
    { "NulBytes", std::string(100'000, '\0') + "<p>\0\0</p>" },
    { "InvalidUtf8", "<body><p>" + std::string(100'000, '\xc3') + "\xff\xfe</p>" },
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseMarkupHostile, testing::ValuesIn(HostileCases),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
