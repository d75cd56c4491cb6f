/*
 * Checks ParseColour and SubstitutePlaceholders with two tables of parameterised gtest cases, each
 * named after its row. ParseColour reads "#RRGGBB" hex or one of a fixed set of colour names,
 * matched in any letter case, and returns the caller's fallback for anything else.
 * SubstitutePlaceholders replaces each "<#name#>" with its value from a case-sensitive variable
 * map and drops names it does not know.
 */
#include "core/lessons/markup_values.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// The components differ from black and from every named colour below, so a row that expects
// Fallback cannot pass by accident.
constexpr MarkupColour Fallback { 1, 2, 3 };

struct ColourCase {
    const char* name;
    const char* value;
    MarkupColour colour;
};

class ParseColourCases : public testing::TestWithParam<ColourCase> { };

TEST_P(ParseColourCases, ReadsTheValue)
{
    EXPECT_EQ(ParseColour(GetParam().value, Fallback), GetParam().colour);
}

// Hex needs exactly six digits after '#': "#0F0" and "#00FF000" fall back. Mixed case still reads,
// e.g. a0 = 160, Bc = 188, 0f = 15. A trailing blank is not trimmed, so "red " falls back.
const ColourCase ColourCases[] = {
    { "Empty", "", Fallback },
    { "HexGreen", "#00FF00", { 0, 255, 0 } },
    { "HexMixedCase", "#a0Bc0f", { 160, 188, 15 } },
    { "HexTooShort", "#0F0", Fallback },
    { "HexTooLong", "#00FF000", Fallback },
    { "HexNotDigits", "#00GG00", Fallback },
    { "Black", "black", { 0, 0, 0 } },
    { "Red", "RED", { 255, 0, 0 } },
    { "White", "White", { 255, 255, 255 } },
    { "Blue", "blue", { 0, 0, 255 } },
    { "LightBlue", "ltBlue", { 128, 128, 255 } },
    { "Grey", "grey", { 128, 128, 128 } },
    { "Gray", "GRAY", { 128, 128, 128 } },
    { "LightGrey", "ltgrey", { 196, 196, 196 } },
    { "LightGray", "ltgray", { 196, 196, 196 } },
    { "Yellow", "yellow", { 255, 255, 0 } },
    { "Green", "green", { 0, 255, 0 } },
    { "LightGreen", "ltgreen", { 128, 255, 128 } },
    { "Cyan", "cyan", { 0, 255, 255 } },
    { "UnknownName", "purple", Fallback },
    { "NameWithBlank", "red ", Fallback },
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseColourCases, testing::ValuesIn(ColourCases),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

struct PlaceholderCase {
    const char* name;
    const char* text;
    const char* result;
};

class SubstitutePlaceholdersCases : public testing::TestWithParam<PlaceholderCase> { };

TEST_P(SubstitutePlaceholdersCases, ReplacesTheNames)
{
    // "name" and "Name" differ only in case, so "ExactCase" shows the lookup is exact. The
    // "markup" value holds "#>" so that "ValueIsNotSubstitutedAgain" shows values are not scanned
    // again.
    const MarkupVariables variables { { "name", "Ada" }, { "Name", "other" }, { "empty", "" },
        { "markup", "<b>#></b>" } };
    EXPECT_EQ(SubstitutePlaceholders(GetParam().text, variables), GetParam().result);
}

// An opener with no closer drops everything after it, while a lone "#>" stays as text. Unknown
// names and empty values both leave nothing behind.
const PlaceholderCase PlaceholderCases[] = {
    { "NoPlaceholders", "<p>plain</p>", "<p>plain</p>" },
    { "Known", "Hello <#name#>!", "Hello Ada!" },
    { "ExactCase", "<#Name#>/<#NAME#>", "other/" },
    { "UnknownRemoved", "a<#missing#>b", "ab" },
    { "EmptyValue", "a<#empty#>b", "ab" },
    { "SeveralAndAdjacent", "<#name#><#name#> <#Name#>", "AdaAda other" },
    { "ValueIsNotSubstitutedAgain", "<#markup#>", "<b>#></b>" },
    { "UnclosedDropsTheRest", "keep<#name and the rest", "keep" },
    { "UnclosedAfterAGoodOne", "<#name#> then <#name", "Ada then " },
    { "CloserWithoutOpener", "a#>b", "a#>b" },
    { "EmptyName", "a<##>b", "ab" },
};

INSTANTIATE_TEST_SUITE_P(Cases, SubstitutePlaceholdersCases, testing::ValuesIn(PlaceholderCases),
    [](const testing::TestParamInfo<PlaceholderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
