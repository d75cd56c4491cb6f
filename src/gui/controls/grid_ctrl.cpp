/*
 * Assembles the grid widget from a GridModel, a header strip and a scrolling cell area, and keeps
 * the three in step. Setters change the model and then call ColumnsChanged, which recomputes the
 * scroll ranges, passes the horizontal scroll to the header and repaints both children. Changes to
 * size also go through Stretch, so a stretched last column refills the width. The header and cell
 * children call back into ClickTitle, ResizeColumn and Stretch as friends. Widths are measured in
 * the bold font, row and header heights in the normal one.
 */
#include "gui/controls/grid_ctrl.h"

#include "gui/controls/grid_header_window.h"
#include "gui/controls/grid_sub_ctrl.h"
#include "gui/platform/font_mapping.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace tickvane {

namespace {

// AutoSize adds this to every measured text; TitlePadding serves there as the smallest width any
// column gets.
constexpr int CellPadding = 8;
// Titles carry the sort marker's room besides their padding.
constexpr int TitlePadding = 10;
// Room AutoSize adds to a sortable title, matching the 12 pixels the header keeps free beside a
// sorting column's title for its arrow.
constexpr int SortMarkerRoom = 12;

} // namespace

GridCtrl::GridCtrl(int id, Header header, QWidget* parent)
    : QWidget(parent)
    , id(id)
    , header(header)
    , beep([] { QApplication::beep(); })
{
    // The children must exist before SetGridFont below, which lays them out and updates both
    // through ColumnsChanged.
    headerWindow = new ColumnHeaderWindow(*this);
    headerWindow->setVisible(HasHeader());
    cells = new GridSubCtrl(*this);
    // Focus given to the grid goes to the cell area, where the key handling lives.
    setFocusProxy(cells);
    SetGridFont(MappedFont("MS Sans Serif", 10));
}

void GridCtrl::SetStretchLastColumn(bool stretch)
{
    stretchLast = stretch;
    Stretch();
    ColumnsChanged();
}

void GridCtrl::SetMarkerColumn(bool shown)
{
    model.markerColumn = shown;
    ColumnsChanged();
}

void GridCtrl::SetEditable(bool canEdit)
{
    editable = canEdit;
}

void GridCtrl::SetGridFont(const QFont& font)
{
    normalFont = font;
    normalFont.setBold(false);
    boldFont = font;
    boldFont.setBold(true);
    // Rows are 3/2 of the text height; a font always has one, so a row is never 0 pixels high.
    model.rowHeight = std::max(1, QFontMetrics(normalFont).height() * 3 / 2);
    // Example: 13-pixel text gives 19-pixel rows; the header height also follows the font, so the
    // children are laid out again before the repaint.
    LayOutChildren();
    ColumnsChanged();
}

void GridCtrl::SetRows(const std::vector<QStringList>& rows)
{
    size_t first = 0;
    if (HasHeader()) {
        // With a header and no rows at all the titles are empty, so any existing columns are
        // dropped.
        const QStringList titles = rows.empty() ? QStringList() : rows.front();
        first = rows.empty() ? 0 : 1;
        // Columns survive only when their count and every title match; otherwise they are rebuilt
        // with width 0 and no sorting, so AutoSize or ResizeColumn must give them a width.
        bool same = static_cast<qsizetype>(model.columns.size()) == titles.size();
        for (size_t i = 0; same && i < model.columns.size(); ++i)
            same = model.columns[i].title == titles[static_cast<qsizetype>(i)];
        if (!same) {
            model.columns.clear();
            for (const QString& title : titles)
                model.columns.push_back({ title });
        }
    }
    model.rows.clear();
    qsizetype widest = 0;
    // Rows longer than the titles keep their extra cells; the padding below only lengthens short
    // rows.
    for (size_t i = first; i < rows.size(); ++i) {
        model.rows.push_back({ rows[i] });
        widest = std::max(widest, rows[i].size());
    }
    // Without titles the columns are as many as the widest row has cells.
    if (!HasHeader())
        model.columns.resize(static_cast<size_t>(widest));
    for (GridRow& row : model.rows)
        while (row.cells.size() < static_cast<qsizetype>(model.columns.size()))
            row.cells.append(QString());
    // The anchor and current cell may point past the new rows or columns.
    model.ClampCursor();
    ColumnsChanged();
}

