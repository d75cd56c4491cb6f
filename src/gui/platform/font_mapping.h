#pragma once

#include <QFont>

#include <string_view>

namespace tickvane {

enum class FontWeight { Normal, Bold };

// The one place where the faces the windows ask for become installed fonts. `height` follows the
// usual font-height convention of the drawing code: a negative value is the character height in
// pixels, a positive one the cell height (character plus internal leading), 0 the face's default.
// "Arial" and "Arial Bold" become Liberation Sans (same metrics); "Arial Black" becomes DejaVu Sans
// Bold, the heaviest face installed; "MS Sans Serif" was a bitmap face that only comes in a few
// sizes and falls back to its smallest for anything below it, so it maps to the Liberation Sans
// size of that bitmap size. Unknown faces are treated like "Arial". Sizes are pixel sizes, so a
// label is as tall on a 2x screen (in logical pixels) as on a 1x one.
QFont MappedFont(std::string_view face, int height, FontWeight weight = FontWeight::Normal);

} // namespace tickvane
