/*
 * Builds a MarkupDocument from a lesson page. Placeholders are substituted, the page is parsed,
 * and a "body" root becomes one block per child through ReadBlock; any other page becomes a single
 * text block that SetInlineText splits into runs. Text blocks turn their inline children into
 * MarkupRuns through InlineRun and AddPlainText. SetWords splits each run into words and records
 * its edge spaces, so neighbouring runs keep their gap. Fonts come from MarkupFonts by heading
 * level, and only SetInlineText uses the TextMeasurer, to size a plain line break.
 */
#include "core/lessons/markup_document.h"

#include "core/util/text.h"

#include <algorithm>
#include <charconv>

namespace tickvane {

std::string_view BlockTypeName(const MarkupBlock& block)
{
    // The names must stay in the order of MarkupBlock's alternatives, because the variant's index
    // picks the name.
    static constexpr std::array<std::string_view, 5> Names { "Text", "List", "Image", "Br", "Null" };
    return Names[block.index()];
}

MarkupFont MarkupFonts::Font(int level) const
{
    // Levels outside the table use its nearest end, and every level above 0 is bold; with seven
    // heights, a level of 9 uses the last height.
    const int index = std::clamp(level, 0, static_cast<int>(heights.size()) - 1);
    return MarkupFont { .height = heights[index], .bold = index > 0 };
}

namespace {

constexpr unsigned Bold = 1;
constexpr unsigned Italic = 2;
constexpr unsigned Underline = 4;

// The style tags; combined names set several styles in any order of their letters.
std::optional<unsigned> StyleOfTag(std::string_view tag)
{
    // Example: "bi" and "ib" both give Bold|Italic (3), while "bb", "bx" and "biuu" are refused.
    if (tag.empty() || tag.size() > 3)
        return std::nullopt;
    // A style set of 0 stands for strike-out; InlineRun checks for it.
    if (tag == "s")
        return 0u;
    unsigned styles = 0;
    for (char c : tag) {
        const unsigned style = c == 'b' ? Bold : c == 'i' ? Italic : c == 'u' ? Underline : 0;
        if (style == 0 || (styles & style) != 0)
            return std::nullopt;
        styles |= style;
    }
    return styles;
}

bool IsInlineTag(std::string_view tag)
{
    // Only these tags become runs; SetInlineText leaves any other "<" in the text.
    return tag == "a" || tag == "font" || StyleOfTag(tag).has_value();
}

void SetWords(MarkupRun& run, std::string_view text)
{
    // The edge flags keep a gap to the neighbouring runs even though words are stored without
    // spaces: " a b " gives the words "a" and "b" with both flags set.
    run.leadingSpace = !text.empty() && IsMarkupSpace(text.front());
    run.trailingSpace = !text.empty() && IsMarkupSpace(text.back());
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsMarkupSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsMarkupSpace(text[i]))
            ++i;
        if (i > start)
            run.words.emplace_back(text.substr(start, i - start));
    }
}

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsMarkupSpace);
}

void AddPlainText(std::vector<MarkupRun>& runs, std::string_view text, const MarkupFont& font)
{
    if (text.empty())
        return;
    if (IsBlank(text)) {
        // White space alone makes no run, but its neighbours must not run together.
        if (!runs.empty())
            runs.back().trailingSpace = true;
        return;
    }
    MarkupRun& run = runs.emplace_back();
    run.font = font;
    run.colour = MarkupBlack;
    SetWords(run, text);
}

// The run made by an inline element (a link, a style or a font tag) of a block in `font`;
// nothing for any other tag.
std::optional<MarkupRun> InlineRun(const MarkupElement& element, const MarkupFont& font)
{
    MarkupRun run;
    run.font = font;
    run.colour = MarkupBlack;
    // A link is underlined, blue, glows red unless its attributes say otherwise, and keeps its
    // href as its target.
    if (element.tag == "a") {
        run.kind = RunKind::Link;
        run.font.underline = true;
        run.colour = ParseColour(element.Attribute("color"), MarkupBlue);
        run.glow = ParseColour(element.Attribute("glow"), MarkupRed);
        run.target = element.Attribute("href");
        run.effect = element.NumberAttribute("effect", 0);
    } else if (element.tag == "font") {
        // Only attributes that are present change the font, so a font tag inside a bold heading
        // stays bold unless it sets bold="0"; the colour, though, falls back to black.
        if (element.HasAttribute("height"))
            run.font.height = element.NumberAttribute("height", 0);
        run.colour = ParseColour(element.Attribute("color"), MarkupBlack);
        const auto flag = [&](std::string_view name, bool& on) {
            if (element.HasAttribute(name))
                on = element.NumberAttribute(name, 0) != 0;
        };
        flag("bold", run.font.bold);
        flag("underline", run.font.underline);
        flag("italic", run.font.italic);
        flag("strikeOut", run.font.strikeOut);
    } else if (const std::optional<unsigned> styles = StyleOfTag(element.tag)) {
        if (*styles == 0)
            run.font.strikeOut = true;
        // Style tags only add to the block font's styles and never turn one off.
        run.font.bold = run.font.bold || (*styles & Bold) != 0;
        run.font.italic = run.font.italic || (*styles & Italic) != 0;
        run.font.underline = run.font.underline || (*styles & Underline) != 0;
    } else {
        return std::nullopt;
    }
    SetWords(run, element.text);
    return run;
}

