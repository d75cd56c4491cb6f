#pragma once

#include <QMenu>
#include <QString>
#include <QWidget>

namespace tickvane {

class BitmapButton;

// "9:05 am", "12:30 pm": a time of day given in seconds after midnight.
QString TimeOfDayText(int secondsOfDay);
// " 9am", "11pm", "12am", "12pm": the popup's label of a whole hour (0–23).
QString HourLabel(int hour);

// The popup list of the 24 whole hours. Choosing one reports the hour and closes the popup, which
// then deletes itself.
class TimeMenu : public QMenu {
    Q_OBJECT

public:
    explicit TimeMenu(QWidget* parent = nullptr);

signals:
    void HourChosen(int hour);
};

// A time-of-day picker: the time as text, and an arrow button that opens the TimeMenu. A choice
// sets the time to the whole hour and sends Command(id).
class TimeSelDropDown : public QWidget {
    Q_OBJECT

public:
    TimeSelDropDown(int id, QWidget* parent = nullptr);

    int Id() const { return id; }
    int SecondsOfDay() const { return seconds; }
    void SetSecondsOfDay(int secondsOfDay);
    QString Text() const { return TimeOfDayText(seconds); }
    // Opens the popup below the control; returns it so the caller (or a test) can act on it.
    TimeMenu* OpenMenu();
    QSize sizeHint() const override;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int id;
    int seconds = 9 * 3600 + 30 * 60;
    BitmapButton* arrow = nullptr;
};

} // namespace tickvane
