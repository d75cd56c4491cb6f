#pragma once

#include "gui/controls/repeat_timer.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

namespace tickvane {

enum class AutoRepeat { Off, On };

// A round push button with a text label or a picture. A click sends Command(id) on release; with
// auto-repeat the command goes at once on press and again while the button is held, paced like a
// held key. It never takes the keyboard focus, so space and Enter keep reaching the window.
class CircleButton : public QWidget {
    Q_OBJECT

public:
    CircleButton(int id, QColor colour, QWidget* parent = nullptr);

    int Id() const { return id; }

    // Text label, drawn centred in `textColour` with the given face and pixel height.
    void SetLabel(const QString& text) { Change(label, text); }
    QString Label() const { return label; }
    void SetTextColour(QColor colour) { Change(textColour, colour); }
    void SetTextHeight(int height) { Change(textHeight, height); }
    void SetTextFace(const QString& face) { Change(textFace, face); }
    void SetBold(bool on) { Change(bold, on); }
    void SetLabelOffset(QPoint offset) { Change(labelOffset, offset); }
    // Picture instead of a label: the named picture, and the one named with "SEL" appended while
    // pressed (the normal one, shifted, when there is none).
    void SetPicture(const QString& name) { Change(pictureName, name); }
    void SetColour(QColor newColour) { Change(colour, newColour); }
    QColor Colour() const { return colour; }
    // A background colour behind the circle; invalid = transparent.
    void SetBackground(QColor newBackground) { Change(background, newBackground); }

    void SetAutoRepeat(AutoRepeat mode, float speedDivisor = 1.0f);
    // Replaces the repeat timer (tests drive it by hand) and the pacing.
    void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);
    void SetRepeatTiming(RepeatTiming timing) { repeatTiming = timing; }
    RepeatTiming Timing() const { return repeatTiming; }

    // Shown pressed without a mouse: the window presses its Next and trade buttons for keys.
    void ShowPressed(bool on);
    bool IsPressed() const { return pressed; }
    bool IsRepeating() const;

    QSize sizeHint() const override;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets a member that shows in the picture, repainting only when it changed.
    template <typename T> void Change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        update();
    }
    void StopRepeat();
    void RepeatStep();
    // Sends the command while the button is still held, then asks for the next step in `wait` ms.
    void StepAndSchedule(int wait);
    bool StillHeld() const;
    bool Inside(QPointF point) const;
    QRectF CircleRect() const;

    int id;
    QColor colour;
    QColor textColour { 255, 255, 255 };
    QColor background;
    QString label;
    QString textFace { "Arial" };
    int textHeight = 16;
    bool bold = true;
    QPoint labelOffset;
    QString pictureName;
    AutoRepeat autoRepeat = AutoRepeat::Off;
    float speedDivisor = 1.0f;
    RepeatTiming repeatTiming;
    std::unique_ptr<RepeatTimer> repeatTimer;
    bool pressed = false;
    bool hovered = false;
    bool stepping = false;
};

} // namespace tickvane
