#include "gui/app/tips_window.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

#include <cmath>

namespace tickvane {

namespace {

const QColor BubbleFill(255, 255, 225);
const QColor BubbleEdge(96, 96, 96);
const QColor TitleColour(0, 0, 128);
const QColor TextColour(0, 0, 0);
constexpr int Margin = 10;
constexpr int PointerBase = 14; // width of the pointer where it leaves the bubble

QPushButton* MakeButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // Space and Enter belong to the main window's key handling, never to a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(TipsWindow::ButtonWidth, TipsWindow::ButtonHeight);
    return button;
}

} // namespace

TipsWindow::TipsWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("tips");
    setFocusPolicy(Qt::NoFocus);
    nextButton = MakeButton(NextTipText, this);
    closeButton = MakeButton(CloseText, this);
    connect(nextButton, &QAbstractButton::clicked, this, &TipsWindow::NextTip);
    connect(closeButton, &QAbstractButton::clicked, this, &TipsWindow::CloseTips);
    hide();
}

void TipsWindow::ShowPages(std::vector<TipPage> newPages)
{
    pages = std::move(newPages);
    page = 0;
    if (pages.empty())
        return;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    Relayout();
    show();
    raise();
}

void TipsWindow::NextTip()
{
    if (pages.empty())
        return;
    page = (page + 1) % static_cast<int>(pages.size());
    Relayout();
}

void TipsWindow::CloseTips()
{
    if (isHidden())
        return;
    hide();
    emit Closed();
}

void TipsWindow::CentreAt(QPoint point)
{
    centre = point;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    Relayout();
}

void TipsWindow::SetTargetLocator(std::function<std::optional<QPoint>(TipTarget)> locator)
{
    locateTarget = std::move(locator);
    Relayout();
}

bool TipsWindow::HandleKey(int key)
{
    if (key == Qt::Key_Space) {
        NextTip();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CloseTips();
        return true;
    }
    return false;
}

QRect TipsWindow::BubbleRect() const
{
    return QRect(centre.x() - BubbleWidth / 2, centre.y() - BubbleHeight / 2, BubbleWidth, BubbleHeight);
}

QPolygon TipsWindow::PointerPolygon() const
{
    if (pages.empty() || !locateTarget)
        return {};
    const std::optional<QPoint> target = locateTarget(pages[static_cast<size_t>(page)].target);
    const QRect bubble = BubbleRect();
    if (!target || bubble.contains(*target))
        return {};
    // The pointer leaves the bubble from the middle of the side that faces the target.
    const QPoint from = bubble.center();
    const int dx = target->x() - from.x();
    const int dy = target->y() - from.y();
    const bool horizontal = std::abs(dx) * bubble.height() > std::abs(dy) * bubble.width();
    QPoint a, b;
    if (horizontal) {
        const int x = dx > 0 ? bubble.right() : bubble.left();
        a = QPoint(x, from.y() - PointerBase / 2);
        b = QPoint(x, from.y() + PointerBase / 2);
    } else {
        const int y = dy > 0 ? bubble.bottom() : bubble.top();
        a = QPoint(from.x() - PointerBase / 2, y);
        b = QPoint(from.x() + PointerBase / 2, y);
    }
    return QPolygon({ a, *target, b });
}

void TipsWindow::Relayout()
{
    const QRect bubble = BubbleRect();
    const int buttonsY = bubble.bottom() - Margin - ButtonHeight + 1;
    closeButton->move(bubble.right() - Margin - ButtonWidth + 1, buttonsY);
    nextButton->move(closeButton->x() - 8 - ButtonWidth, buttonsY);
    // Only the bubble and its pointer take the mouse; the chart stays usable around them.
    QRegion shape(bubble.adjusted(0, 0, 1, 1));
    const QPolygon pointer = PointerPolygon();
    if (!pointer.isEmpty())
        shape += QRegion(pointer);
    setMask(shape);
    update();
}

void TipsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TipsWindow::paintEvent(QPaintEvent*)
{
    if (pages.empty())
        return;
    const TipPage& shown = pages[static_cast<size_t>(page)];
    QPainter painter(this);
    // The pointer runs at any angle; smoothing keeps its edges clean.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bubble = BubbleRect();
    QPainterPath outline;
    outline.addRect(QRectF(bubble).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPolygon pointer = PointerPolygon();
    if (!pointer.isEmpty()) {
        QPainterPath arrow;
        arrow.addPolygon(QPolygonF(pointer));
        arrow.closeSubpath();
        outline = outline.united(arrow);
    }
    painter.setPen(QPen(BubbleEdge, 1));
    painter.setBrush(BubbleFill);
    painter.drawPath(outline);

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    painter.setFont(titleFont);
    painter.setPen(TitleColour);
    const QRect titleRect(bubble.left() + Margin, bubble.top() + Margin, bubble.width() - 2 * Margin, 20);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shown.title));

    QFont textFont = font();
    textFont.setPixelSize(12);
    painter.setFont(textFont);
    painter.setPen(TextColour);
    const QRect textRect(bubble.left() + Margin, titleRect.bottom() + 6, bubble.width() - 2 * Margin,
        bubble.height() - titleRect.height() - 3 * Margin - ButtonHeight - 6);
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(shown.text));
}

} // namespace tickvane
