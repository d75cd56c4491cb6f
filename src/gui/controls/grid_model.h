#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tickvane {

// One row of a grid: a text per column, the mark shown in the marker column, whether the row is
// selected, and its colour code (0 plain, 2 a loss, 4 a gain).
struct GridRow {
    QStringList cells;
    bool mark = false;
    bool selected = false;
    int colourCode = 0;
};

// One column as the header shows it. `sortState` 1 means this column sorts the list.
struct GridColumn {
    QString title;
    int width = 0;
    bool sortable = false;
    int sortState = 0;
    int command = 0;
};

enum class GridMove { Left, Up, Right, Down };

// The grid's rows, columns, selection and cursor, and the pixel layout of its cells, without any
// widget. Pixel positions are in content coordinates: x = 0 is the left edge of the marker column
// (or of the first column without one), y = 0 the top of the first row.
class GridModel {
public:
    static constexpr int MarkerWidth = 20;

    std::vector<GridRow> rows;
    std::vector<GridColumn> columns;
    bool markerColumn = false;
    int rowHeight = 1; // never 0, so no division by it fails and every row has a place
    int anchor = -1; // the row a Shift-click selects from; -1 when none
    int currentColumn = -1;
    int currentRow = -1;

    int RowCount() const { return static_cast<int>(rows.size()); }
    int ColumnCount() const { return static_cast<int>(columns.size()); }
    bool Empty() const { return rows.empty() || columns.empty(); }

    // The left edge of a column (after the marker column) and the width of all of them.
    int ColumnLeft(int column) const;
    int TotalWidth() const;
    int TotalHeight() const { return RowCount() * rowHeight; }
    // The row under a content y, or -1 below the last row (or above the first).
    int RowAt(int y) const;
    // The column under a content x, or -1 in the marker column or right of the last column.
    int ColumnAt(int x) const;
    bool InMarkerColumn(int x) const { return markerColumn && x >= 0 && x < MarkerWidth; }

    // A click on a row: without Ctrl every row is deselected first; with Shift (and an anchor)
    // every row from the anchor to this one is selected; otherwise this row flips and becomes the
    // anchor. False, with nothing changed, for a row that does not exist.
    bool ClickRow(int row, bool ctrl, bool shift);
    // Moves the current cell one step, clamped to the first and last column and row; without a
    // current cell it goes to the first cell. False for an empty grid.
    bool MoveCurrent(GridMove move);
    bool ToggleMark(int row);
    std::vector<int> SelectedRows() const;
    // After the rows were replaced: the anchor and the current cell lose rows that are gone.
    void ClampCursor();
};

} // namespace tickvane
