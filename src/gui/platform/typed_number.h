#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tickvane {

// A whole number as a person types it: read with the user's conventions ("1,000" where the comma
// groups thousands), else in the plain form ("1000", "-5"); blanks around it are ignored. Nullopt
// for empty text, a fraction, or anything else.
std::optional<int64_t> ReadTypedWholeNumber(const QString& text);

} // namespace tickvane
