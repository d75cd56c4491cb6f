/*
 * Converts text to and from the form encoding used in query strings, byte by byte. Both directions
 * cap the output at MaxFormTextLength characters.
 */
#include "core/net/form_encoding.h"

#include "core/util/text.h"

namespace tickvane {

namespace {

bool IsPlain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '-'
        || c == '_' || c == '.';
}

} // namespace

std::string FormEncode(std::string_view text)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The limit is checked before each input byte, so an escape begun just below it can take
        // the output up to two characters past it.
        if (out.size() >= MaxFormTextLength)
            break;
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high nibble comes first, so the byte 0x2F gives "%2f".
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0f];
        }
    }
    return out;
}

std::string FormDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size() && out.size() < MaxFormTextLength; ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (static_cast<unsigned char>(c) == 0xCC) {
            out += '@';
        } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0
            && HexDigitValue(text[i + 2]) >= 0) {
            // Example: "%41" gives 4*16+1 = 65, the byte 'A', and then both digits are skipped.
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tickvane
