/*
 * Places and paints a speech bubble. Place and its setters store the box and point in the owner's
 * coordinates, and Relayout moves the widget to cover both and masks it to the outline. Outline
 * and TextArea turn these into the widget's own coordinates by subtracting pos(), so they rely on
 * Relayout's setGeometry having run. paintEvent fills the outline and then draws the optional bold
 * title and the text below it.
 */
#include "gui/controls/bubble_pointer.h"

#include "gui/controls/circle_button.h"
#include "gui/platform/font_mapping.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace tickvane {

BubblePointer::BubblePointer(const QString& text, QPoint point, QRect box, QWidget* owner)
    : QWidget(owner)
    , text(text)
    , point(point)
    , box(box)
    , font(MappedFont("MS Sans Serif", -12))
{
    setFocusPolicy(Qt::NoFocus);
    Relayout();
    // Drawn above the owner's other children.
    raise();
}

void BubblePointer::SetText(const QString& newText)
{
    text = newText;
    // Text does not affect geometry, so only a repaint is needed.
    update();
}

void BubblePointer::SetTitle(const QString& newTitle)
{
    title = newTitle;
    update();
}

void BubblePointer::SetPoint(QPoint newPoint)
{
    Place(newPoint, box);
}

void BubblePointer::SetBox(QRect newBox)
{
    Place(point, newBox);
}

void BubblePointer::Place(QPoint newPoint, QRect newBox)
{
    point = newPoint;
    box = newBox;
    Relayout();
}

void BubblePointer::Relayout()
{
    // The point's own pixel is included. For example, the box (100,100, 200×80) and the point
    // (50,130) give a widget from x 50 to 299.
    const QRect covered = box.united(QRect(point, QSize(1, 1)));
    setGeometry(covered);
    // The mask only decides which pixels take the mouse; it is a little larger than the outline
    // so the smoothed edge is not cut.
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    const QPainterPath outline = Outline();
    setMask(QRegion(outline.united(stroker.createStroke(outline)).toFillPolygon().toPolygon()));
    update();
}

QPainterPath BubblePointer::Outline() const
{
    // Shrunk by a pixel on each side so the 1.2-pixel pen stays inside the widget.
    const QRectF local = QRectF(box.translated(-pos())).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(local, CornerRadius, CornerRadius);
    // Aims at the centre of the point's pixel.
    const QPointF tip = QPointF(point - pos()) + QPointF(0.5, 0.5);
    // A point inside the box gets no pointer.
    if (local.contains(tip))
        return shape;

    // The pointer's base sits on the side of the box that faces the point, as near the point as
    // the rounded corners allow.
    const double half = PointerWidth / 2.0;
    const double inset = CornerRadius + half;
    QPointF a, b;
    // A point above or below the box puts the base on the top or bottom edge; otherwise it goes on
    // the left or right edge. The base sits 1 pixel inside the edge so the triangle overlaps the
    // box and the union leaves no seam.
    if (tip.y() < local.top() || tip.y() > local.bottom()) {
        const double edge = tip.y() < local.top() ? local.top() + 1 : local.bottom() - 1;
        // inset = 10 + 9 = 19. With local left 1 and right 199, x is kept within 20–180, so a tip
        // at x 250 gives a base from 171 to 189. The max keeps the upper bound from falling below
        // the lower one in a box narrower than twice the inset.
        const double x = std::clamp(
            tip.x(), local.left() + inset, std::max(local.left() + inset, local.right() - inset));
        a = QPointF(x - half, edge);
        b = QPointF(x + half, edge);
    } else {
        const double edge = tip.x() < local.left() ? local.left() + 1 : local.right() - 1;
        const double y
            = std::clamp(tip.y(), local.top() + inset, std::max(local.top() + inset, local.bottom() - inset));
        a = QPointF(edge, y - half);
        b = QPointF(edge, y + half);
    }
    QPainterPath pointer;
    pointer.moveTo(a);
    pointer.lineTo(tip);
    pointer.lineTo(b);
    pointer.closeSubpath();
    return shape.united(pointer);
}

CircleButton* BubblePointer::AddButton(int id, const QString& label, QRect area)
{
    auto* button = new CircleButton(id, QColor(132, 195, 255), this);
    button->SetLabel(label);
    button->SetTextColour(QColor(0, 0, 0));
    button->SetTextHeight(-12);
    button->setGeometry(area);
    // The button's signal is connected straight to the bubble's, so owners see one Command.
    connect(button, &CircleButton::Command, this, &BubblePointer::Command);
    button->show();
    return button;
}

QRect BubblePointer::TextArea() const
{
    // 10 pixels of padding left and right, 8 pixels top and bottom.
    return box.translated(-pos()).adjusted(10, 8, -10, -8);
}

void BubblePointer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The rounded corners and the slanted pointer need smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = Outline();
    painter.setPen(QPen(QColor(96, 96, 96), 1.2));
    painter.setBrush(QColor(255, 255, 225));
    painter.drawPath(outline);

    QRect area = TextArea();
    if (!title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(QColor(0, 0, 0));
        const QRect used = painter.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
        // The text starts 6 pixels below the title's measured bottom.
        area.setTop(used.bottom() + 6);
    }
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace tickvane
