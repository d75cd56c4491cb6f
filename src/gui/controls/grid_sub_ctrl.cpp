/*
 * Draws and scrolls a grid's cells and turns mouse, key and wheel input into changes to the owning
 * GridCtrl's model, followed by a repaint and one of the grid's signals. Model positions become
 * viewport ones by subtracting the two scroll bar values; scroll changes also move the header's
 * offset and any open editor. One QLineEdit, a child of the viewport, edits in place: BeginEdit
 * places and shows it over the current cell, CommitEdit or CancelEdit hide it and return focus,
 * and an editRow of -1 means no edit is open.
 */
#include "gui/controls/grid_sub_ctrl.h"

#include "gui/controls/grid_ctrl.h"
#include "gui/controls/grid_header_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tickvane {

namespace {

const QColor LightLine(231, 223, 206);
const QColor MiddleLine(214, 211, 198);

constexpr int TextIndent = 4;
// One notch of a mouse wheel scrolls three rows.
constexpr int RowsPerNotch = 3;
// Qt reports one standard wheel notch as an angle delta of 120.
constexpr double NotchAngle = 120.0;
// Where the marker dot sits in its row.
constexpr int DotLeft = 5;
constexpr int DotTop = 6;
constexpr int DotSize = 9;

// Code 2 draws red, 4 green, anything else black.
QColor TextColour(int colourCode)
{
    switch (colourCode) {
    case 2:
        return QColor(192, 0, 0);
    case 4:
        return QColor(0, 128, 0);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

GridSubCtrl::GridSubCtrl(GridCtrl& grid)
    : QAbstractScrollArea(&grid)
    , grid(grid)
{
    setFrameShape(QFrame::NoFrame);
    // Strong focus comes from both Tab and a click, so the cursor keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // No background fill: paintEvent covers the whole viewport from its buffer.
    viewport()->setAutoFillBackground(false);
    editor = new QLineEdit(viewport());
    editor->setFrame(false);
    editor->hide();
    // The filter sees the editor's keys before the editor does, for Enter and Escape.
    editor->installEventFilter(this);
    // Enter commits (see eventFilter); so does leaving the editor for another widget.
    connect(editor, &QLineEdit::editingFinished, this, &GridSubCtrl::CommitEdit);
}

QSize GridSubCtrl::ViewportFor(int contentWidth, int contentHeight) const
{
    // Decided from the whole area rather than the viewport of the moment, so that one bar never
    // keeps the other shown after the content has come to fit.
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const QSize area = size();
    bool across = contentWidth > area.width();
    // Each bar takes room from the other direction, so the horizontal one is decided first and the
    // vertical one may then bring it in.
    const bool down = contentHeight > area.height() - (across ? barHeight : 0);
    // Example: an area of 300 by 200, bars 16 thick and content of 290 by 250: the content fits
    // across but not down, the vertical bar leaves 284, so both bars show and the viewport is 284
    // by 184.
    if (down && !across)
        across = contentWidth > area.width() - barWidth;
    return QSize(std::max(0, area.width() - (down ? barWidth : 0)), std::max(0, area.height() - (across ? barHeight : 0)));
}

void GridSubCtrl::UpdateScrollRanges()
{
    const GridModel& model = grid.model;
    const QSize view = ViewportFor(model.TotalWidth(), model.TotalHeight());
    // The range is how far the content exceeds the viewport, 0 when it fits; one step either way
    // is a row's height.
    horizontalScrollBar()->setRange(0, std::max(0, model.TotalWidth() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, model.rowHeight));
    verticalScrollBar()->setRange(0, std::max(0, model.TotalHeight() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(std::max(1, model.rowHeight));
}

QRect GridSubCtrl::CellRect(int row, int column) const
{
    const GridModel& model = grid.model;
    if (column < 0 || column >= model.ColumnCount())
        return {};
    // Only the column is checked; the row just sets the vertical position, so a row past the grid
    // gives a rectangle below the content.
    return QRect(model.ColumnLeft(column) - horizontalScrollBar()->value(),
        row * model.rowHeight - verticalScrollBar()->value(), model.columns[static_cast<size_t>(column)].width,
        model.rowHeight);
}

void GridSubCtrl::ScrollToCurrent()
{
    const GridModel& model = grid.model;
    if (model.currentRow < 0 || model.currentColumn < 0)
        return;
    const int top = model.currentRow * model.rowHeight;
    QScrollBar* vertical = verticalScrollBar();
    // A row above the view is aligned to the top, one below it to the bottom; a row already
    // visible leaves the scroll alone.
    if (top < vertical->value())
        vertical->setValue(top);
    else if (top + model.rowHeight > vertical->value() + viewport()->height())
        vertical->setValue(top + model.rowHeight - viewport()->height());
    const int left = model.ColumnLeft(model.currentColumn);
    const int right = left + model.columns[static_cast<size_t>(model.currentColumn)].width;
    QScrollBar* horizontal = horizontalScrollBar();
    if (left < horizontal->value())
        horizontal->setValue(left);
    else if (right > horizontal->value() + viewport()->width())
        horizontal->setValue(std::min(left, right - viewport()->width()));
}

void GridSubCtrl::paintEvent(QPaintEvent*)
{
    // Drawn whole into a buffer of the screen's pixel size, then copied in one go.
    const qreal ratio = viewport()->devicePixelRatioF();
    // Sizing by the device pixel ratio keeps the buffer sharp on high-density screens.
    QPixmap buffer(viewport()->size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    bufferSize = buffer.size();
    {
        // This painter ends at the closing brace, before the buffer is copied.
        QPainter painter(&buffer);
        Paint(painter);
    }
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, buffer);
}

void GridSubCtrl::Paint(QPainter& painter) const
{
    const GridModel& model = grid.model;
    const QRect area(QPoint(0, 0), viewport()->size());
    painter.fillRect(area, Qt::white);
    if (model.Empty()) {
        painter.setFont(grid.GridFont());
        painter.setPen(QColor(96, 96, 96));
        // An empty grid shows its message centred in the space of the first two rows.
        painter.drawText(QRect(0, 0, area.width(), model.rowHeight * 2), Qt::AlignCenter, GridCtrl::EmptyText);
        return;
    }
    const int scrollX = horizontalScrollBar()->value();
    const int scrollY = verticalScrollBar()->value();
    const int firstRow = std::max(0, scrollY / model.rowHeight);
    // Example: scrolled 40 down with rows 19 high and a view 100 high, rows 2 to 7 are drawn,
    // fewer if the grid ends first.
    const int lastRow = std::min(model.RowCount() - 1, (scrollY + area.height()) / model.rowHeight);
    const QFontMetrics normalMetrics(grid.GridFont());
    const QFontMetrics boldMetrics(grid.BoldFont());
    for (int r = firstRow; r <= lastRow; ++r) {
        const GridRow& row = model.rows[static_cast<size_t>(r)];
        const int top = r * model.rowHeight - scrollY;
        // Selected rows are drawn in bold, and their text is shortened with the bold metrics to
        // match.
        const QFontMetrics& metrics = row.selected ? boldMetrics : normalMetrics;
        painter.setFont(row.selected ? grid.BoldFont() : grid.GridFont());
        painter.setPen(TextColour(row.colourCode));
        for (int c = 0; c < model.ColumnCount(); ++c) {
            const QRect cell = CellRect(r, c);
            if (cell.right() < 0 || cell.left() > area.width())
                continue;
            const QRect text = cell.adjusted(TextIndent, 0, -2, 0);
            // Text too wide for its cell ends in an ellipsis instead of running into the next
            // column.
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(row.cells.value(c), Qt::ElideRight, std::max(0, text.width())));
        }
        painter.setPen(MiddleLine);
        for (int c = 0; c < model.ColumnCount(); ++c) {
            // Each column's border sits on its last pixel.
            const int right = model.ColumnLeft(c + 1) - scrollX - 1;
            painter.drawLine(right, top, right, top + model.rowHeight - 1);
        }
        if (model.markerColumn) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing); // round dots
            painter.setPen(row.mark ? QColor(0, 110, 0) : QColor(150, 0, 0));
            painter.setBrush(row.mark ? QColor(40, 190, 40) : QColor(220, 40, 40));
            // The dot moves sideways with the scroll; the half-pixel shift puts its antialiased
            // outline on pixel centres.
            painter.drawEllipse(QRectF(DotLeft - scrollX + 0.5, top + DotTop + 0.5, DotSize - 1, DotSize - 1));
            painter.restore();
        }
        painter.setPen(LightLine);
        painter.drawLine(0, top + model.rowHeight - 1, area.width(), top + model.rowHeight - 1);
    }
    // The dotted outline of the current cell shows only while the cells have focus and no editor
    // covers it.
    if (hasFocus() && model.currentRow >= 0 && model.currentColumn >= 0 && !Editing()) {
        painter.save();
        painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(model.currentRow, model.currentColumn).adjusted(0, 0, -2, -2));
        painter.restore();
    }
}

void GridSubCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // An open edit is saved before the click changes the selection or current cell.
    if (Editing())
        CommitEdit();
    GridModel& model = grid.model;
    const QPoint at = event->position().toPoint();
    const int x = at.x() + horizontalScrollBar()->value();
    const int row = model.RowAt(at.y() + verticalScrollBar()->value());
    // A click below the last row (or on an empty grid) reaches no row and changes nothing.
    if (row < 0)
        return;
    // A marker click flips the mark and leaves the selection and current cell as they were.
    if (model.InMarkerColumn(x)) {
        model.ToggleMark(row);
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
        emit grid.MarkToggled(row);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    model.ClickRow(row, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
    // A click right of the last column still selects its row but leaves the current cell where it
    // was.
    const int column = model.ColumnAt(x);
    if (column >= 0) {
        model.currentRow = row;
        model.currentColumn = column;
    }
    viewport()->update();
    emit grid.SelectionChanged(row);
}

void GridSubCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const GridModel& model = grid.model;
    const int row = model.RowAt(at.y() + verticalScrollBar()->value());
    const int column = model.ColumnAt(at.x() + horizontalScrollBar()->value());
    // The press that began the double-click has already made the clicked cell current, so a
    // double-click on any cell opens it when SetEditable allows.
    if (row >= 0 && column >= 0 && row == model.currentRow && column == model.currentColumn)
        BeginEdit();
}

void GridSubCtrl::keyPressEvent(QKeyEvent* event)
{
    GridModel& model = grid.model;
    std::optional<GridMove> move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = GridMove::Left;
        break;
    case Qt::Key_Up:
        move = GridMove::Up;
        break;
    case Qt::Key_Right:
        move = GridMove::Right;
        break;
    case Qt::Key_Down:
        move = GridMove::Down;
        break;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With editing off or no current cell, these keys go on to the default handling.
        if (BeginEdit()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (!move) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Arrow keys are accepted even on an empty grid, so they go no further.
    event->accept();
    // An empty grid has no cell to move to and reports nothing.
    if (!model.MoveCurrent(*move))
        return;
    ScrollToCurrent();
    viewport()->update();
    emit grid.CurrentCellMoved(model.currentRow, model.currentColumn);
}

void GridSubCtrl::wheelEvent(QWheelEvent* event)
{
    // A touchpad reports pixels; a wheel reports angles, three rows a notch, partial notches of
    // fine wheels added up until they make whole pixels.
    QPointF delta = event->pixelDelta();
    if (delta.isNull()) {
        const double perNotch = RowsPerNotch * grid.model.rowHeight;
        // Example: rows 19 high make a notch 57 pixels; a fine wheel's delta of 10 gives 4.75.
        delta = QPointF(event->angleDelta()) * perNotch / NotchAngle;
    }
    // Shift turns a wheel with only vertical motion into a sideways scroll.
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    delta += wheelRest;
    const QPoint whole(static_cast<int>(std::trunc(delta.x())), static_cast<int>(std::trunc(delta.y())));
    // The fraction carries to the next event: 4.75 scrolls 4 and keeps 0.75, so four such events
    // scroll 19 in all.
    wheelRest = delta - QPointF(whole);
    // Positive deltas lower the scroll values, moving toward the top or left; the bars clamp to
    // their ranges.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - whole.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - whole.y());
    event->accept();
}

void GridSubCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A scroll bar coming or going changes the room the last column may take.
    grid.Stretch();
    // Stretch runs first, since the last column's new width changes the horizontal range.
    UpdateScrollRanges();
    grid.HeaderWindow()->update();
}

void GridSubCtrl::scrollContentsBy(int, int)
{
    // The whole viewport is repainted rather than its pixels shifted, and the header follows the
    // new horizontal value.
    grid.HeaderWindow()->SetOffset(horizontalScrollBar()->value());
    if (Editing())
        PlaceEditor();
    viewport()->update();
}

bool GridSubCtrl::BeginEdit()
{
    const GridModel& model = grid.model;
    // False lets keyPressEvent pass the key on.
    if (!grid.editable || model.currentRow < 0 || model.currentColumn < 0)
        return false;
    editRow = model.currentRow;
    editColumn = model.currentColumn;
    editor->setFont(grid.GridFont());
    editor->setText(grid.CellText(editRow, editColumn));
    PlaceEditor();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // All text is selected, so typing replaces the cell.
    editor->selectAll();
    return true;
}

bool GridSubCtrl::Editing() const
{
    return editRow >= 0;
}

void GridSubCtrl::PlaceEditor()
{
    const GridModel& model = grid.model;
    if (editColumn < 0 || editColumn >= model.ColumnCount())
        return;
    editor->setGeometry(model.ColumnLeft(editColumn) - horizontalScrollBar()->value(),
        editRow * model.rowHeight - verticalScrollBar()->value() + 1,
        model.columns[static_cast<size_t>(editColumn)].width, model.rowHeight);
}

void GridSubCtrl::CommitEdit()
{
    if (!Editing())
        return;
    const int row = editRow;
    const int column = editColumn;
    // Cleared before the editor hides: if losing focus makes it emit editingFinished, the
    // re-entered CommitEdit finds no edit and returns.
    editRow = editColumn = -1;
    editor->hide();
    // A cell gone since editing began is left unwritten by SetCellText.
    grid.SetCellText(row, column, editor->text());
    // Focus returns to the cells so the cursor keys work again.
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
    emit grid.CellCommitted(row, column);
}

void GridSubCtrl::CancelEdit()
{
    // Nothing is written back; clearing first means a commit set off by the editor losing focus
    // finds no edit to save.
    editRow = editColumn = -1;
    editor->hide();
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

bool GridSubCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor && event->type() == QEvent::KeyPress && Editing()) {
        // Taken here: the editor would pass Enter on to the cells, which would open it again.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            CancelEdit();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CommitEdit();
            return true;
        default:
            break;
        }
    }
    // Other keys and events go on to the editor as usual.
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace tickvane