// Each side falls back to the caller's default padding for its tag.
MarkupPadding ReadPadding(const MarkupElement& element, MarkupPadding defaults)
{
    return { element.NumberAttribute("padLeft", defaults.left),
        element.NumberAttribute("padTop", defaults.top), element.NumberAttribute("padRight", defaults.right),
        element.NumberAttribute("padBottom", defaults.bottom) };
}

int ReadInteger(std::string_view text)
{
    while (!text.empty() && IsMarkupSpace(text.front()))
        text.remove_prefix(1);
    int value = 0;
    // from_chars stops at the first non-digit and leaves value at 0 when no digit comes first: "
    // 12px" gives 12, "x" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsMarkupSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsMarkupSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// "first colour,second colour,radius"; any other number of parts means no background.
std::optional<RoundedBackground> ReadBackground(std::string_view value)
{
    const std::vector<std::string_view> parts = SplitFields(value, ',');
    // Three comma-separated parts give two colours and a radius; two or four parts give no
    // background.
    if (value.empty() || parts.size() != 3)
        return std::nullopt;
    return RoundedBackground { ParseColour(TrimBlanks(parts[0]), MarkupBlack),
        ParseColour(TrimBlanks(parts[1]), MarkupBlack), ReadInteger(parts[2]) };
}

TextBlock ReadTextBlock(const MarkupElement& element, const MarkupFont& font, MarkupPadding padding, bool fit)
{
    TextBlock block;
    block.padding = ReadPadding(element, padding);
    // A block is visible unless it sets visible="0".
    block.visible = element.NumberAttribute("visible", 1) != 0;
    block.minHeight = element.NumberAttribute("minHeight", -1);
    block.maxWidth = element.NumberAttribute("maxWidth", -1);
    block.xFloat = element.NumberAttribute("xFloat", -1);
    block.yFloat = element.NumberAttribute("yFloat", -1);
    block.id = element.Attribute("id");
    block.onMouseOver = element.Attribute("onMouseOver");
    block.onMouseOut = element.Attribute("onMouseOut");
    block.background = ReadBackground(element.Attribute("roundRect"));
    block.hoverBackground = ReadBackground(element.Attribute("roundRectOver"));
    block.fit = fit;
    block.font = font;
    // An element with children has no text of its own: text before a first tag keeps the tag
    // as text.
    AddPlainText(block.runs, element.text, font);
    // Untagged children are the plain text between tags; a tag that is not inline adds nothing to
    // the block.
    for (const MarkupElement& child : element.children) {
        if (child.tag.empty()) {
            AddPlainText(block.runs, child.text, font);
        } else if (std::optional<MarkupRun> run = InlineRun(child, font)) {
            block.runs.push_back(std::move(*run));
        }
    }
    return block;
}

int ImageSide(int value)
{
    // Any negative side becomes -1, and a larger one is capped at MaxImageSide.
    return value < 0 ? -1 : std::min(value, MaxImageSide);
}

struct TextTag {
    std::string_view tag;
    int level;
    MarkupPadding padding;
    bool fit;
};

// Each text tag fixes its font level, its default padding (left, top, right, bottom) and its fit
// flag; only h4 to h6 set fit.
constexpr std::array<TextTag, 7> TextTags { {
    { "p", 0, { 0, 0, 0, 5 }, false },
    { "h1", 1, { 4, 13, 0, 10 }, false },
    { "h2", 2, { 0, 10, 0, 10 }, false },
    { "h3", 3, { 0, 10, 0, 5 }, false },
    { "h4", 4, { 0, 10, 0, 5 }, true },
    { "h5", 5, { 0, 10, 0, 5 }, true },
    { "h6", 6, { 0, 10, 0, 5 }, true },
} };

MarkupBlock ReadBlock(const MarkupElement& element, const MarkupFonts& fonts)
{
    for (const TextTag& text : TextTags) {
        if (element.tag == text.tag)
            return ReadTextBlock(element, fonts.Font(text.level), text.padding, text.fit);
    }
    if (element.tag == "img") {
        return ImageBlock { element.Attribute("src"), ImageSide(element.NumberAttribute("width", -1)),
            ImageSide(element.NumberAttribute("height", -1)) };
    }
    if (element.tag == "ul" || element.tag == "ol") {
        ListBlock list;
        list.numbered = element.tag == "ol";
        // Lists are indented by default (20 left, 5 top, 20 bottom), while their items take the
        // body font and no padding.
        list.padding = ReadPadding(element, { 20, 5, 0, 20 });
        for (const MarkupElement& item : element.children) {
            // Text between items has an empty tag and is skipped; every tagged child becomes an
            // item, whatever its name.
            if (!item.tag.empty())
                list.items.push_back(ReadTextBlock(item, fonts.Font(0), {}, false));
        }
        return list;
    }
    if (element.tag == "br")
        return BreakBlock {};
    // Unknown tags still add a block, so the blocks line up one to one with the body's children.
    return NullBlock {};
}

} // namespace

