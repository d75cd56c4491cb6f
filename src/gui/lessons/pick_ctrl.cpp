/*
 * Draws a scrolling list of titles in fixed 22-pixel rows and turns mouse input into hover and
 * selection. A row's place is always row * RowHeight minus the scroll bar value, and RowAt,
 * RowRect, Select and painting all share that mapping. UpdateScrollBar must therefore run whenever
 * the row count or the viewport height changes. A left click selects a row and emits Picked;
 * leaving the viewport clears the hover.
 */
#include "gui/lessons/pick_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace tickvane {

PickCtrl::PickCtrl(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(RowHeight);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
}

void PickCtrl::SetRows(const QStringList& titles)
{
    rows = titles;
    selected = -1;
    hovered = -1;
    UpdateScrollBar();
    viewport()->update();
}

void PickCtrl::Select(int row)
{
    selected = row >= 0 && row < rows.size() ? row : -1;
    if (selected >= 0) {
        // Keep the selected row in view.
        QScrollBar* bar = verticalScrollBar();
        // Example with a 100-pixel viewport at scroll 0 and row 9: its top is 198 and its bottom
        // 220 passes 100, so the bar moves to 120 and the row ends flush with the bottom.
        const int top = selected * RowHeight;
        if (top < bar->value())
            bar->setValue(top);
        else if (top + RowHeight > bar->value() + viewport()->height())
            bar->setValue(top + RowHeight - viewport()->height());
    }
    viewport()->update();
}

int PickCtrl::RowAt(QPoint point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return -1;
    // Example: y 30 at scroll 142 gives (30 + 142) / 22, which is row 7.
    const int row = (point.y() + verticalScrollBar()->value()) / RowHeight;
    return row < rows.size() ? row : -1;
}

QRect PickCtrl::RowRect(int row) const
{
    return QRect(0, row * RowHeight - verticalScrollBar()->value(), viewport()->width(), RowHeight);
}

void PickCtrl::UpdateScrollBar()
{
    const int content = static_cast<int>(rows.size()) * RowHeight;
    QScrollBar* bar = verticalScrollBar();
    // Ten rows make 220 pixels; in a 100-pixel viewport the range is 0 to 120. A list shorter than
    // the viewport gets range 0, which hides the as-needed bar.
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
}

void PickCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void PickCtrl::DrawPill(QPainter& p, int row, int radius, QColor outline, QColor fill) const
{
    const QRect rect = RowRect(row);
    // For a 200-pixel viewport the pill spans x 10.5 to 188.5 and is 19 pixels tall; the half
    // pixels put the thin outline on pixel centres.
    const QRectF pill(PillLeft + 0.5, rect.top() + 1.5, rect.width() - PillLeft - PillRightMargin, RowHeight - 3);
    p.save();
    // The round ends need smooth edges.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(outline);
    p.setBrush(fill);
    p.drawRoundedRect(pill, radius, radius);
    p.restore();
}

void PickCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    if (hovered >= 0 && hovered != selected)
        DrawPill(p, hovered, 7, QColor(128, 255, 255), QColor(192, 255, 255));
    if (selected >= 0)
        DrawPill(p, selected, 8, QColor(64, 64, 255), QColor(192, 192, 255));
    p.setPen(Qt::black);
    const int first = verticalScrollBar()->value() / RowHeight;
    for (int row = first; row < rows.size(); ++row) {
        const QRect rect = RowRect(row);
        if (rect.top() > viewport()->height())
            break;
        // The text sits 8 pixels inside the pill and ends 4 before its end: x 18 to 184 for a
        // 200-pixel viewport. Longer titles lose their tail to an ellipsis.
        const QRect text = rect.adjusted(PillLeft + 8, 0, -PillRightMargin - 4, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(rows.at(row), Qt::ElideRight, text.width()));
    }
}

void PickCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint());
    if (row != hovered) {
        hovered = row;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
}

void PickCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowAt(event->position().toPoint());
    if (row < 0)
        return;
    Select(row);
    // Picked fires on every click, even on the row already selected, while Select alone never
    // emits.
    emit Picked(row);
}

bool PickCtrl::viewportEvent(QEvent* event)
{
    // Leave reaches the viewport, not the scroll area, so the hover is cleared here.
    if (event->type() == QEvent::Leave && hovered >= 0) {
        hovered = -1;
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

ModulePickCtrl::ModulePickCtrl(QWidget* parent)
    : PickCtrl(parent)
{
    setObjectName("ModulePickCtrl");
}

LessonPickCtrl::LessonPickCtrl(QWidget* parent)
    : PickCtrl(parent)
{
    setObjectName("LessonPickCtrl");
}

} // namespace tickvane
