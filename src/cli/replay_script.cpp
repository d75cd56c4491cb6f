/*
 * Splits the text of --do into ReplayActions. The text is cut into words at spaces, tabs and line
 * breaks. Each word is matched against the plain action names, then against the two priced forms,
 * openpoint:SIDE:PRICE and closepoints:P1:P2. The first unreadable word, or any word after finish,
 * stops the parse and leaves an error text with the actions read so far.
 */
#include "cli/replay_script.h"

#include "core/util/text.h"

#include <cmath>

namespace tickvane::cli {
namespace {

using Kind = ReplayAction::Kind;

struct Word {
    const char* name;
    Kind kind;
};

constexpr Word PlainWords[] = {
    { "next", Kind::Next },
    { "buy", Kind::Buy },
    { "sell", Kind::Sell },
    { "short", Kind::Short },
    { "cover", Kind::Cover },
    { "trade", Kind::Trade },
    { "back", Kind::Back },
    { "skipday", Kind::SkipDay },
    { "skipend", Kind::SkipEnd },
    { "startover", Kind::StartOver },
    { "finish", Kind::Finish },
};

// A price: a plain decimal number, 0 or more, nothing after it.
std::optional<float> ReadPrice(std::string_view text)
{
    // Only digits and dots pass, so "-1" and "1e3" are rejected while "0" and "12.5" are read.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    const auto value = ParseDecimal(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<ReplayAction> ReadAction(std::string_view word)
{
    // Names must match exactly in lower case; "Next" is an unknown action.
    for (const Word& plain : PlainWords) {
        if (word == plain.name)
            return ReplayAction { plain.kind, std::string(word), 0, 0 };
    }
    const std::vector<std::string_view> parts = SplitFields(word, ':');
    // For example "openpoint:buy:101.5" gives OpenPointBuy with price1 101.5; a side other than
    // buy or short is unknown.
    if (parts.size() == 3 && parts[0] == "openpoint" && (parts[1] == "buy" || parts[1] == "short")) {
        const auto price = ReadPrice(parts[2]);
        if (!price)
            return std::nullopt;
        return ReplayAction { parts[1] == "buy" ? Kind::OpenPointBuy : Kind::OpenPointShort,
            std::string(word), *price, 0 };
    }
    if (parts.size() == 3 && parts[0] == "closepoints") {
        const auto first = ReadPrice(parts[1]);
        const auto second = ReadPrice(parts[2]);
        if (!first || !second)
            return std::nullopt;
        // The two prices keep their written order; nothing here requires P1 below P2.
        return ReplayAction { Kind::ClosePoints, std::string(word), *first, *second };
    }
    return std::nullopt;
}

} // namespace

ReplayScript ParseReplayScript(std::string_view text)
{
    ReplayScript script;
    std::string spaced(text);
    for (char& c : spaced) {
        // Tabs and line breaks become spaces, so a script may span several lines.
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    for (std::string_view word : SplitFields(spaced, ' ')) {
        // Runs of spaces give empty fields, which are skipped.
        if (word.empty())
            continue;
        // The check comes before the word is read, so even "finish xyz" reports the finish rule
        // and not the unknown word.
        if (!script.actions.empty() && script.actions.back().kind == Kind::Finish) {
            script.error = "no action may follow finish";
            return script;
        }
        const auto action = ReadAction(word);
        if (!action) {
            script.error = "unknown action " + std::string(word);
            return script;
        }
        script.actions.push_back(*action);
    }
    // A text that is empty or only spaces is not a script.
    if (script.actions.empty())
        script.error = "--do needs at least one action";
    return script;
}

} // namespace tickvane::cli
