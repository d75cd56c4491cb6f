#pragma once

#include <QAbstractScrollArea>

class QLineEdit;

namespace tickvane {

class GridCtrl;

// The cells of a grid: paints the rows into a buffer at the screen's pixel ratio, selects rows
// with the mouse, moves the current cell with the cursor keys, scrolls with the bars, the wheel
// and the touchpad, and edits one cell in place.
class GridSubCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit GridSubCtrl(GridCtrl& grid);

    // The viewport's size once the scroll bars that content of this size needs are shown.
    QSize ViewportFor(int contentWidth, int contentHeight) const;
    // Sets the scroll ranges from the grid's total width and height.
    void UpdateScrollRanges();
    void ScrollToCurrent();
    // Starts editing the current cell; false when the grid is not editable or there is no cell.
    bool BeginEdit();
    bool Editing() const;
    QLineEdit* Editor() const { return editor; }
    // Where a cell lies in the viewport (its scroll position taken off).
    QRect CellRect(int row, int column) const;
    // The size of the last paint buffer, in device pixels.
    QSize BufferSize() const { return bufferSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint(QPainter& painter) const;
    void PlaceEditor();
    void CommitEdit();
    void CancelEdit();

    GridCtrl& grid;
    QLineEdit* editor = nullptr;
    int editRow = -1;
    int editColumn = -1;
    QSize bufferSize;
    // What the wheel turned that did not yet make a whole pixel.
    QPointF wheelRest;
};

} // namespace tickvane
