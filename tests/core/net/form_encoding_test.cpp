/*
 * Checks FormEncode and FormDecode on pairs of texts that must map to each other in both
 * directions, then decoding edge cases and the output length cap. The round-trip cases show that
 * encoding turns a blank into '+' and writes other escaped bytes as '%' with two lower-case hex
 * digits. Letters, digits and the characters @ - _ . are left unchanged.
 */
#include "core/net/form_encoding.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

    struct EncodingCase {
        const char* name;
        std::string plain;
        std::string encoded;
    };

    class FormEncodingRoundTrip : public testing::TestWithParam<EncodingCase> { };

    TEST_P(FormEncodingRoundTrip, EncodesAndDecodesBack)
    {
        EXPECT_EQ(FormEncode(GetParam().plain), GetParam().encoded);
        EXPECT_EQ(FormDecode(GetParam().encoded), GetParam().plain);
    }

    INSTANTIATE_TEST_SUITE_P(Texts, FormEncodingRoundTrip,
        testing::Values(EncodingCase { "BlankAndAmpersand", "a b&c", "a+b%26c" },
            EncodingCase { "PlainCharactersStay", "user@host-name_1.x", "user@host-name_1.x" },
            EncodingCase { "PercentPlusEquals", "5%+=", "5%25%2b%3d" },
            EncodingCase { "LineBreak", "a\r\nb", "a%0d%0ab" },
            EncodingCase { "HighBytes", "caf\xc3\xa9", "caf%c3%a9" }, EncodingCase { "Empty", "", "" }),
        [](const auto& info) { return info.param.name; });

    TEST(FormDecode, ReadsUpperCaseDigitsAndTheAtByte)
    {
        // Decoding accepts upper-case hex digits as well as the lower-case ones the encoder
        // writes.
        EXPECT_EQ(FormDecode("%2F%2f"), "//");
        EXPECT_EQ(FormDecode("me\xcchost"), "me@host");
    }

    TEST(FormDecode, CopiesAPercentWithoutTwoHexDigits)
    {
        // A '%' without two hex digits after it is copied as it stands, together with what
        // follows, instead of making the decode fail.
        EXPECT_EQ(FormDecode("100%"), "100%");
        EXPECT_EQ(FormDecode("%4"), "%4");
        EXPECT_EQ(FormDecode("%zz1"), "%zz1");
    }

    TEST(FormEncoding, StopsAtTheOutputLimit)
    {
        const std::string blanks(40'000, ' ');
        // Each blank encodes to a single '+', so 40000 blanks would give 40000 characters; the
        // output stops at exactly MaxFormTextLength, and decoding 40000 '+' characters is capped
        // the same way.
        EXPECT_EQ(FormEncode(blanks).size(), MaxFormTextLength);
        // Three output characters per byte: the limit is reached within a character's encoding.
        const std::string amps(20'000, '&');
        const std::string encoded = FormEncode(amps);
        EXPECT_GE(encoded.size(), MaxFormTextLength);
        EXPECT_LT(encoded.size(), MaxFormTextLength + 3);
        EXPECT_EQ(FormDecode(std::string(40'000, '+')).size(), MaxFormTextLength);
    }

} // namespace
} // namespace tickvane
