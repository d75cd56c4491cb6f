#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

namespace tickvane {

// A vertical list of titles drawn on white, one row each: the selected row as a blue pill, the
// row under the pointer as a cyan one. A click selects a row and emits Picked. A scroll bar
// appears when the rows do not fit; the wheel and the touchpad scroll it.
class PickCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int RowHeight = 22;
    static constexpr int PillLeft = 10;
    static constexpr int PillRightMargin = 12;

    explicit PickCtrl(QWidget* parent = nullptr);

    void SetRows(const QStringList& titles);
    const QStringList& Rows() const { return rows; }
    // -1 for none; out of range selects none. Emits nothing.
    void Select(int row);
    int Selected() const { return selected; }
    int Hovered() const { return hovered; }
    // The row at a viewport point, or -1.
    int RowAt(QPoint point) const;
    // The viewport rectangle of a row at the current scroll position.
    QRect RowRect(int row) const;

signals:
    void Picked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBar();
    void DrawPill(QPainter& p, int row, int radius, QColor outline, QColor fill) const;

    QStringList rows;
    int selected = -1;
    int hovered = -1;
};

// The module list of the lesson dialog.
class ModulePickCtrl : public PickCtrl {
    Q_OBJECT

public:
    explicit ModulePickCtrl(QWidget* parent = nullptr);
};

// The lessons of the chosen module.
class LessonPickCtrl : public PickCtrl {
    Q_OBJECT

public:
    static constexpr int ControlId = 1130;
    explicit LessonPickCtrl(QWidget* parent = nullptr);
};

} // namespace tickvane
