/*
 * A round button with painting and optional auto-repeat. Without auto-repeat, a left release
 * inside emits Command. With auto-repeat, the press emits at once, and the RepeatTimer, which
 * SetRepeatTimer can replace, calls RepeatStep. RepeatStep emits again through StepAndSchedule
 * while StillHeld holds, and restarts the timer only after each Command returns. Moving out,
 * releasing, hiding, disabling, losing activation or a modal box coming up each clear `pressed`
 * and stop the timer.
 */
#include "gui/controls/circle_button.h"

#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"
#include "gui/platform/qt_adapters.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tickvane {

CircleButton::CircleButton(int id, QColor colour, QWidget* parent)
    : QWidget(parent)
    , id(id)
    , colour(colour)
    , repeatTimer(std::make_unique<QtRepeatTimer>())
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The same callback is attached again whenever SetRepeatTimer swaps the timer.
    repeatTimer->fired = [this] { RepeatStep(); };
}

void CircleButton::SetAutoRepeat(AutoRepeat mode, float divisor)
{
    autoRepeat = mode;
    speedDivisor = divisor;
    // The timing is worked out again from the keyboard settings with the new divisor. Turning the
    // mode off stops any repeat in progress.
    repeatTiming = RepeatTiming::FromKeyboard(divisor);
    if (mode == AutoRepeat::Off)
        StopRepeat();
}

void CircleButton::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer)
{
    // The old timer is stopped before it is replaced so it cannot fire afterwards.
    StopRepeat();
    repeatTimer = std::move(timer);
    // The new timer is used at once, so it must not be null.
    repeatTimer->fired = [this] { RepeatStep(); };
}

void CircleButton::ShowPressed(bool on)
{
    if (pressed == on)
        return;
    pressed = on;
    // Paints at once rather than queuing, so the change shows even if the UI is busy next.
    repaint();
}

bool CircleButton::IsRepeating() const
{
    return repeatTimer->Running();
}

QSize CircleButton::sizeHint() const
{
    return { 55, 55 };
}

QRectF CircleButton::CircleRect() const
{
    const QRectF whole = QRectF(rect());
    // A 4-pixel margin inside the widget, so 55×55 gives a 47×47 circle. A widget that is not
    // square gets an ellipse.
    const double rx = whole.width() / 2.0 - 4;
    const double ry = whole.height() / 2.0 - 4;
    return QRectF(whole.center().x() - rx, whole.center().y() - ry, 2 * rx, 2 * ry);
}

bool CircleButton::Inside(QPointF point) const
{
    // Hit-testing uses the whole widget, corners included, not just the circle.
    return rect().contains(point.toPoint());
}

void CircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background.isValid())
        painter.fillRect(rect(), background);
    // The circle is mostly edge at this size; without smoothing it looks chipped.
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF circle = CircleRect();
    // The hover highlight shows only on an enabled button that is not pressed.
    const bool lit = hovered && isEnabled() && !pressed;
    const QColor base = lit ? colour.lighter(112) : colour;
    QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
    if (pressed) {
        fill.setColorAt(0, base.darker(125));
        fill.setColorAt(1, base.darker(105));
    } else {
        fill.setColorAt(0, base.lighter(135));
        fill.setColorAt(0.55, base);
        fill.setColorAt(1, base.darker(112));
    }
    painter.save();
    painter.setPen(QPen(base.darker(pressed ? 170 : 145), 2));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    painter.restore();

    // When pressed, the label moves 1 pixel up and left.
    const QPoint shift = pressed ? QPoint(-1, -1) : QPoint();
    if (!pictureName.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // The "SEL" picture is used while pressed. Without it, the normal picture is shifted like
        // the label.
        QPixmap picture = pressed ? Picture(pictureName + "SEL", ratio) : QPixmap();
        QPoint pictureShift;
        if (picture.isNull()) {
            picture = Picture(pictureName, ratio);
            pictureShift = shift;
        }
        // The device-independent size centres the picture correctly on high-density screens.
        const QSizeF size = picture.deviceIndependentSize();
        const QPointF at((width() - size.width()) / 2.0 + pictureShift.x(),
            (height() - size.height()) / 2.0 + pictureShift.y());
        painter.drawPixmap(at, picture);
        // A picture takes the place of the label; the label is not drawn.
        return;
    }
    if (label.isEmpty())
        return;
    painter.setFont(
        MappedFont(textFace.toStdString(), textHeight, bold ? FontWeight::Bold : FontWeight::Normal));
    painter.setPen(isEnabled() ? textColour : QColor(112, 112, 112));
    const QRect textArea = rect().translated(labelOffset + shift);
    painter.drawText(textArea, Qt::AlignCenter, DisplayText(label));
}

void CircleButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed = true;
    // Repainted before the first step so the pressed look shows even if Command's handler takes
    // long.
    repaint();
    // With auto-repeat the first step goes at once; the next after the keyboard's delay plus one
    // interval.
    if (autoRepeat == AutoRepeat::On)
        StepAndSchedule(repeatTiming.initialDelay + repeatTiming.interval);
}

void CircleButton::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed && !Inside(event->position())) {
        pressed = false;
        StopRepeat();
        update();
    }
}

void CircleButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // With auto-repeat, the release emits nothing, because the press and the repeat steps already
    // sent commands.
    const bool click = pressed && Inside(event->position()) && autoRepeat == AutoRepeat::Off;
    pressed = false;
    StopRepeat();
    repaint();
    if (click)
        emit Command(id);
}

void CircleButton::enterEvent(QEnterEvent*)
{
    hovered = true;
    update();
}

void CircleButton::leaveEvent(QEvent*)
{
    hovered = false;
    update();
}

void CircleButton::hideEvent(QHideEvent*)
{
    pressed = false;
    StopRepeat();
}

void CircleButton::changeEvent(QEvent* event)
{
    // A disabled button, or one whose window lost the mouse to a box or another window, stops.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange) {
        if (!isEnabled() || !isActiveWindow()) {
            if (pressed || IsRepeating()) {
                pressed = false;
                StopRepeat();
                update();
            }
        }
    }
    QWidget::changeEvent(event);
}

void CircleButton::StopRepeat()
{
    if (repeatTimer)
        repeatTimer->Stop();
}

bool CircleButton::StillHeld() const
{
    // A modal box that came up meanwhile has the mouse: the release would never reach us, and
    // neither would it if the button was let go while the box was up.
    return pressed && isVisible() && isEnabled() && !QApplication::activeModalWidget()
        && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

void CircleButton::RepeatStep()
{
    // A timer callback arriving while a Command is still being handled returns instead of nesting
    // a second step.
    if (stepping)
        return;
    StepAndSchedule(repeatTiming.interval);
}

void CircleButton::StepAndSchedule(int wait)
{
    if (!StillHeld()) {
        pressed = false;
        StopRepeat();
        update();
        return;
    }
    stepping = true;
    // Command's handler may delete this button, so no member is touched after it unless the
    // pointer is still alive.
    QPointer<CircleButton> alive(this);
    emit Command(id);
    if (!alive)
        return;
    stepping = false;
    // The next step is timed from the end of this one, so however long it took, no second step
    // is ever waiting behind it.
    if (StillHeld()) {
        // `wait` is the initial delay plus one interval after the first step, and one interval
        // after later steps.
        repeatTimer->Start(wait);
        return;
    }
    // The button was let go, or a box came up, while Command was being handled.
    pressed = false;
    StopRepeat();
    update();
}

} // namespace tickvane
