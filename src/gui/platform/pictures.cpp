/*
 * Draws the program's named pictures on demand. Recipes maps each name to a logical size and a
 * drawing function. Picture makes a transparent pixmap of that size times the device pixel ratio
 * and sets that ratio, so the drawing works in logical units. PictureSize answers the size alone.
 * Unknown names give a null pixmap or an invalid size.
 */
#include "gui/platform/pictures.h"

#include "gui/platform/app_icon.h"
#include "gui/platform/face_pictures.h"
#include "gui/platform/font_mapping.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace tickvane {

namespace {

using Drawing = std::function<void(QPainter&, QSizeF)>;

// A picture's size in logical pixels and the function that draws within that space.
struct PictureRecipe {
    QSize size;
    Drawing draw;
};

// A rounded box filled from `top` to `bottom` colour, outlined in `edge`.
void DrawShadedBox(QPainter& painter, const QRectF& box, double radius, QColor top, QColor bottom, QPen edge)
{
    // The gradient runs from the box's top to its bottom, so the shade is vertical at any width.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

// Step forward: a triangle and a bar, the usual "next" sign, in deep blue on the light blue circle.
void DrawNext(QPainter& painter, QSizeF, QColor ink, QPointF shift)
{
    // The translation stays on the painter, which Picture creates afresh for each pixmap.
    painter.translate(shift);
    QPainterPath glyph;
    // Coordinates assume the 30 by 30 box: a triangle from x 7 to 20, then a 4-pixel bar from
    // 20.5.
    glyph.moveTo(7, 6);
    glyph.lineTo(20, 15);
    glyph.lineTo(7, 24);
    glyph.closeSubpath();
    glyph.addRoundedRect(QRectF(20.5, 6, 4, 18), 1, 1);
    painter.setPen(QPen(ink.darker(130), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawPath(glyph);
}

// Points left, at the chart's price axis.
void DrawNowArrow(QPainter& painter, QSizeF size)
{
    QPainterPath arrow;
    arrow.moveTo(0.5, size.height() / 2);
    // The base stays one pixel inside the top and bottom, so the outline is not clipped.
    arrow.lineTo(size.width() - 0.5, 1);
    arrow.lineTo(size.width() - 0.5, size.height() - 1);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(40, 96, 160), 1));
    painter.setBrush(QColor(72, 140, 210));
    painter.drawPath(arrow);
}

void DrawNowBubble(QPainter& painter, QSizeF size)
{
    const QRectF box(1.5, 1.5, size.width() - 4, size.height() - 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    // The shadow is the same box shifted 1.5 down and right, and the box is 4 pixels smaller than
    // the picture so both fit: at 122 wide the box ends at 119.5 and the shadow at 121.
    painter.drawRoundedRect(box.translated(1.5, 1.5), 7, 7);
    // One flat colour inside, so the texts drawn on it sit on an even ground.
    painter.setPen(QPen(QColor(72, 140, 210), 1.5));
    painter.setBrush(QColor(246, 250, 255));
    painter.drawRoundedRect(box, 7, 7);
}

void DrawLiveHelp(QPainter& painter, QSizeF size, bool pressed)
{
    const QRectF box(1, 1, size.width() - 2, size.height() - 2);
    DrawShadedBox(painter, box, 8, pressed ? QColor(214, 231, 247) : QColor(250, 252, 255),
        pressed ? QColor(190, 215, 240) : QColor(214, 231, 247), QPen(QColor(72, 140, 210), 1.2));

    // A speech bubble with three dots.
    const QPointF off = pressed ? QPointF(1, 1) : QPointF();
    QPainterPath talk;
    talk.addRoundedRect(QRectF(8, 8, 24, 16).translated(off), 5, 5);
    QPainterPath tail;
    tail.moveTo(QPointF(13, 22) + off);
    tail.lineTo(QPointF(11, 29) + off);
    tail.lineTo(QPointF(20, 23) + off);
    tail.closeSubpath();
    // Merging the tail into the bubble gives one outline with no seam where they meet.
    talk = talk.united(tail);
    painter.setPen(QPen(QColor(40, 96, 160), 1));
    painter.setBrush(QColor(72, 140, 210));
    painter.drawPath(talk);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(14 + 6 * i, 16) + off, 1.8, 1.8);

    painter.setPen(QColor(24, 56, 104));
    painter.setFont(MappedFont("Arial", -13, FontWeight::Bold));
    // The label starts right of the bubble at x 38 and gets 86 pixels at the 128 width.
    painter.drawText(QRectF(38, 0, size.width() - 42, size.height()).translated(off),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Live Help"));
}

void DrawLogo(QPainter& painter, QSizeF size)
{
    const QIcon icon = ProgramIcon();
    // In the 150 by 36 logo the icon is a 32-pixel square at (2, 2), and the name starts at x 40.
    const qreal side = size.height() - 4;
    // The icon's pixmap comes at the screen's pixel ratio: its whole area is the source, not 64 pixels.
    const QPixmap picture = icon.pixmap(QSize(64, 64));
    painter.drawPixmap(QRectF(2, 2, side, side), picture, QRectF(picture.rect()));
    painter.setFont(MappedFont("Arial Bold", -20, FontWeight::Bold));
    painter.setPen(QColor(24, 40, 72));
    painter.drawText(QRectF(side + 8, 0, size.width() - side - 8, size.height()),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tickvane"));
}

void DrawArrowButton(QPainter& painter, QSizeF size, bool pressed)
{
    const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    DrawShadedBox(painter, box, 2, pressed ? QColor(200, 208, 218) : QColor(252, 252, 252),
        pressed ? QColor(224, 230, 238) : QColor(220, 224, 230), QPen(QColor(128, 136, 148), 1));
    // The pressed variant moves the arrow one pixel down and right, as DrawLiveHelp does.
    const QPointF centre = box.center() + (pressed ? QPointF(1, 1) : QPointF());
    QPainterPath down;
    // An 8-pixel-wide, 5-pixel-tall triangle pointing down around the centre, which is (8.5, 10)
    // in the 17 by 20 box.
    down.moveTo(centre + QPointF(-4, -2));
    down.lineTo(centre + QPointF(4, -2));
    down.lineTo(centre + QPointF(0, 3));
    down.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(48, 48, 48));
    painter.drawPath(down);
}

const std::map<QString, PictureRecipe>& Recipes()
{
    // The map is built once, on first use. Its QString keys compare exactly, so names are
    // case-sensitive.
    static const std::map<QString, PictureRecipe> recipes {
        { "IDB_NEXT",
            { { 30, 30 }, [](QPainter& p, QSizeF s) { DrawNext(p, s, QColor(28, 76, 150), {}); } } },
        { "IDB_NEXTSEL",
            { { 30, 30 },
                [](QPainter& p, QSizeF s) {
                    // The selected Next is darker and shifted one pixel up and left.
                    DrawNext(p, s, QColor(16, 52, 112), { -1, -1 });
                } } },
        { "IDB_NOWARROW", { { 12, 18 }, DrawNowArrow } },
        { "IDB_NOWBUBBLE", { { 122, 150 }, DrawNowBubble } },
        { "IDB_LIVEHELP", { { 128, 34 }, [](QPainter& p, QSizeF s) { DrawLiveHelp(p, s, false); } } },
        { "IDB_LIVEHELPSEL", { { 128, 34 }, [](QPainter& p, QSizeF s) { DrawLiveHelp(p, s, true); } } },
        { "IDB_LOGO", { { 150, 36 }, DrawLogo } },
        { "IDB_ARROWBUTTON", { { 17, 20 }, [](QPainter& p, QSizeF s) { DrawArrowButton(p, s, false); } } },
        { "IDB_ARROWBUTTONSEL", { { 17, 20 }, [](QPainter& p, QSizeF s) { DrawArrowButton(p, s, true); } } },
        { "IDB_HAPPY", { { 32, 32 }, DrawHappyFace } },
        { "IDB_SAD", { { 32, 32 }, DrawSadFace } },
        { "IDB_BLACKARROW", { { 20, 14 }, DrawBlackArrow } },
    };
    return recipes;
}

} // namespace

QPixmap Picture(const QString& name, qreal devicePixelRatio)
{
    const auto found = Recipes().find(name);
    if (found == Recipes().end())
        return {};
    // A zero or negative ratio is treated as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize logical = found->second.size;
    // Sizes are rounded up so no drawing is cut: 17 by 20 at ratio 1.25 gives 21.25 by 25, a 22 by
    // 25 pixmap.
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
        static_cast<int>(std::ceil(logical.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Every picture is curves and slants; drawn without smoothing they would look stepped.
    painter.setRenderHint(QPainter::Antialiasing);
    // DrawLogo needs this because it scales the icon pixmap into a smaller square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    found->second.draw(painter, QSizeF(logical));
    return pixmap;
}

QSize PictureSize(const QString& name)
{
    const auto found = Recipes().find(name);
    return found == Recipes().end() ? QSize() : found->second.size;
}

} // namespace tickvane
