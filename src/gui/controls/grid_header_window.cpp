/*
 * Draws the column titles and turns mouse gestures on them into title clicks and column resizes on
 * the owning GridCtrl. Positions come from the grid's model in content coordinates, shifted by the
 * offset the cell area's horizontal scroll sets. A press first decides between resizing, when it
 * lands in a column's edge band, and a click. Moves then resize that column through
 * GridCtrl::ResizeColumn, and the release either ends the resize or reports the title click.
 */
#include "gui/controls/grid_header_window.h"

#include "gui/controls/grid_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tickvane {

namespace {

// The three shades of the grid's lines.
const QColor LightLine(231, 223, 206);
const QColor MiddleLine(214, 211, 198);
const QColor DarkLine(206, 199, 189);

constexpr int TextIndent = 4;

} // namespace

ColumnHeaderWindow::ColumnHeaderWindow(GridCtrl& grid)
    : QWidget(&grid)
    , grid(grid)
{
    // Tracking delivers moves with no button held, so the cursor can change over an edge.
    setMouseTracking(true);
    // Clicks on titles leave the keyboard focus with the cells.
    setFocusPolicy(Qt::NoFocus);
}

void ColumnHeaderWindow::SetOffset(int newOffset)
{
    if (newOffset == offset)
        return;
    offset = newOffset;
    update();
}

int ColumnHeaderWindow::ColumnAt(int x) const
{
    // Widget x plus the scroll offset gives the content x the model works in.
    return grid.model.ColumnAt(x + offset);
}

int ColumnHeaderWindow::ResizeColumnAt(int x) const
{
    const GridModel& model = grid.model;
    // The search runs from the last column, so where bands overlap, as at columns narrower than
    // the band, the rightmost edge wins.
    for (int c = model.ColumnCount() - 1; c >= 0; --c) {
        const int right = model.ColumnLeft(c + 1) - offset;
        // Example: a right edge at 150 takes presses from 146 to 152.
        if (x >= right - ResizeBandLeft && x <= right + ResizeBandRight)
            return c;
    }
    return -1;
}

void ColumnHeaderWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const GridModel& model = grid.model;
    painter.fillRect(rect(), palette().button());
    painter.setFont(grid.GridFont());
    const QFontMetrics metrics(grid.GridFont());
    for (int c = 0; c < model.ColumnCount(); ++c) {
        const GridColumn& column = model.columns[static_cast<size_t>(c)];
        const int left = model.ColumnLeft(c) - offset;
        const QRect cell(left, 0, column.width, height());
        if (cell.right() < 0 || cell.left() > width())
            continue;
        // The title leaves room for the arrow only on the sorting column.
        const int markerRoom = column.sortState ? 12 : 0;
        const QRect text = cell.adjusted(TextIndent, 0, -(2 + markerRoom), 0);
        painter.setPen(palette().buttonText().color());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(column.title, Qt::ElideRight, std::max(0, text.width())));
        if (column.sortState) {
            // The sort marker: a small arrow pointing up beside the title.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing); // a slanted edge
            // The arrow is 8 wide and 6 high, its tip 3 pixels above the middle and 8.5 pixels
            // left of the column's edge.
            const QPointF tip(cell.right() - 8.5, height() / 2.0 - 3);
            QPainterPath arrow;
            arrow.moveTo(tip);
            arrow.lineTo(tip + QPointF(4, 6));
            arrow.lineTo(tip + QPointF(-4, 6));
            arrow.closeSubpath();
            painter.fillPath(arrow, QColor(96, 96, 96));
            painter.restore();
        }
        // Each column ends in a grey line with a white one beside it, inset 3 pixels at top and
        // bottom.
        painter.setPen(MiddleLine);
        painter.drawLine(cell.right(), 3, cell.right(), height() - 4);
        painter.setPen(Qt::white);
        painter.drawLine(cell.right() + 1, 3, cell.right() + 1, height() - 4);
    }
    painter.setPen(LightLine);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(DarkLine);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void ColumnHeaderWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    // Edges are checked first, so a press in a band never counts as a title click.
    resizing = ResizeColumnAt(x);
    if (resizing >= 0) {
        resizeStartX = x;
        resizeStartWidth = grid.model.columns[static_cast<size_t>(resizing)].width;
        // The press holds the mouse until it is released, wherever it goes meanwhile.
        pressedColumn = -1;
        return;
    }
    pressedColumn = ColumnAt(x);
}

void ColumnHeaderWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (resizing >= 0) {
        // Example: a press at 100 on a 60-pixel column, moved to 130, asks for 90; ResizeColumn
        // keeps at least 8.
        grid.ResizeColumn(resizing, resizeStartWidth + x - resizeStartX);
        return;
    }
    // With no resize in progress the cursor shows whether a press here would resize.
    setCursor(ResizeColumnAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void ColumnHeaderWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (resizing >= 0) {
        resizing = -1;
        return;
    }
    const int column = ColumnAt(event->position().toPoint().x());
    // A click needs the release over the column it started on; dragging off the title cancels it.
    if (column >= 0 && column == pressedColumn)
        grid.ClickTitle(column);
    pressedColumn = -1;
}

} // namespace tickvane
