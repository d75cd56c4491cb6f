/*
 * Reads a lesson page into a tree of MarkupElement nodes in one forward pass. Parser::Fill walks
 * the text with one shared position and sends characters into a ContentPiece that collapses white
 * space. On each start tag it reads the name and attributes with ReadStartTag, then recurses for
 * the child until that child's exact end tag or the end of the text. Store decides where each
 * finished piece goes, so Fill calls it before every child and on every return. Once an element
 * holds non-blank content, further tags inside it stay raw text, which keeps inline markup in the
 * element's text for later parsing.
 */
#include "core/lessons/markup_element.h"

#include "core/util/text.h"

#include <algorithm>
#include <charconv>

namespace tickvane {

bool IsMarkupSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string MarkupElement::Attribute(std::string_view name, std::string_view fallback) const
{
    for (const MarkupAttribute& attribute : attributes) {
        if (EqualsIgnoreCase(attribute.name, name))
            return attribute.value;
    }
    return std::string(fallback);
}

bool MarkupElement::HasAttribute(std::string_view name) const
{
    return std::any_of(attributes.begin(), attributes.end(),
        [&](const MarkupAttribute& attribute) { return EqualsIgnoreCase(attribute.name, name); });
}

// Leading white space and one '+' are skipped, and from_chars reads as many digits as it can. So
// "12px" gives 12 and " +7" gives 7, while an empty value, a value starting with a letter, or a
// number outside int gives 0.
int MarkupElement::NumberAttribute(std::string_view name, int fallback) const
{
    for (const MarkupAttribute& attribute : attributes) {
        if (!EqualsIgnoreCase(attribute.name, name))
            continue;
        std::string_view value = attribute.value;
        while (!value.empty() && IsMarkupSpace(value.front()))
            value.remove_prefix(1);
        if (!value.empty() && value.front() == '+')
            value.remove_prefix(1);
        int number = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), number).ec != std::errc())
            return 0;
        return number;
    }
    return fallback;
}

namespace {

// The pos check comes first because substr throws when pos is past the end; EndTagAt passes pos +
// 2 without checking.
bool StartsAt(std::string_view text, size_t pos, std::string_view what)
{
    return pos <= text.size() && text.substr(pos, what.size()) == what;
}

// One piece of content between two tags: white space collapsed to single blanks, cut at the
// content cap.
class ContentPiece {
public:
    // A blank, a newline and a tab in a row are stored as one blank; only a non-space character
    // clears onlyWhite.
    void Add(char c)
    {
        if (IsMarkupSpace(c)) {
            if (!lastBlank)
                Append(' ');
            lastBlank = true;
            return;
        }
        Append(c);
        lastBlank = false;
        onlyWhite = false;
    }

    // CDATA text is kept as written, with no collapsing, but still under the content cap.
    void AddLiteral(std::string_view literal)
    {
        for (char c : literal)
            Append(c);
        if (!literal.empty()) {
            lastBlank = false;
            onlyWhite = false;
        }
    }

    bool OnlyWhite() const { return onlyWhite; }

    // The collapsed text, leaving the piece empty for the next one.
    std::string Take()
    {
        // A moved-from string is left in an unspecified state, so it is cleared before the piece
        // is reused.
        std::string taken = std::move(text);
        text.clear();
        lastBlank = false;
        onlyWhite = true;
        return taken;
    }

private:
    // Characters past MaxMarkupContent are dropped while the flags still change, so a long piece
    // is cut rather than refused.
    void Append(char c)
    {
        if (text.size() < MaxMarkupContent)
            text.push_back(c);
    }

    std::string text;
    bool lastBlank = false;
    bool onlyWhite = true;
};

// Only blanks are stripped, since Add has already turned other white space into blanks.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Reads the name and attributes of a start tag (the text between "<" and ">"). True when the
// tag closes itself ("<br/>").
bool ReadStartTag(std::string_view tag, MarkupElement& element)
{
    // The trailing slash is removed before the name is read, so "br/" names the tag "br".
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing)
        tag.remove_suffix(1);
    size_t i = 0;
    while (i < tag.size() && !IsMarkupSpace(tag[i]))
        ++i;
    element.tag = std::string(tag.substr(0, std::min(i, MaxMarkupTagName)));