MarkupDocument BuildDocument(std::string_view page, const MarkupFonts& fonts,
    const MarkupVariables& variables, const TextMeasurer& measurer)
{
    MarkupDocument document;
    document.background = PageGrey;
    std::string substituted;
    // Substitution runs only when both markers occur; the substituted copy lives to the end of the
    // function, so `page` stays valid for the parse and for SetInlineText.
    if (page.find("<#") != std::string_view::npos && page.find("#>") != std::string_view::npos) {
        substituted = SubstitutePlaceholders(page, variables);
        page = substituted;
    }
    const MarkupElement root = ParseMarkup(page);
    // Only a "body" root is read as a markup page; anything else is laid out as inline text.
    if (root.tag == "body") {
        document.background = ParseColour(root.Attribute("background"), BodyBackground);
        document.blocks.reserve(root.children.size());
        for (const MarkupElement& child : root.children)
            document.blocks.push_back(ReadBlock(child, fonts));
        return document;
    }
    TextBlock block;
    // Short plain pages are shown larger, at level 2 with extra space above and below.
    const bool isShort = page.size() <= ShortPlainPage;
    block.font = fonts.Font(isShort ? 2 : 0);
    block.padding = isShort ? MarkupPadding { 0, 10, 0, 10 } : MarkupPadding { 0, 0, 0, 5 };
    SetInlineText(block, page, measurer);
    document.blocks.push_back(std::move(block));
    return document;
}

void SetInlineText(TextBlock& block, std::string_view text, const TextMeasurer& measurer)
{
    block.runs.clear();
    size_t plainStart = 0;
    size_t pos = 0;
    // Plain text runs from plainStart up to the tag that ends it; each tag handler then moves
    // plainStart past itself.
    const auto flushPlain = [&](size_t end) {
        AddPlainText(block.runs, text.substr(plainStart, end - plainStart), block.font);
    };
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<br />")) {
            flushPlain(pos);
            MarkupRun& run = block.runs.emplace_back();
            run.kind = RunKind::Break;
            run.font = block.font;
            // A plain break is as tall as a space in the block's font.
            run.breakHeight = measurer.Measure(block.font, " ").height;
            pos += 6;
            plainStart = pos;
            continue;
        }
        if (rest.starts_with("<br height=\"")) {
            flushPlain(pos);
            // 12 is the length of "<br height=\"", so number points at the first digit.
            const size_t number = pos + 12;
            const size_t quote = text.find('"', number);
            MarkupRun& run = block.runs.emplace_back();
            run.kind = RunKind::Break;
            run.font = block.font;
            run.breakHeight = ReadInteger(text.substr(number, std::min(quote, text.size()) - number));
            // Without a closing quote or ">", the break takes in the rest of the text.
            const size_t close = quote == std::string_view::npos ? quote : text.find('>', quote);
            pos = close == std::string_view::npos ? text.size() : close + 1;
            plainStart = pos;
            continue;
        }
        // No inline tag name is longer than four letters; looking further would make a text of
        // many "<" quadratic.
        const size_t nameLimit = std::min(text.size(), pos + 6);
        // Example: "<b>x" ends the name at ">" and gives "b"; "<3 apples" gives "3", which is no
        // tag, so that "<" stays in the plain text.
        size_t nameEnd = pos + 1;
        while (nameEnd < nameLimit && !IsMarkupSpace(text[nameEnd]) && text[nameEnd] != '>')
            ++nameEnd;
        const std::string_view name = text.substr(pos + 1, nameEnd - pos - 1);
        if (!IsInlineTag(name)) {
            ++pos;
            continue;
        }
        flushPlain(pos);
        // The element ends at the first end tag of the same name after its name; without one it
        // runs to the end of the text.
        const std::string endTag = "</" + std::string(name) + ">";
        const size_t end = text.find(endTag, nameEnd);
        const size_t after = end == std::string_view::npos ? text.size() : end + endTag.size();
        // The tag's slice is parsed on its own, and a run is added only when it comes out as an
        // inline element.
        if (std::optional<MarkupRun> run = InlineRun(ParseMarkup(text.substr(pos, after - pos)), block.font))
            block.runs.push_back(std::move(*run));
        pos = after;
        plainStart = pos;
    }
    // Whatever follows the last tag becomes the final plain run.
    flushPlain(text.size());
}

} // namespace tickvane
