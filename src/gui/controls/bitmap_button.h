#pragma once

#include <QString>
#include <QWidget>

namespace tickvane {

// A push button drawn from a picture: the named one, and the one named with "SEL" appended while
// pressed (the normal one shifted down and right when there is none). It sizes itself to the
// picture and sends Command(id) when released inside. Never takes the keyboard focus.
class BitmapButton : public QWidget {
    Q_OBJECT

public:
    BitmapButton(int id, const QString& pictureName, QWidget* parent = nullptr);

    int Id() const { return id; }
    QString PictureName() const { return pictureName; }
    bool IsPressed() const { return pressed; }
    QSize sizeHint() const override;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Called for a click: sends the command. The link kind opens its target as well.
    virtual void Clicked();

private:
    int id;
    QString pictureName;
    bool pressed = false;
};

// A picture button that behaves like a link: a pointing hand over it, and a click opens its
// target (when it has one) besides sending its command (when its id is positive).
class BitmapButtonHyper : public BitmapButton {
    Q_OBJECT

public:
    BitmapButtonHyper(int id, const QString& pictureName, const QString& target, QWidget* parent = nullptr);

    QString Target() const { return target; }

protected:
    void Clicked() override;

private:
    QString target;
};

} // namespace tickvane
