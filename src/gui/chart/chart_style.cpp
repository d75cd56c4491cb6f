/*
 * Builds the chart's fonts through the program's font mapping and draws its lines and raised
 * boxes. DrawLine checks whether the pen and painter state allow a horizontal or vertical line to
 * be filled as a rectangle, asks AlongLine which pixels the stroke covers along its length, and
 * otherwise hands the line to QPainter::drawLine. DrawRaisedBox draws its edges through DrawLine
 * with the header's solid pens.
 */
#include "gui/chart/chart_style.h"

#include "gui/platform/font_mapping.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace tickvane::chart_style {

QFont Font(Face face, int height, Weight weight)
{
    // Indexed by the enum's value, so the order must stay SansSerif, Arial, ArialBold, ArialBlack;
    // the ArialBold face is always given bold weight, whatever `weight` says.
    static constexpr std::string_view Names[] = { "MS Sans Serif", "Arial", "Arial Bold", "Arial Black" };
    // Heights here are character heights, which the mapping takes as negative values.
    return MappedFont(Names[static_cast<size_t>(face)], -height,
        weight == Weight::Bold || face == Face::ArialBold ? FontWeight::Bold : FontWeight::Normal);
}

namespace {

// The pixels [first, last] a stroke covers along its length, from `a` to `b`, or none.
std::optional<std::pair<int, int>> AlongLine(int a, int b, int width, Qt::PenCapStyle cap)
{
    // Square caps extend the stroke by half its width past each end: a=10, b=20, width 3 gives [9,
    // 21], and width 4 gives [8, 21].
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    if (cap == Qt::SquareCap)
        return std::pair(low - width / 2, high + (width - 1) / 2);
    // With flat caps a line covers its start but not its end, so 10 to 20 gives [10, 19]; a
    // zero-length flat line is one pixel at width 1 and nothing when wider.
    if (low == high)
        return width == 1 ? std::optional(std::pair(low, low)) : std::nullopt;
    return std::pair(low, high - 1);
}

} // namespace

bool WholePixelShift(const QTransform& transform)
{
    // The transform may only be the identity or a translation, by integer dx and dy, so pixel
    // positions shift without rounding.
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::trunc(transform.dx())
        && transform.dy() == std::trunc(transform.dy());
}

void DrawLine(QPainter& p, int x1, int y1, int x2, int y2)
{
    const QPen& pen = p.pen();
    const qreal widthF = pen.widthF();
    const int width = static_cast<int>(widthF);
    // Every condition must hold for the filled rectangle to stand in for the stroke. It must be
    // axis-aligned, solid, non-cosmetic and of integral width, with a solid opaque brush and
    // square or flat caps. The painter must have no antialiasing, full opacity and plain
    // SourceOver blending, and its device transform must be a whole-pixel shift.
    const bool filled = (x1 == x2 || y1 == y2) && pen.style() == Qt::SolidLine && !pen.isCosmetic()
        && width >= 1 && width == widthF && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255 && (pen.capStyle() == Qt::SquareCap || pen.capStyle() == Qt::FlatCap)
        && !p.testRenderHint(QPainter::Antialiasing) && p.opacity() == 1.0
        && p.compositionMode() == QPainter::CompositionMode_SourceOver
        && WholePixelShift(p.deviceTransform());
    if (!filled) {
        p.drawLine(x1, y1, x2, y2);
        return;
    }
    const bool horizontal = y1 == y2;
    const std::optional<std::pair<int, int>> along
        = horizontal ? AlongLine(x1, x2, width, pen.capStyle()) : AlongLine(y1, y2, width, pen.capStyle());
    // A zero-length flat line wider than one pixel draws nothing, as AlongLine reports.
    if (!along)
        return;
    // Across the line the stroke covers `width` pixels, the extra one of an even width before it.
    const int across = (horizontal ? y1 : x1) - width / 2;
    const int length = along->second - along->first + 1;
    const QRect area = horizontal ? QRect(along->first, across, length, width)
                                  : QRect(across, along->first, width, length);
    p.fillRect(area, pen.color());
}

void DrawRaisedBox(QPainter& p, const QRect& box)
{
    p.fillRect(box, ButtonFace);
    // The edge runs from (2, 2) inside the top-left corner to (4, 4) inside the bottom-right
    // corner.
    const QRect edge = box.adjusted(2, 2, -4, -4);
    p.setPen(SolidPen(ButtonHighlight));
    // Highlight on the top and left and shadow on the bottom and right make the box look raised;
    // corner pixels shared by both colours end up in the shadow colour.
    DrawLine(p, edge.topLeft(), edge.topRight());
    DrawLine(p, edge.topLeft(), edge.bottomLeft());
    p.setPen(SolidPen(ButtonShadow));
    DrawLine(p, edge.bottomLeft(), edge.bottomRight());
    DrawLine(p, edge.topRight(), edge.bottomRight());
}

} // namespace tickvane::chart_style