void GridCtrl::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= model.RowCount() || column < 0 || column >= model.ColumnCount())
        return;
    // Only the text changes; column widths stay as they are until AutoSize runs again.
    model.rows[static_cast<size_t>(row)].cells[column] = text;
    cells->viewport()->update();
}

QString GridCtrl::CellText(int row, int column) const
{
    if (row < 0 || row >= model.RowCount() || column < 0 || column >= model.ColumnCount())
        return {};
    // value() gives an empty string for a cell the row lacks.
    return model.rows[static_cast<size_t>(row)].cells.value(column);
}

void GridCtrl::SetRowColour(int row, int colourCode)
{
    if (row < 0 || row >= model.RowCount())
        return;
    // The cell area picks the text colour from this code: 2 red, 4 green, anything else black.
    model.rows[static_cast<size_t>(row)].colourCode = colourCode;
    cells->viewport()->update();
}

void GridCtrl::SetRowMark(int row, bool mark)
{
    if (row < 0 || row >= model.RowCount())
        return;
    model.rows[static_cast<size_t>(row)].mark = mark;
    cells->viewport()->update();
}

void GridCtrl::SetSortable(int column, int command)
{
    if (column < 0 || column >= model.ColumnCount())
        return;
    GridColumn& sorted = model.columns[static_cast<size_t>(column)];
    sorted.sortable = true;
    sorted.command = command;
    // Only the header repaints; the sort state stays 0 until a title is clicked.
    headerWindow->update();
}

void GridCtrl::AutoSize()
{
    // Measured in bold, so that selecting a row never cuts its texts.
    const QFontMetrics metrics(boldFont);
    // Example: a sortable title 40 pixels wide in bold gives 40 + 8 + 2 + 12 = 62; a cell 70
    // pixels wide raises that to 78; a column with nothing to measure still gets 10.
    for (size_t c = 0; c < model.columns.size(); ++c) {
        GridColumn& column = model.columns[c];
        int width = 0;
        if (HasHeader())
            width = metrics.horizontalAdvance(column.title) + CellPadding + 2
                + (column.sortable ? SortMarkerRoom : 0);
        for (const GridRow& row : model.rows)
            width = std::max(width, metrics.horizontalAdvance(row.cells.value(static_cast<qsizetype>(c))) + CellPadding);
        column.width = std::max(width, TitlePadding);
    }
    model.rowHeight = std::max(1, QFontMetrics(normalFont).height() * 3 / 2);
    // The measured width is recorded before Stretch widens the last column, so a later Stretch
    // never takes a stretched width as its floor.
    lastNaturalWidth = model.columns.empty() ? 0 : model.columns.back().width;
    Stretch();
    ColumnsChanged();
    updateGeometry();
}

std::vector<int> GridCtrl::SelectedRows() const
{
    return model.SelectedRows();
}

void GridCtrl::Clear()
{
    model.rows.clear();
    // With a header the titles remain and the empty text shows; without one the columns came from
    // the rows and go with them.
    if (!HasHeader())
        model.columns.clear();
    model.ClampCursor();
    ColumnsChanged();
}

std::vector<QStringList> GridCtrl::AllTexts() const
{
    std::vector<QStringList> texts;
    if (HasHeader()) {
        QStringList titles;
        for (const GridColumn& column : model.columns)
            titles.append(column.title);
        texts.push_back(titles);
    }
    for (const GridRow& row : model.rows)
        texts.push_back(row.cells);
    return texts;
}

void GridCtrl::SetPreferredRows(int rows)
{
    preferredRows = std::max(1, rows);
    updateGeometry();
}

