/*
 * Paints the program icon into square pixmaps of seven sizes and gathers them in one QIcon, which
 * picks the closest size for each use.
 */
#include "gui/platform/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tickvane {

namespace {

QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Smooth edges matter at 16 and 32 pixels, where the icon is mostly edge.
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is laid out on a 64-unit grid and scaled by s. At 16 pixels s is 0.25, so a
    // wick's 2-unit pen is half a pixel wide.
    const double s = size / 64.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 40, 72));
    painter.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 10 * s, 10 * s);

    struct Candle {
        double x, low, high, open, close;
    };
    const Candle candles[]
        = { { 14, 50, 30, 46, 36 }, { 26, 44, 24, 38, 28 }, { 38, 40, 18, 24, 34 }, { 50, 30, 10, 28, 14 } };
    for (const Candle& c : candles) {
        // Y grows downward, so close < open means the close lies higher. The first candle (open
        // 46, close 36) is green with its body from 36 to 46; the third (24, 34) is red.
        const bool up = c.close < c.open;
        const QColor colour = up ? QColor(0, 192, 0) : QColor(220, 60, 60);
        painter.setPen(QPen(colour, 2 * s));
        painter.drawLine(QPointF(c.x * s, c.low * s), QPointF(c.x * s, c.high * s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(
            QRectF((c.x - 4) * s, std::min(c.open, c.close) * s, 8 * s, std::abs(c.open - c.close) * s));
    }

    // The vane: an arrow across the top pointing up and to the right.
    painter.setPen(QPen(QColor(250, 210, 70), 3 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10 * s, 56 * s), QPointF(54 * s, 8 * s));
    QPainterPath head;
    head.moveTo(56 * s, 6 * s);
    head.lineTo(44 * s, 9 * s);
    head.lineTo(53 * s, 18 * s);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 70));
    painter.drawPath(head);
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(DrawIcon(size));
    return icon;
}

} // namespace tickvane