    while (i < tag.size()) {
        while (i < tag.size() && IsMarkupSpace(tag[i]))
            ++i;
        if (i == tag.size())
            break;
        MarkupAttribute attribute;
        while (i < tag.size() && tag[i] != '=' && !IsMarkupSpace(tag[i]))
            attribute.name.push_back(tag[i++]);
        // Any mix of '=' and white space separates a name from its value.
        while (i < tag.size() && (tag[i] == '=' || IsMarkupSpace(tag[i])))
            ++i;
        // An unquoted value or a bare name stops attribute reading for the rest of the tag, and
        // that attribute is not stored.
        if (i == tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        const char quote = tag[i++];
        char previous = quote;
        // A value without its closing quote runs to the end of the tag; CR and LF inside a value
        // are dropped.
        while (i < tag.size()) {
            const char c = tag[i];
            if (c == quote) {
                if (previous != '/') {
                    ++i;
                    break;
                }
                // "/" before a quote keeps the quote as text and is not kept itself.
                attribute.value.back() = quote;
            } else if (StartsAt(tag, i, "&apos;")) {
                // previous becomes ';' so that a quote right after the entity still closes the
                // value.
                attribute.value.push_back('\'');
                i += 6;
                previous = ';';
                continue;
            } else if (c != '\r' && c != '\n') {
                attribute.value.push_back(c);
            }
            previous = c;
            ++i;
        }
        element.attributes.push_back(std::move(attribute));
    }
    return selfClosing;
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : text(text)
    {
    }

    // The root starts with an empty tag and takes the name of the first tag read; text before that
    // tag goes into the root's own text.
    MarkupElement Run()
    {
        MarkupElement root;
        Fill(root, 1);
        return root;
    }

private:
    void Fill(MarkupElement& current, int depth)
    {
        ContentPiece piece;
        while (pos < text.size()) {
            if (text[pos] != '<') {
                piece.Add(text[pos++]);
                continue;
            }
            // Processing instructions and comments are dropped; without their closing marker they
            // swallow the rest of the page.
            if (StartsAt(text, pos, "<?")) {
                SkipPast("?>", 2);
                continue;
            }
            if (StartsAt(text, pos, "<!--")) {
                SkipPast("-->", 4);
                continue;
            }
            // A section without "]]>" takes the rest of the page; npos is cut to the text size
            // before 3 is added, so the position cannot wrap.
            if (StartsAt(text, pos, "<![CDATA[")) {
                const size_t start = pos + 9;
                const size_t end = std::min(text.find("]]>", start), text.size());
                piece.AddLiteral(text.substr(start, end - start));
                pos = std::min(end + 3, text.size());
                continue;
            }
            const bool endTag = !current.tag.empty() && EndTagAt(current.tag);
            // Once the piece holds non-blank text, a '<' that does not open this element's own end
            // tag is kept as a character, so "a <b>x</b>" stays whole in the text.
            if (!current.tag.empty() && !piece.OnlyWhite() && !endTag) {
                piece.Add(text[pos++]);
                continue;
            }
            // The end tag must repeat the name exactly, case included; stepping over it and
            // returning hands control back to the parent's loop.
            if (endTag) {
                Store(current, piece);
                pos += current.tag.size() + 3;
                return;
            }
            const size_t tagStart = pos;
            const std::string_view tag = ReadTag();
            // The first tag names the root itself; a self-closing first tag ends the parse with no
            // children.
            if (current.tag.empty()) {
                Store(current, piece);
                // The root counts toward MaxMarkupElements like any child.
                ++elements;
                if (ReadStartTag(tag, current))
                    return;
                continue;
            }
            // Past the depth or element limit the whole tag, brackets included, goes back into the
            // content as text, with its white space collapsed.
            if (depth >= MaxMarkupDepth || elements >= MaxMarkupElements) {
                for (char c : text.substr(tagStart, pos - tagStart))
                    piece.Add(c);
                continue;
            }
            Store(current, piece);
            ++elements;
            // child stays valid during the recursion because only child's own children grow there,
            // not current.children.
            MarkupElement& child = current.children.emplace_back();
            if (!ReadStartTag(tag, child))
                Fill(child, depth + 1);
        }
        // Reaching the end of the text closes every element still open.
        Store(current, piece);
    }

    // Content before the first child belongs to the element; later pieces become text nodes
    // so that text and tags keep their order.
    static void Store(MarkupElement& element, ContentPiece& piece)
    {
        std::string content = piece.Take();
        if (content.empty())
            return;
        // Text before any child is trimmed and joined to earlier text with a blank. After a child,
        // even a piece of one blank becomes an untrimmed text node.
        if (element.children.empty()) {
            const std::string_view trimmed = Trim(content);
            if (trimmed.empty())
                return;
            if (!element.text.empty())
                element.text.push_back(' ');
            element.text.append(trimmed);
            return;
        }
        element.children.emplace_back().text = std::move(content);
    }

    bool EndTagAt(std::string_view name) const
    {
        return StartsAt(text, pos, "</") && StartsAt(text, pos + 2, name)
            && StartsAt(text, pos + 2 + name.size(), ">");
    }

    // The search starts after the opener, so "<!-->" does not end the comment it opens; without a
    // marker the position moves to the end.
    void SkipPast(std::string_view marker, size_t openerLength)
    {
        const size_t end = text.find(marker, pos + openerLength);
        pos = end == std::string_view::npos ? text.size() : end + marker.size();
    }

    // The text of the tag starting at pos, without "<" and ">"; ">" inside quotes does not end
    // it. A tag without its ">" runs to the end of the text.
    std::string_view ReadTag()
    {
        size_t i = pos + 1;
        char quote = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (quote != 0) {
                // A quote after '/' does not close, as in ReadStartTag, so both agree on where a
                // tag ends.
                if (c == quote && text[i - 1] != '/')
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        const std::string_view tag = text.substr(pos + 1, i - pos - 1);
        // pos moves past the '>', or to the end when there is none.
        pos = std::min(i + 1, text.size());
        return tag;
    }

    std::string_view text;
    size_t pos = 0;
    size_t elements = 0;
};

} // namespace

MarkupElement ParseMarkup(std::string_view text)
{
    return Parser(text).Run();
}

} // namespace tickvane
