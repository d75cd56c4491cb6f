#pragma once

#include <string>
#include <string_view>

namespace tickvane {

// Both stop once the output reaches this many characters.
constexpr size_t MaxFormTextLength = 32'000;

// Encodes a text for a query string: letters, digits and "@-_." stay, a blank becomes "+",
// every other byte becomes "%xx" with lower-case hexadecimal digits.
std::string FormEncode(std::string_view text);

// The reverse: "+" is a blank, "%xx" (either case) is that byte, the byte 0xCC is "@", every
// other byte (a "%" without two hexadecimal digits included) is copied.
std::string FormDecode(std::string_view text);

} // namespace tickvane
