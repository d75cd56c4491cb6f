/*
 * Implements a time-of-day picker that shows its time as text and offers the whole hours in a
 * popup. Clicking the field or its arrow button opens a new TimeMenu below the control. A chosen
 * hour sets the time to that hour on the hour and sends Command(id). Times are kept as seconds
 * after midnight and wrapped into one day by the same double modulo that the text helpers use.
 */
#include "gui/controls/time_sel_drop_down.h"

#include "gui/controls/bitmap_button.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace tickvane {

namespace {
constexpr int SecondsPerDay = 24 * 3600;
} // namespace

QString TimeOfDayText(int secondsOfDay)
{
    // The double modulo wraps negative and oversized values. For example, -60 % 86400 is -60, plus
    // 86400 gives 86340, which is 11:59 pm; 90000 becomes 3600, which is 1:00 am.
    const int inDay = ((secondsOfDay % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    const int hour = inDay / 3600;
    const int minute = inDay % 3600 / 60;
    // Hours 0 and 12 both show as 12, and am or pm tells them apart; hour 13 shows as 1 with pm.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%d:%02d %s", shown, minute, hour < 12 ? "am" : "pm");
}

QString HourLabel(int hour)
{
    const int inDay = ((hour % 24) + 24) % 24;
    if (inDay == 0)
        return QStringLiteral("12am");
    if (inDay == 12)
        return QStringLiteral("12pm");
    // "%2d" pads one-digit hours with a space, so " 9am" lines up with "11pm". Hours 0 and 12 are
    // handled above because inDay % 12 would give 0 for them.
    return QString::asprintf("%2d%s", inDay % 12, inDay < 12 ? "am" : "pm");
}

TimeMenu::TimeMenu(QWidget* parent)
    : QMenu(parent)
{
    // Every OpenMenu builds a new menu, and this flag frees it when it closes, whether through a
    // choice or by being dismissed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(MappedFont("MS Sans Serif", 10));
    for (int hour = 0; hour < 24; ++hour) {
        QAction* action = addAction(HourLabel(hour));
        connect(action, &QAction::triggered, this, [this, hour] {
            // The hour is reported before close() runs, so the receiver sees it while the menu
            // still exists.
            emit HourChosen(hour);
            close();
        });
    }
}

TimeSelDropDown::TimeSelDropDown(int id, QWidget* parent)
    : QWidget(parent)
    , id(id)
    , arrow(new BitmapButton(0, "IDB_ARROWBUTTON", this))
{
    setFocusPolicy(Qt::NoFocus);
    // Any command from the arrow opens the menu; the arrow's own id of 0 is not looked at.
    connect(arrow, &BitmapButton::Command, this, [this] { OpenMenu(); });
    resize(sizeHint());
}

void TimeSelDropDown::SetSecondsOfDay(int secondsOfDay)
{
    seconds = ((secondsOfDay % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    update();
}

TimeMenu* TimeSelDropDown::OpenMenu()
{
    auto* menu = new TimeMenu(this);
    connect(menu, &TimeMenu::HourChosen, this, [this](int hour) {
        // A choice replaces the minutes as well: 9:30 am with 14 chosen becomes 2:00 pm.
        SetSecondsOfDay(hour * 3600);
        emit Command(id);
    });
    menu->popup(mapToGlobal(QPoint(0, height())));
    return menu;
}

QSize TimeSelDropDown::sizeHint() const
{
    const QSize picture = PictureSize("IDB_ARROWBUTTON");
    return { 70 + picture.width(), std::max(20, picture.height()) };
}

void TimeSelDropDown::resizeEvent(QResizeEvent*)
{
    const QSize picture = PictureSize("IDB_ARROWBUTTON");
    // The arrow sits flush with the right edge and is centred vertically, and it moves again on
    // every resize.
    arrow->setGeometry(
        width() - picture.width(), (height() - picture.height()) / 2, picture.width(), picture.height());
}

void TimeSelDropDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OpenMenu();
}

void TimeSelDropDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The text field is the area to the left of the arrow. One pixel is taken off its height so
    // the outline's bottom line falls inside the widget.
    const QRect field = rect().adjusted(0, 0, -arrow->width(), -1);
    painter.setPen(QColor(128, 136, 148));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(field);
    painter.setFont(MappedFont("MS Sans Serif", 10));
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(field.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, Text());
}

} // namespace tickvane
