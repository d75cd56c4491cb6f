#include "gui/platform/font_mapping.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tickvane {

namespace {

// Liberation Sans (like the face it stands in for) has a cell of 1.117 em: ascent 0.905 em and
// descent 0.212 em, with no extra leading.
constexpr double CellPerEm = 1.117;

// The bitmap sizes of "MS Sans Serif" at 96 dots per inch: cell height and character height.
struct BitmapSize {
    int cell;
    int character;
};
constexpr BitmapSize SansSerifSizes[]
    = { { 13, 10 }, { 16, 13 }, { 20, 16 }, { 24, 19 }, { 29, 24 }, { 37, 29 } };

// The bitmap face picks the largest size that is not taller than the request, and its smallest
// size when every size is taller.
int SansSerifCell(int height)
{
    const bool character = height < 0;
    const int wanted = std::abs(height);
    int cell = SansSerifSizes[0].cell;
    for (const BitmapSize& size : SansSerifSizes)
        if ((character ? size.character : size.cell) <= wanted)
            cell = size.cell;
    return cell;
}

int EmPixels(int cellHeight)
{
    return std::max(1, static_cast<int>(std::lround(cellHeight / CellPerEm)));
}

bool SameFace(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

QFont MappedFont(std::string_view face, int height, FontWeight weight)
{
    QFont font;
    bool bold = weight == FontWeight::Bold;
    int pixels = 0;
    if (SameFace(face, "MS Sans Serif")) {
        font.setFamilies(QStringList { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
        pixels = EmPixels(SansSerifCell(height == 0 ? 13 : height));
    } else if (SameFace(face, "Arial Black")) {
        font.setFamilies(QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
        bold = true;
        pixels = height < 0 ? -height : EmPixels(height == 0 ? 16 : height);
    } else {
        font.setFamilies(QStringList { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
        if (SameFace(face, "Arial Bold"))
            bold = true;
        pixels = height < 0 ? -height : EmPixels(height == 0 ? 16 : height);
    }
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    // Grey-scale smoothing everywhere, as the drawing code always asked for it.
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace tickvane
