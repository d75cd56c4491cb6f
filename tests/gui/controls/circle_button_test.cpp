/*
 * Tests for CircleButton: a press only counts on a release inside, the button never takes focus,
 * and holding it repeats. HandTimer replaces the repeat timer, so the test decides when each
 * timeout happens and can read every interval the button asked for. Fixture shows a window where a
 * line edit holds the focus beside the button. Further tests cover a repeat that is cut short by
 * hiding, disabling, leaving, a modal box or re-entry. The rest check RepeatTiming::FromRate and
 * the painting of the circle.
 */
#include "gui/controls/circle_button.h"
#include "support/qt_test_app.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <vector>

namespace tickvane {
namespace {

// A repeat timer the test fires by hand; it records what the button asked for.
class HandTimer : public RepeatTimer {
public:
    // Keeps every interval in order, so a test can compare the whole sequence of delays the button
    // asked for.
    void Start(int milliseconds) override
    {
        running = true;
        starts.push_back(milliseconds);
    }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    // Fires once if running, as the real single-shot timer would.
    void Fire()
    {
        // A stopped timer ignores Fire, so a test has to set running itself to imitate a timeout
        // that was already queued.
        if (!running)
            return;
        running = false;
        // Clears running before calling fired, so a restart made inside the call is seen as a new
        // start.
        fired();
    }

    // Public so that tests can revive a stopped timer and check that the button ignores a late
    // timeout.
    bool running = false;
    std::vector<int> starts;
};

struct Fixture {
    // The line edit takes the focus first, so tests can check that pressing the button leaves it
    // there.
    Fixture()
    {
        window.resize(200, 120);
        field = new QLineEdit(&window);
        field->setGeometry(0, 0, 100, 20);
        button = new CircleButton(40001, QColor(132, 195, 255), &window);
        button->setGeometry(100, 40, 55, 55);
        window.show();
        window.activateWindow();
        field->setFocus();
        // Waits until the window is on screen, so the synthetic mouse events reach the widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    HandTimer* RepeatWithHandTimer()
    {
        // The button takes ownership of the timer, and the raw pointer stays usable while the
        // button lives.
        auto timer = std::make_unique<HandTimer>();
        HandTimer* raw = timer.get();
        button->SetAutoRepeat(AutoRepeat::On);
        button->SetRepeatTimer(std::move(timer));
        // With a 500 ms delay and a 33 ms interval, the first start is expected to be 500 + 33 =
        // 533.
        button->SetRepeatTiming(RepeatTiming { 500, 33 });
        return raw;
    }

    // Declared before window, so the application object exists before any widget is built.
    QApplication& app = test::TestApplication();
    QWidget window;
    QLineEdit* field = nullptr;
    CircleButton* button = nullptr;
};

TEST(CircleButton, AClickSendsItsIdOnReleaseAndLeavesTheFocusWhereItWas)
{
    Fixture f;
    QSignalSpy commands(f.button, &CircleButton::Command);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    EXPECT_TRUE(f.button->IsPressed());
    EXPECT_EQ(commands.count(), 0);
    // Nothing is sent on the press; the id goes out only when the button is released over it.
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 40001);
    EXPECT_FALSE(f.button->IsPressed());
    EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(f.field->hasFocus());
}

TEST(CircleButton, APressThatLeavesBeforeTheReleaseSendsNothing)
{
    Fixture f;
    QSignalSpy commands(f.button, &CircleButton::Command);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    // (80, 27) lies outside the 55-pixel button, which drops the pressed state; moving back in
    // does not restore it, so the later release sends nothing.
    QTest::mouseMove(f.button, QPoint(80, 27));
    EXPECT_FALSE(f.button->IsPressed());
    QTest::mouseMove(f.button, QPoint(27, 27));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    EXPECT_EQ(commands.count(), 0);

    // A release outside without a move in between sends nothing either.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    // (70, 70) lies outside the button as well.
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(70, 70));
    EXPECT_EQ(commands.count(), 0);
}

TEST(CircleButton, HoldingRepeatsAtOnceThenAfterTheDelayAndIntervalThenEveryInterval)
{
    Fixture f;
    HandTimer* timer = f.RepeatWithHandTimer();
    QSignalSpy commands(f.button, &CircleButton::Command);

    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    EXPECT_EQ(commands.count(), 1) << "the first step goes on the press";
    // The first step goes out on the press itself, and the timer then waits 533 ms, the delay plus
    // one interval.
    ASSERT_EQ(timer->starts, (std::vector<int> { 533 }));
    timer->Fire();
    EXPECT_EQ(commands.count(), 2);
    timer->Fire();
    timer->Fire();
    EXPECT_EQ(commands.count(), 4);
    // Each timeout restarts the timer at the plain 33 ms interval.
    EXPECT_EQ(timer->starts, (std::vector<int> { 533, 33, 33, 33 }));

    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    EXPECT_FALSE(timer->Running());
    // A timeout can already be queued when the button stops its timer, so the button has to ignore
    // it as well.
    timer->running = true; // a timeout already on its way when the button was let go
    timer->Fire();
    EXPECT_EQ(commands.count(), 4) << "a release sends nothing more, and no late step follows it";
}

TEST(CircleButton, RepeatStopsWhenTheButtonIsHiddenOrDisabledOrThePointerLeaves)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> interrupt;
    };
    const Case cases[] = {
        { "hidden", [](Fixture& f) { f.button->hide(); } },
        { "disabled", [](Fixture& f) { f.button->setEnabled(false); } },
        { "pointer left", [](Fixture& f) { QTest::mouseMove(f.button, QPoint(90, 27)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        HandTimer* timer = f.RepeatWithHandTimer();
        QSignalSpy commands(f.button, &CircleButton::Command);
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
        timer->Fire();
        ASSERT_EQ(commands.count(), 2);
        c.interrupt(f);
        EXPECT_FALSE(timer->Running());
        timer->running = true;
        timer->Fire();
        EXPECT_EQ(commands.count(), 2);
        EXPECT_FALSE(f.button->IsPressed());
    }
}

TEST(CircleButton, AModalBoxThatTakesTheMouseStopsTheRepeat)
{
    Fixture f;
    HandTimer* timer = f.RepeatWithHandTimer();
    QSignalSpy commands(f.button, &CircleButton::Command);
    QPointer<QDialog> box;
    int opened = 0;
    // The second step opens a modal box, as the end of a session does; the box is still up when
    // the next timeout comes.
    QObject::connect(f.button, &CircleButton::Command, [&] {
        // Opens the box once, during the second step, and leaves it open.
        if (commands.count() == 2 && !box) {
            box = new QDialog(&f.window);
            box->setModal(true);
            box->show();
            ++opened;
        }
    });
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    timer->Fire();
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(QApplication::activeModalWidget());
    // While a modal widget is active, the button stops the timer instead of starting it again.
    EXPECT_FALSE(timer->Running()) << "no further step is scheduled while a box is up";
    timer->running = true;
    timer->Fire();
    EXPECT_EQ(commands.count(), 2);
    // The guarded pointer is null if the box has already been destroyed.
    delete box;
}

TEST(CircleButton, AButtonLetGoWhileAModalBoxWasUpDoesNotGoOnAfterTheBox)
{
    Fixture f;
    HandTimer* timer = f.RepeatWithHandTimer();
    QSignalSpy commands(f.button, &CircleButton::Command);
    // The second step runs a modal box, as the end of a session does; the user lets go of the
    // mouse over the box and closes it.
    QObject::connect(f.button, &CircleButton::Command, [&] {
        if (commands.count() != 2)
            return;
        // The box lives only inside the handler, and the release goes to the box, so the button
        // never gets it.
        QDialog box(&f.window);
        box.setModal(true);
        box.resize(100, 60);
        box.show();
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(10, 10));
        box.close();
    });
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    timer->Fire();
    ASSERT_EQ(commands.count(), 2);
    // After the box is gone, the button is expected to have dropped both its timer and its pressed
    // state.
    EXPECT_FALSE(timer->Running());
    EXPECT_FALSE(f.button->IsPressed());
    timer->running = true;
    timer->Fire();
    EXPECT_EQ(commands.count(), 2);
}

TEST(CircleButton, AtMostOneStepIsOutstanding)
{
    Fixture f;
    HandTimer* timer = f.RepeatWithHandTimer();
    int depth = 0;
    int deepest = 0;
    int steps = 0;
    // A slow step during which the timer comes due again (a nested event loop, say).
    QObject::connect(f.button, &CircleButton::Command, [&] {
        ++depth;
        ++steps;
        deepest = std::max(deepest, depth);
        if (steps < 5) {
            timer->running = true;
            timer->Fire();
        }
        --depth;
    });
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(27, 27));
    for (int i = 0; i < 3; ++i)
        timer->Fire();
    EXPECT_EQ(deepest, 1);
    // The press plus three outer timeouts make four steps; a timeout that fires while a step is
    // still running sends nothing.
    EXPECT_EQ(steps, 4) << "the press and three timeouts; the nested ones are dropped";
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(27, 27));
}

