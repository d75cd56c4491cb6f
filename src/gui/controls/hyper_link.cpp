/*
 * Provides a text-link widget and the helpers that turn a target's text into an openable URL. The
 * constructor runs the target through LinkTarget once, so the stored target already carries a
 * scheme. A left press arms the link, and a release inside the widget sends the command, opens the
 * target, or both. Hovering only changes the pen colour, while text or font changes ask the layout
 * for a new size.
 */
#include "gui/controls/hyper_link.h"

#include "gui/platform/font_mapping.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

namespace tickvane {

QString LinkTarget(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A scheme is letters, digits, "+", "-" or "." after a first letter, then ":". What follows a
    // host name's colon is a port number, so "localhost:8470" has no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (trimmed.isEmpty() || scheme.match(trimmed).hasMatch())
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

void OpenLinkTarget(const QString& target)
{
    QDesktopServices::openUrl(QUrl(target));
}

HyperLink::HyperLink(int id, const QString& text, const QString& target, QWidget* parent)
    : QWidget(parent)
    , id(id)
    , text(text)
    , target(target.isEmpty() ? QString() : LinkTarget(target))
    , linkFont(MappedFont("MS Sans Serif", 10))
{
    // The underline is set after the font is chosen, and SetLinkFont sets it again, because
    // replacing the font would drop it.
    linkFont.setUnderline(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // This only sizes the link to its measured text at construction; a later resize or layout
    // geometry takes over.
    resize(sizeHint());
}

void HyperLink::SetText(const QString& newText)
{
    text = newText;
    updateGeometry();
    update();
}

void HyperLink::SetLinkFont(const QFont& font)
{
    linkFont = font;
    linkFont.setUnderline(true);
    updateGeometry();
    update();
}

void HyperLink::SetColour(QColor newColour)
{
    colour = newColour;
    update();
}

void HyperLink::SetAlignment(Qt::Alignment newAlignment)
{
    alignment = newAlignment;
    update();
}

QSize HyperLink::sizeHint() const
{
    // Measuring inside a large box with left-top alignment takes in every line of multi-line text,
    // and the result gets two pixels of width and one of height added.
    const QFontMetrics metrics(linkFont);
    return metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text).size()
        + QSize(2, 1);
}

void HyperLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(linkFont);
    painter.setPen(hovered ? colour.lighter(140) : colour);
    painter.drawText(rect(), static_cast<int>(alignment), text);
}

void HyperLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed = true;
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs both a press that began on this link and a release inside its rect, so a drag
    // out and release elsewhere cancels it. The pressed flag is cleared either way.
    const bool click = pressed && rect().contains(event->position().toPoint());
    pressed = false;
    if (!click)
        return;
    // When there is both a positive id and a target, the command is sent first and the target is
    // opened after it.
    if (id > 0)
        emit Command(id);
    if (!target.isEmpty())
        OpenLinkTarget(target);
}

void HyperLink::enterEvent(QEnterEvent*)
{
    hovered = true;
    update();
}

void HyperLink::leaveEvent(QEvent*)
{
    hovered = false;
    update();
}

} // namespace tickvane
