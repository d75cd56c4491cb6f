#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tickvane {

class CircleButton;

// A speech bubble: a rounded box of text with a pointer to a point of its owner. It is a child of
// the owner drawn over its other children (a separate top-level window cannot be placed where we
// want it on every desktop), and only its shape takes the mouse: clicks beside the box and the
// pointer reach the widgets below. Box and point are in the owner's coordinates; the widget
// covers the box extended to include the point.
class BubblePointer : public QWidget {
    Q_OBJECT

public:
    BubblePointer(const QString& text, QPoint point, QRect box, QWidget* owner);

    void SetText(const QString& text);
    QString Text() const { return text; }
    // A bold first line above the text; empty for none.
    void SetTitle(const QString& title);
    QString Title() const { return title; }
    void SetPoint(QPoint point);
    void SetBox(QRect box);
    void Place(QPoint point, QRect box);
    QPoint Point() const { return point; }
    QRect Box() const { return box; }
    // Where the text goes, in the bubble's own coordinates; owners put their buttons below it.
    QRect TextArea() const;
    // The outline, in the bubble's own coordinates.
    QPainterPath Outline() const;

    // A round button inside the bubble (rectangle in the bubble's own coordinates) whose command
    // the bubble passes on as its own.
    CircleButton* AddButton(int id, const QString& label, QRect area);

    static constexpr int CornerRadius = 10;
    static constexpr int PointerWidth = 18;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Relayout();

    QString text;
    QString title;
    QPoint point;
    QRect box;
    QFont font;
};

} // namespace tickvane
