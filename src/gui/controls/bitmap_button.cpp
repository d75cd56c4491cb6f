/*
 * Mouse handling and painting for picture buttons. A left press marks the button pressed and
 * repaints, and leaving the button drops that state. A left release inside while still pressed
 * calls the virtual Clicked, which emits Command and, in the link kind, also opens the target.
 */
#include "gui/controls/bitmap_button.h"

#include "gui/controls/hyper_link.h"
#include "gui/platform/pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace tickvane {

BitmapButton::BitmapButton(int id, const QString& pictureName, QWidget* parent)
    : QWidget(parent)
    , id(id)
    , pictureName(pictureName)
{
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

QSize BitmapButton::sizeHint() const
{
    const QSize size = PictureSize(pictureName);
    // When the picture has no size, the button is 16×16.
    return size.isEmpty() ? QSize(16, 16) : size;
}

void BitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // The "SEL" picture is only looked up while pressed. Without one, the normal picture is drawn
    // 1 pixel down and right.
    QPixmap picture = pressed ? Picture(pictureName + "SEL", ratio) : QPixmap();
    QPointF at;
    if (picture.isNull()) {
        picture = Picture(pictureName, ratio);
        if (pressed)
            at = QPointF(1, 1);
    }
    painter.drawPixmap(at, picture);
}

void BitmapButton::mousePressEvent(QMouseEvent* event)
{
    // Ignored so other buttons' presses go on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed = true;
    update();
}

void BitmapButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Coming back inside does not restore the pressed state; only a new press does.
    if (pressed && !inside) {
        pressed = false;
        update();
    }
}

void BitmapButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press that left the button and then released inside does not click.
    const bool click = pressed && rect().contains(event->position().toPoint());
    pressed = false;
    update();
    if (click)
        Clicked();
}

void BitmapButton::hideEvent(QHideEvent*)
{
    // The release may never arrive while hidden, so the pressed look is dropped here.
    pressed = false;
}

void BitmapButton::Clicked()
{
    emit Command(id);
}

BitmapButtonHyper::BitmapButtonHyper(
    int id, const QString& pictureName, const QString& target, QWidget* parent)
    : BitmapButton(id, pictureName, parent)
    , target(target.isEmpty() ? QString() : LinkTarget(target))
{
    setCursor(Qt::PointingHandCursor);
}

void BitmapButtonHyper::Clicked()
{
    // An id of zero or less sends no command, only the link.
    if (Id() > 0)
        emit Command(Id());
    if (!target.isEmpty())
        OpenLinkTarget(target);
}

} // namespace tickvane
