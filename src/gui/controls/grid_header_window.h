#pragma once

#include <QWidget>

namespace tickvane {

class GridCtrl;

// The column titles above a grid's cells, scrolled sideways with them. A click on a title sorts
// by that column (or beeps when it does not sort); dragging near a title's right edge resizes
// its column.
class ColumnHeaderWindow : public QWidget {
    Q_OBJECT

public:
    // How far left and right of a column's right edge a press starts resizing it.
    static constexpr int ResizeBandLeft = 4;
    static constexpr int ResizeBandRight = 2;
    static constexpr int MinimumColumnWidth = 8;

    explicit ColumnHeaderWindow(GridCtrl& grid);

    // The cell area's horizontal scroll, in pixels.
    void SetOffset(int offset);
    int Offset() const { return offset; }
    // The column whose right edge lies under x (widget coordinates), or -1.
    int ResizeColumnAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ColumnAt(int x) const;

    GridCtrl& grid;
    int offset = 0;
    int pressedColumn = -1;
    int resizing = -1;
    int resizeStartX = 0;
    int resizeStartWidth = 0;
};

} // namespace tickvane
