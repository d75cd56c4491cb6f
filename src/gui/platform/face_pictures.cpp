/*
 * Paints the results dialog's faces and arrow with paths scaled to the given box. Each drawing
 * saves and restores the painter, so callers keep their own settings.
 */
#include "gui/platform/face_pictures.h"

#include <QPainterPath>

#include <algorithm>
#include <QRadialGradient>

namespace tickvane {

namespace {

// A round face with two eyes; the mouth is a curve whose middle lies `smile` pixels below
// (positive) or above (negative) its ends.
void DrawFace(QPainter& painter, QSizeF size, QColor light, QColor dark, double smile)
{
    painter.save();
    // Curves and circles this small look chipped without smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the 1.2-pixel outline stays inside the box.
    const QRectF face(1, 1, size.width() - 2, size.height() - 2);
    // The highlight sits up and to the left of centre, a fifth of the size away.
    QRadialGradient fill(face.center() - QPointF(face.width() / 5, face.height() / 5), face.width() * 0.7);
    fill.setColorAt(0, light.lighter(115));
    fill.setColorAt(1, light.darker(108));
    painter.setPen(QPen(dark, 1.2));
    painter.setBrush(fill);
    painter.drawEllipse(face);

    const double w = face.width();
    const double h = face.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    const double eye = w * 0.085;
    painter.drawEllipse(QPointF(face.left() + w * 0.34, face.top() + h * 0.38), eye, eye * 1.3);
    painter.drawEllipse(QPointF(face.left() + w * 0.66, face.top() + h * 0.38), eye, eye * 1.3);

    // A smiling curve bows downward, so its ends sit higher than those of a frown.
    const double mouthY = face.top() + h * (smile > 0 ? 0.62 : 0.74);
    QPainterPath mouth;
    mouth.moveTo(face.left() + w * 0.27, mouthY);
    // A quadratic curve's middle lies halfway to its control point, so doubling smile puts the
    // middle exactly smile below the ends: 5.12 pixels for a 32-pixel happy face.
    mouth.quadTo(face.left() + w * 0.5, mouthY + smile * 2, face.left() + w * 0.73, mouthY);
    painter.setPen(QPen(dark, std::max(1.4, w / 14), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mouth);
    painter.restore();
}

} // namespace

void DrawHappyFace(QPainter& painter, QSizeF size)
{
    DrawFace(painter, size, QColor(255, 214, 64), QColor(120, 78, 0), size.height() * 0.16);
}

void DrawSadFace(QPainter& painter, QSizeF size)
{
    DrawFace(painter, size, QColor(150, 196, 240), QColor(30, 62, 110), -size.height() * 0.12);
}

void DrawBlackArrow(QPainter& painter, QSizeF size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QPainterPath arrow;
    // The tip points left at mid-height, the head reaches half the width, and a shaft 40% of the
    // height tall runs to the right edge. The 0.5 insets keep the smoothed edges inside.
    arrow.moveTo(0.5, h / 2);
    arrow.lineTo(w * 0.5, 0.5);
    arrow.lineTo(w * 0.5, h * 0.3);
    arrow.lineTo(w - 0.5, h * 0.3);
    arrow.lineTo(w - 0.5, h * 0.7);
    arrow.lineTo(w * 0.5, h * 0.7);
    arrow.lineTo(w * 0.5, h - 0.5);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    painter.restore();
}

} // namespace tickvane