QSize GridCtrl::sizeHint() const
{
    int width = model.TotalWidth();
    // With stretching the hint uses the last column's natural width rather than what it was
    // stretched to, so the hint does not grow with the current size.
    if (stretchLast && !model.columns.empty())
        width += lastNaturalWidth - model.columns.back().width;
    // More rows than the preferred count will scroll, so room for the vertical bar is added.
    if (model.RowCount() > preferredRows)
        width += cells->verticalScrollBar()->sizeHint().width();
    // Example: a 20-pixel header, rows 19 high and 10 preferred rows ask for 20 + 190 + 2 = 212
    // pixels.
    return QSize(width + 2, HeaderHeight() + preferredRows * model.rowHeight + 2);
}

QSize GridCtrl::minimumSizeHint() const
{
    return QSize(80, HeaderHeight() + 2 * model.rowHeight);
}

int GridCtrl::HeaderHeight() const
{
    if (!HasHeader())
        return 0;
    // Example: a 13-pixel font gives 19, raised to the 20-pixel minimum.
    return std::max(MinimumHeaderHeight, QFontMetrics(normalFont).height() + 6);
}

void GridCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Children first: Stretch asks the cell area for its viewport, which depends on that area's
    // new size.
    LayOutChildren();
    Stretch();
    ColumnsChanged();
}

void GridCtrl::LayOutChildren()
{
    const int top = HeaderHeight();
    headerWindow->setGeometry(0, 0, width(), top);
    // The max keeps the cell area from a negative height when the grid is shorter than its header.
    cells->setGeometry(0, top, width(), std::max(0, height() - top));
}

void GridCtrl::Stretch()
{
    if (!stretchLast || model.columns.empty())
        return;
    GridColumn& last = model.columns.back();
    // 0 means no width has been recorded yet, as when stretching is switched on before AutoSize.
    if (lastNaturalWidth == 0)
        lastNaturalWidth = last.width;
    const int left = model.ColumnLeft(model.ColumnCount() - 1);
    // The scroll-bar decision is made with the natural width, so a stretched last column never
    // brings up the horizontal bar that would then narrow it.
    const int view = cells->ViewportFor(left + lastNaturalWidth, model.TotalHeight()).width();
    // Example: left edge 200, natural width 60 and a viewport 400 wide give 200; a viewport of 230
    // gives 60, so the column never shrinks below its natural width.
    last.width = std::max(lastNaturalWidth, view - left);
}

void GridCtrl::ColumnsChanged()
{
    // Ranges first: setting them can clamp the horizontal value the header then copies.
    cells->UpdateScrollRanges();
    headerWindow->SetOffset(cells->horizontalScrollBar()->value());
    headerWindow->update();
    cells->viewport()->update();
}

void GridCtrl::ClickTitle(int column)
{
    if (column < 0 || column >= model.ColumnCount())
        return;
    GridColumn& clicked = model.columns[static_cast<size_t>(column)];
    if (!clicked.sortable) {
        // SetBeep may have set an empty function, so it is checked before the call.
        if (beep)
            beep();
        return;
    }
    // Only one column sorts at a time; a second click on the same title sets it back to 0.
    for (GridColumn& each : model.columns)
        if (&each != &clicked)
            each.sortState = 0;
    clicked.sortState = clicked.sortState ? 0 : 1;
    headerWindow->update();
    emit HeaderClicked(clicked.command, column);
}

void GridCtrl::ResizeColumn(int column, int width)
{
    if (column < 0 || column >= model.ColumnCount())
        return;
    model.columns[static_cast<size_t>(column)].width = std::max(ColumnHeaderWindow::MinimumColumnWidth, width);
    // Dragging the last column sets its natural width, which Stretch may then widen again to fill
    // the view.
    if (column == model.ColumnCount() - 1)
        lastNaturalWidth = model.columns.back().width;
    Stretch();
    ColumnsChanged();
}

} // namespace tickvane
