/*
 * Tests for the pointer bubble and the time picker: a bubble's geometry is the bounding box of its
 * box and its point, its mask keeps only the box and pointer, it paints its text and passes on its
 * buttons' ids. The time tests check twelve-hour text for seconds of the day and hour labels.
 * Picking a menu entry sets the whole hour, sends the picker's id and lets the popup delete
 * itself.
 */
#include "gui/controls/bubble_pointer.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/time_sel_drop_down.h"
#include "support/qt_test_app.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

TEST(BubblePointer, CoversTheBoxExtendedToThePointAndTakesTheMouseOnlyOnItsShape)
{
    test::TestApplication();
    QWidget owner;
    owner.resize(400, 300);
    BubblePointer bubble("Press Next to move forward", QPoint(40, 20), QRect(100, 80, 200, 90), &owner);
    // Box x 100..299 and y 80..169 grown to take in (40, 20) gives left 40, top 20, width 300 - 40
    // = 260 and height 170 - 20 = 150.
    EXPECT_EQ(bubble.geometry(), QRect(40, 20, 260, 150));

    const QRegion mask = bubble.mask();
    // The mask is in the bubble's own coordinates, so points given in the owner's coordinates are
    // shifted by the bubble's position.
    const auto local = [&](QPoint p) { return p - bubble.pos(); };
    EXPECT_TRUE(mask.contains(local(QPoint(200, 125)))) << "middle of the box";
    EXPECT_TRUE(mask.contains(local(QPoint(41, 21)))) << "tip of the pointer";
    // Points inside the bounding rectangle but outside both the box and the pointer must fall
    // outside the mask, so clicks there reach what is underneath.
    EXPECT_FALSE(mask.contains(local(QPoint(290, 25)))) << "empty corner beside the pointer";
    EXPECT_FALSE(mask.contains(local(QPoint(50, 165)))) << "empty corner under the pointer";

    bubble.SetPoint(QPoint(380, 280));
    // The point's own pixel is included: right edge 380 against a left edge of 100 gives width
    // 281, and bottom 280 against a top of 80 gives height 201.
    EXPECT_EQ(bubble.geometry(), QRect(100, 80, 281, 201));
    bubble.SetBox(QRect(10, 10, 50, 40));
    // Against the new box at (10, 10) and the point at (380, 280): width 381 - 10 = 371 and height
    // 281 - 10 = 271.
    EXPECT_EQ(bubble.geometry(), QRect(10, 10, 371, 271));
}

TEST(BubblePointer, DrawsItsTextInsideTheBoxOnALightFill)
{
    test::TestApplication();
    QWidget owner;
    owner.resize(400, 300);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    owner.setPalette(palette);
    owner.setAutoFillBackground(true);
    auto* bubble = new BubblePointer("Hello", QPoint(20, 150), QRect(100, 100, 200, 100), &owner);
    owner.show();
    const QImage picture = owner.grab().toImage();
    // (290, 190) lies inside the box (100..299, 100..199), so it shows the bubble's fill rather
    // than the owner's white background.
    EXPECT_EQ(picture.pixelColor(290, 190), QColor(255, 255, 225)) << "inside the box";
    // Outside the box and clear of the pointer towards (20, 150), the mask lets the owner's white
    // show through.
    EXPECT_EQ(picture.pixelColor(60, 110), QColor(255, 255, 255)) << "beside the pointer";
    bool ink = false;
    const QRect text = bubble->TextArea().translated(bubble->pos());
    // Scans a 40 by 16 patch at the text area's top left and stops at the first pixel darker than
    // gray 96.
    for (int y = text.top(); y < text.top() + 16 && !ink; ++y)
        for (int x = text.left(); x < text.left() + 40 && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < 96;
    EXPECT_TRUE(ink) << "the text is drawn at the top left of the text area";
}

TEST(BubblePointer, PassesOnTheCommandsOfItsButtons)
{
    test::TestApplication();
    QWidget owner;
    owner.resize(400, 300);
    auto* bubble = new BubblePointer("Tip", QPoint(20, 20), QRect(60, 60, 240, 140), &owner);
    // The click below lands at (35, 10), the middle of this 70 by 20 button.
    CircleButton* next = bubble->AddButton(2, "Next Tip", QRect(130, 110, 70, 20));
    owner.show();
    QSignalSpy commands(bubble, &BubblePointer::Command);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(35, 10));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 2);
}

TEST(TimeSelDropDown, ShowsTwelveHourTimes)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // The last case is one minute past a full day, and the test expects it to wrap round to 12:01
    // am.
    const Case cases[] = {
        { 0, "12:00 am" },
        { 5 * 60, "12:05 am" },
        { 9 * 3600 + 5 * 60, "9:05 am" },
        { 12 * 3600, "12:00 pm" },
        { 12 * 3600 + 59 * 60, "12:59 pm" },
        { 13 * 3600 + 30 * 60, "1:30 pm" },
        { 23 * 3600 + 59 * 60 + 59, "11:59 pm" },
        { 24 * 3600 + 60, "12:01 am" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeOfDayText(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(TimeMenu, ListsTheWholeHours)
{
    struct Case {
        int hour;
        const char* label;
    };
    // Single-digit hours carry a leading space, so every label is as wide as the two-digit ones.
    const Case cases[] = { { 0, "12am" }, { 1, " 1am" }, { 9, " 9am" }, { 11, "11am" }, { 12, "12pm" },
        { 13, " 1pm" }, { 23, "11pm" } };
    for (const Case& c : cases)
        EXPECT_EQ(HourLabel(c.hour).toStdString(), c.label) << c.hour;

    test::TestApplication();
    TimeMenu menu;
    // One entry per hour, so index 15 is 3pm.
    ASSERT_EQ(menu.actions().size(), 24);
    EXPECT_EQ(menu.actions().at(0)->text(), "12am");
    EXPECT_EQ(menu.actions().at(15)->text(), " 3pm");
}

TEST(TimeSelDropDown, AChoiceSetsTheHourSendsTheCommandAndClosesThePopup)
{
    test::TestApplication();
    QWidget window;
    // 1200 is the id that the Command signal is expected to carry.
    auto* picker = new TimeSelDropDown(1200, &window);
    picker->SetSecondsOfDay(9 * 3600 + 30 * 60);
    window.show();
    EXPECT_EQ(picker->Text(), "9:30 am");
    QSignalSpy commands(picker, &TimeSelDropDown::Command);

    QPointer<TimeMenu> menu = picker->OpenMenu();
    ASSERT_TRUE(menu);
    // Entry 14 is 2pm; the 30 minutes set earlier are dropped, leaving 14 * 3600 seconds.
    menu->actions().at(14)->trigger();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 1200);
    EXPECT_EQ(picker->SecondsOfDay(), 14 * 3600);
    EXPECT_EQ(picker->Text(), "2:00 pm");
    // The menu removes itself with a deferred delete, so those events are flushed before the
    // guarded pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull()) << "the popup deletes itself";
}

} // namespace
} // namespace tickvane
