#pragma once

#include "gui/controls/grid_model.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace tickvane {

class ColumnHeaderWindow;
class GridSubCtrl;

// A table of text rows: an optional column header strip across the top (its titles are the first
// row handed in) and the cell area below it, which scrolls and owns the in-place editor. Rows are
// selected with the mouse (Ctrl adds, Shift selects a range from the anchor), a current cell
// moves with the cursor keys, a marker column can show and toggle one mark per row. Everything
// the user does is reported through the signals.
class GridCtrl : public QWidget {
    Q_OBJECT

public:
    enum class Header { None, FirstRow };

    static constexpr const char* EmptyText = "No items to display";
    static constexpr int MinimumHeaderHeight = 20;

    GridCtrl(int id, Header header, QWidget* parent = nullptr);

    int Id() const { return id; }
    bool HasHeader() const { return header == Header::FirstRow; }
    // The last column takes the room left up to the control's width.
    void SetStretchLastColumn(bool stretch);
    // A 20-pixel column at the left with a green or red dot per row; a click there flips the mark.
    void SetMarkerColumn(bool shown);
    // Whether a cell may be edited in place (double-click, Enter or F2 on the current cell).
    void SetEditable(bool editable);
    // The font of cells and titles; selected rows use its bold form.
    void SetGridFont(const QFont& font);
    const QFont& GridFont() const { return normalFont; }
    const QFont& BoldFont() const { return boldFont; }

    // Replaces every row; with a header the first one holds the column titles. Columns keep their
    // widths and sort states while their titles stay the same.
    void SetRows(const std::vector<QStringList>& rows);
    void SetCellText(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    void SetRowColour(int row, int colourCode);
    void SetRowMark(int row, bool mark);
    // A click on the column's title then sorts: it is reported with `command`.
    void SetSortable(int column, int command);
    // Every column as wide as its widest text, rows 3/2 of the text height.
    void AutoSize();
    std::vector<int> SelectedRows() const;
    void Clear();
    // The titles (with a header) and every row's texts, as handed in.
    std::vector<QStringList> AllTexts() const;

    const GridModel& Model() const { return model; }
    ColumnHeaderWindow* HeaderWindow() const { return headerWindow; }
    GridSubCtrl* Cells() const { return cells; }
    int HeaderHeight() const;
    // The size the grid asks for: every column, and this many rows (fewer rows still get room for
    // that many, more scroll).
    void SetPreferredRows(int rows);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What a click on a column that does not sort does; the desktop's beep by default.
    void SetBeep(std::function<void()> beep) { this->beep = std::move(beep); }

signals:
    // An edited cell was committed.
    void CellCommitted(int row, int column);
    // A row's mark was flipped in the marker column.
    void MarkToggled(int row);
    // The mouse changed the selection by a click on this row.
    void SelectionChanged(int row);
    // The cursor keys moved the current cell.
    void CurrentCellMoved(int row, int column);
    // A sortable column's title was clicked; its sort state has flipped already.
    void HeaderClicked(int command, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ColumnHeaderWindow;
    friend class GridSubCtrl;

    void LayOutChildren();
    // With stretching, the last column takes what is left of the cell area's width.
    void Stretch();
    void ColumnsChanged();
    void ClickTitle(int column);
    void ResizeColumn(int column, int width);

    int id;
    Header header;
    GridModel model;
    QFont normalFont;
    QFont boldFont;
    bool stretchLast = false;
    bool editable = false;
    int lastNaturalWidth = 0;
    int preferredRows = 10;
    ColumnHeaderWindow* headerWindow = nullptr;
    GridSubCtrl* cells = nullptr;
    std::function<void()> beep;
};

} // namespace tickvane
