/*
 * Holds the grid's data and answers the geometry and selection questions the widgets ask, without
 * drawing anything. Column positions are running sums of widths after the optional marker column,
 * and every row is rowHeight high, so hit tests are a walk over widths or one division. Selection,
 * mark and cursor change here, and the widgets repaint and signal afterwards; ClampCursor must
 * follow any replacement of rows or columns.
 */
#include "gui/controls/grid_model.h"

#include <algorithm>

namespace tickvane {

int GridModel::ColumnLeft(int column) const
{
    // Example: with the marker column and widths 50 and 70, column 2's left edge, which is also
    // TotalWidth, is 20 + 50 + 70 = 140; any column past the end gives the same.
    int x = markerColumn ? MarkerWidth : 0;
    for (int i = 0; i < column && i < ColumnCount(); ++i)
        x += columns[static_cast<size_t>(i)].width;
    return x;
}

int GridModel::TotalWidth() const
{
    return ColumnLeft(ColumnCount());
}

int GridModel::RowAt(int y) const
{
    if (y < 0)
        return -1;
    // Example: y = 37 with rows 19 high is row 1.
    const int row = y / std::max(1, rowHeight);
    return row < RowCount() ? row : -1;
}

int GridModel::ColumnAt(int x) const
{
    int left = markerColumn ? MarkerWidth : 0;
    if (x < left)
        return -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        left += columns[static_cast<size_t>(i)].width;
        if (x < left)
            return i;
    }
    return -1;
}

bool GridModel::ClickRow(int row, bool ctrl, bool shift)
{
    if (row < 0 || row >= RowCount())
        return false;
    if (!ctrl)
        for (GridRow& each : rows)
            each.selected = false;
    // Without a valid anchor a Shift-click acts as a plain click. The range leaves the anchor
    // alone, so further Shift-clicks count from the same row; with Ctrl too, the range adds to
    // what was selected.
    if (shift && anchor >= 0 && anchor < RowCount()) {
        const auto [from, to] = std::minmax(anchor, row);
        for (int i = from; i <= to; ++i)
            rows[static_cast<size_t>(i)].selected = true;
    } else {
        GridRow& clicked = rows[static_cast<size_t>(row)];
        // After a click without Ctrl every row was deselected, so this flip selects the row; with
        // Ctrl it toggles.
        clicked.selected = !clicked.selected;
        anchor = row;
    }
    return true;
}

bool GridModel::MoveCurrent(GridMove move)
{
    if (Empty())
        return false;
    int column = std::max(currentColumn, 0);
    int row = std::max(currentRow, 0);
    // Without a current cell the move is ignored and the cursor lands on row 0, column 0.
    if (currentColumn >= 0 && currentRow >= 0) {
        switch (move) {
        case GridMove::Left:
            --column;
            break;
        case GridMove::Right:
            ++column;
            break;
        case GridMove::Up:
            --row;
            break;
        case GridMove::Down:
            ++row;
            break;
        }
    }
    currentColumn = std::clamp(column, 0, ColumnCount() - 1);
    currentRow = std::clamp(row, 0, RowCount() - 1);
    return true;
}

bool GridModel::ToggleMark(int row)
{
    if (row < 0 || row >= RowCount())
        return false;
    GridRow& marked = rows[static_cast<size_t>(row)];
    marked.mark = !marked.mark;
    return true;
}

std::vector<int> GridModel::SelectedRows() const
{
    std::vector<int> selected;
    for (int i = 0; i < RowCount(); ++i)
        if (rows[static_cast<size_t>(i)].selected)
            selected.push_back(i);
    return selected;
}

void GridModel::ClampCursor()
{
    if (anchor >= RowCount())
        anchor = -1;
    // An empty grid, or a cell past the new bounds, clears row and column together.
    if (currentRow >= RowCount() || currentColumn >= ColumnCount() || Empty()) {
        currentRow = -1;
        currentColumn = -1;
    }
}

} // namespace tickvane
