/*
 * Two widgets for the session setup draw themselves completely in `paintEvent`. The banner draws a
 * vertical blue gradient, a rounded light plate with the logo at double size, and a white caption.
 * The button draws its own rounded face, and its colour follows the pressed, hover and focus
 * states that Qt reports. Their sizes and positions come from the constants in the header.
 */
#include "gui/dialogs/setup_widgets.h"

#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionButton>

namespace tickvane {

namespace {

// The button's base face colour. The pressed, hover and border shades are all derived from it with
// `darker` and `lighter`.
const QColor TradeFace(132, 194, 255);
// Applied both to the logo's layout size and to the pixel ratio the pixmap is fetched at, so the
// doubled rectangle is filled at full resolution.
constexpr int LogoScale = 2;

} // namespace

SetupBanner::SetupBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("setupBanner");
    // A fixed height: layouts never stretch the banner vertically, and only its width follows
    // `sizeHint`'s preference of 520.
    setFixedHeight(Height);
}

QSize SetupBanner::sizeHint() const
{
    return QSize(520, Height);
}

void SetupBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(26, 62, 118));
    ground.setColorAt(1, QColor(58, 112, 182));
    painter.fillRect(rect(), ground);

    // The logo, twice its usual size, on a light plate so its dark lettering reads on the blue.
    const QSize logo = PictureSize(QStringLiteral("IDB_LOGO")) * LogoScale;
    // The plate starts 24 px left of the caption column at y = 26. The logo is drawn 16 px in and
    // 10 px down, so the extra 32 and 20 leave 16 px each side and 10 px above and below.
    const QRect plate(CaptionX - 24, 26, logo.width() + 32, logo.height() + 20);
    // `save` and `restore` keep the antialiasing, the pen and the brush from carrying over to the
    // pixmap and text drawn next.
    painter.save();
    // The plate's round corners are curves.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(246, 250, 255));
    painter.drawRoundedRect(plate, 10, 10);
    painter.restore();
    const QPixmap picture = Picture(QStringLiteral("IDB_LOGO"), devicePixelRatioF() * LogoScale);
    painter.drawPixmap(QRect(plate.topLeft() + QPoint(16, 10), logo), picture);

    painter.save();
    painter.setFont(MappedFont("Arial", -15));
    painter.setPen(Qt::white);
    // `drawText` at a point places the baseline there, so adding the ascent makes `CaptionY` the
    // top of the lettering.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(QPoint(CaptionX, CaptionY + ascent), QString::fromLatin1(Caption));
    painter.restore();
}

TradeButton::TradeButton(QWidget* parent)
    : QPushButton(QString::fromLatin1(Text), parent)
{
    setObjectName("tradeButton");
    setFont(MappedFont("Arial", -22, FontWeight::Bold));
    setCursor(Qt::PointingHandCursor);
    // The button keeps 145 × 60 whatever layout it is placed in.
    setFixedSize(sizeHint());
}

QSize TradeButton::sizeHint() const
{
    return QSize(Width, ButtonHeight);
}

void TradeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A rounded face: its corners and edge are curves.
    painter.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    // The 1.5 px inset keeps the 2 px focus pen inside the widget, so the face's edge is not
    // clipped.
    const QRectF face = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill = TradeFace;
    // Pressed takes precedence over hover. A pressed face is 12% darker and a hovered one 6%
    // lighter.
    if (down)
        fill = fill.darker(112);
    else if (underMouse())
        fill = fill.lighter(106);
    painter.setPen(QPen(hasFocus() ? QColor(24, 80, 150) : TradeFace.darker(125), hasFocus() ? 2 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 8, 8);
    painter.setFont(font());
    // A soft shadow keeps the white lettering readable on the light face.
    const QRect textArea = rect().translated(down ? 1 : 0, down ? 1 : 0);
    painter.setPen(QColor(40, 96, 160, 150));
    painter.drawText(textArea.translated(1, 1), Qt::AlignCenter, text());
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignCenter, text());
}

} // namespace tickvane
