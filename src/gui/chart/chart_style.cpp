#include "gui/chart/chart_style.h"

#include <QPainter>

namespace tickvane::chart_style {

QFont Font(Face face, int height, Weight weight)
{
    QFont font(face == Face::ArialBlack ? QStringLiteral("DejaVu Sans") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(height);
    font.setWeight(face == Face::ArialBlack                       ? QFont::Black
            : (weight == Weight::Bold || face == Face::ArialBold) ? QFont::Bold
                                                                  : QFont::Normal);
    return font;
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
