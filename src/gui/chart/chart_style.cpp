#include "gui/chart/chart_style.h"

#include "gui/platform/font_mapping.h"

#include <QPainter>

#include <string_view>

namespace tickvane::chart_style {

QFont Font(Face face, int height, Weight weight)
{
    static constexpr std::string_view Names[] = { "MS Sans Serif", "Arial", "Arial Bold", "Arial Black" };
    // Heights here are character heights, which the mapping takes as negative values.
    return MappedFont(Names[static_cast<size_t>(face)], -height,
        weight == Weight::Bold || face == Face::ArialBold ? FontWeight::Bold : FontWeight::Normal);
}

void DrawRaisedBox(QPainter& p, const QRect& box)
{
    p.fillRect(box, ButtonFace);
    const QRect edge = box.adjusted(2, 2, -4, -4);
    p.setPen(SolidPen(ButtonHighlight));
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(SolidPen(ButtonShadow));
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
}

} // namespace tickvane::chart_style