TEST(RepeatTiming, FollowsTheKeyboardRateAndTheDivisor)
{
    struct Case {
        int rate, delay;
        float divisor;
        RepeatTiming expected;
    };
    // The expected interval is 1000 / (rate * divisor) rounded: 1000/30 = 33.3 gives 33, 1000/60 =
    // 16.7 gives 17, and 1000/12.5 gives 80. A negative delay comes out as 0.
    const Case cases[] = {
        { 30, 500, 1.0f, { 500, 33 } }, { 30, 500, 2.0f, { 500, 17 } }, { 25, 250, 0.5f, { 250, 80 } },
        { 0, 500, 1.0f, { 500, 1000 } }, // a rate of 0 is taken as 1 per second
        { 30, -5, 0.0f, { 0, 33 } }, // a divisor of 0 is taken as 1
    };
    for (const Case& c : cases) {
        const RepeatTiming timing = RepeatTiming::FromRate(c.rate, c.delay, c.divisor);
        EXPECT_EQ(timing.initialDelay, c.expected.initialDelay) << c.rate << " " << c.divisor;
        EXPECT_EQ(timing.interval, c.expected.interval) << c.rate << " " << c.divisor;
    }
}

TEST(CircleButton, PaintsItsColourInsideTheCircleAndNothingInTheCorners)
{
    test::TestApplication();
    QWidget window;
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(80, 80);
    auto* buy = new CircleButton(40006, QColor(0, 192, 0), &window);
    buy->SetLabel("Buy");
    buy->SetTextHeight(20);
    buy->setGeometry(10, 10, 55, 55);
    window.show();
    // Grabs just the button's 55 by 55 area, so the image coordinates are the button's own.
    const QImage picture = window.grab(QRect(10, 10, 55, 55)).toImage();
    const QColor corner = picture.pixelColor(1, 1);
    EXPECT_EQ(corner, QColor(255, 255, 255)) << "the corners show what is behind the button";
    // A point inside the circle, below its centre, where the green fill is expected.
    const QColor ring = picture.pixelColor(27, 45);
    EXPECT_GT(ring.green(), 100);
    EXPECT_LT(ring.red(), 60);
    EXPECT_LT(ring.blue(), 60);
}

} // namespace
} // namespace tickvane
