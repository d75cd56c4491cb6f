#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QTransform>

class QPainter;

namespace tickvane::chart_style {

// The chart's fixed light colours: they never follow the desktop palette, so a dark theme does
// not put black text on dark grey.
inline const QColor White(255, 255, 255);
inline const QColor Black(0, 0, 0);
inline const QColor FinishedBackground(246, 243, 234);
inline const QColor ButtonFace(240, 240, 240);
inline const QColor ButtonShadow(160, 160, 160);
inline const QColor ButtonHighlight(255, 255, 255);
inline const QColor DownBar(156, 0, 49);
inline const QColor DownCandle(156, 0, 46);
inline const QColor MethodGreen(0, 196, 0);
inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Navy(0, 0, 128);
inline const QColor DarkRed(128, 0, 0);
inline const QColor Bollinger(255, 154, 0);
inline const QColor Keltner(0, 154, 255);
inline const QColor Swing(255, 128, 0);
inline const QColor GuideGrey(192, 192, 192);
inline const QColor GridGrey(196, 196, 196);
inline const QColor SecondSeries(128, 128, 128);
inline const QColor HoverOrange(255, 178, 90);
inline const QColor HoverFill(255, 255, 181);
inline const QColor GainShade(192, 255, 192);
inline const QColor LossShade(255, 192, 192);
inline const QColor PointHatch(192, 192, 255);
inline const QColor GainBox(0, 128, 0);
inline const QColor LossBox(128, 0, 0);
inline const QColor ZoomGreyOutline(128, 128, 128);
inline const QColor ZoomGreyFill(192, 192, 192);
inline const QColor ZoomHotFill(255, 142, 8);
inline const QColor ZoomFill(214, 231, 247);
// The data-kind rectangle of the kind shown.
inline const QColor DataKindShownOutline(40, 90, 150);
inline const QColor DataKindShownFill(72, 140, 210);
inline const QColor HintFill(255, 255, 231);

// The faces the chart names ("MS Sans Serif", "Arial", "Arial Bold", "Arial Black"); the program's
// font mapping turns them into installed faces.
enum class Face { SansSerif, Arial, ArialBold, ArialBlack };
enum class Weight { Normal, Bold };

// Every font of the chart comes from here: `height` is the character height in pixels.
QFont Font(Face face, int height, Weight weight = Weight::Normal);

// A solid pen of `width` pixels with square ends, so that short ticks keep their full length.
inline QPen SolidPen(const QColor& colour, qreal width = 1)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

inline QPen StyledPen(const QColor& colour, qreal width, Qt::PenStyle style)
{
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    // Thin dotted and dashed lines go through the rasterizer's own dash pattern as hairlines: the
    // general stroker would build a path of every dash.
    if (style != Qt::SolidLine && width <= 1)
        pen.setCosmetic(true);
    return pen;
}

// Whether a painter's device transform is no more than a shift by whole pixels, which moves lines,
// rectangles and texts alike.
bool WholePixelShift(const QTransform& transform);

// Draws a line with the painter's pen. A horizontal or vertical line of a solid, opaque pen of
// whole-pixel width on an unscaled, unsmoothed painter is filled as the rectangle of pixels the
// stroke covers (the raster engine fills it as spans rather than pixel by pixel, with the same
// pixels); every other line goes to QPainter::drawLine.
void DrawLine(QPainter& p, int x1, int y1, int x2, int y2);
inline void DrawLine(QPainter& p, const QPoint& from, const QPoint& to)
{
    DrawLine(p, from.x(), from.y(), to.x(), to.y());
}

// The zoom control's minus and plus boxes in a chart `w` pixels wide.
inline QRect ZoomMinusBox(int w)
{
    return QRect(QPoint(w - 35, 5), QPoint(w - 23, 17));
}

inline QRect ZoomPlusBox(int w)
{
    return QRect(QPoint(w - 20, 5), QPoint(w - 8, 17));
}

// A box in the button face with a raised three-dimensional edge from 2 pixels inside its top-left
// corner to 4 pixels inside its bottom-right corner, as the status boxes are drawn.
void DrawRaisedBox(QPainter& p, const QRect& box);

} // namespace tickvane::chart_style
