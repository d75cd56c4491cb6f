/*
 * Checks the main window's frame layout and sizing. FrameLayout::ForClient splits a client size
 * into header, chart and account panel, plus a point for the tips. The window tests compare the
 * live widgets' geometry with that same computation, so the layout function is the single
 * reference for where each area goes. A WindowPlacement handed to the harness sets size and
 * position; a placement without both sizes falls back to 900 by 700, centred on the screen. A
 * minimum client size keeps every chart pane its height.
 */
#include "app_harness.h"
#include "gui/app/frame_layout.h"
#include "gui/app/tips_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <ostream>

// Lets GoogleTest print a failing QRect as its four numbers. It finds PrintTo by
// argument-dependent lookup, so the function must sit in the namespace QRect is declared in.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace tickvane {
namespace {

using test::WindowHarness;

// Converts a layout rectangle so it can be compared with a widget's QRect geometry.
QRect Rect(const FrameRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

TEST(FrameLayout, PlacesTheThreeAreasInClientCoordinates)
{
    // For 900 by 700 the header takes the top 100 rows and the panel a 135-wide strip on the
    // right. That leaves the chart 900 - 135 = 765 wide and 700 - 100 = 600 high.
    const FrameLayout layout = FrameLayout::ForClient(900, 700);
    EXPECT_EQ(layout.header, (FrameRect { 0, 0, 900, 100 }));
    EXPECT_EQ(layout.chart, (FrameRect { 0, 100, 765, 600 }));
    EXPECT_EQ(layout.panel, (FrameRect { 765, 100, 135, 600 }));
    EXPECT_EQ(layout.tipsX, 425);
    EXPECT_EQ(layout.tipsY, 350);

    // Here 100 - 135 and 50 - 100 would be negative; the chart is expected to collapse to zero
    // instead.
    const FrameLayout tiny = FrameLayout::ForClient(100, 50);
    EXPECT_EQ(tiny.chart.width, 0);
    EXPECT_EQ(tiny.chart.height, 0);
}

TEST(MainWindow, WithoutStoredPlacementIsNineHundredBySevenHundredAndCentred)
{
    WindowHarness h;
    MainWindow& window = *h.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.windowTitle(), "Tickvane");
    EXPECT_EQ(window.size(), QSize(900, 700));
    EXPECT_FALSE(window.windowIcon().isNull());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring uses integer division in the available area: on a 1920 by 1040 screen at the origin
    // the window goes to (510, 170).
    EXPECT_EQ(window.pos(),
        QPoint(screen.x() + (screen.width() - 900) / 2, screen.y() + (screen.height() - 700) / 2))
        << "screen " << screen.width() << "x" << screen.height();

    // Only the width is pinned. The layout is recomputed from whatever height the client actually
    // got.
    const QSize client = window.Client()->size();
    EXPECT_EQ(client.width(), 900);
    const FrameLayout layout = FrameLayout::ForClient(client.width(), client.height());
    EXPECT_EQ(window.Header()->geometry(), Rect(layout.header));
    // Qualified so that the widget's own rectangle is compared rather than any ChartWindow member
    // of that name.
    EXPECT_EQ(window.Chart()->QWidget::geometry(), Rect(layout.chart));
    EXPECT_EQ(window.Panel()->geometry(), Rect(layout.panel));
    EXPECT_EQ(window.Header()->geometry(), QRect(0, 0, 900, 100));
    EXPECT_EQ(window.Panel()->x(), 765);
}

TEST(MainWindow, StoredPlacementIsUsedAndResizingMovesTheAreasAndTheTips)
{
    WindowPlacement placement;
    placement.x0 = 40;
    placement.y0 = 30;
    placement.width = 1000;
    placement.height = 740;
    WindowHarness h(placement);
    MainWindow& window = *h.window;
    // The stored size and position are applied at construction, before the window is shown.
    EXPECT_EQ(window.size(), QSize(1000, 740));
    EXPECT_EQ(window.pos(), QPoint(40, 30));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    window.RunCommand(40008);
    window.resize(960, 720);
    // Lets the resize be delivered so the areas are laid out again before they are read.
    QCoreApplication::processEvents();
    const QSize client = window.Client()->size();
    const FrameLayout layout = FrameLayout::ForClient(client.width(), client.height());
    EXPECT_EQ(window.Panel()->geometry(), Rect(layout.panel));
    EXPECT_EQ(window.Chart()->QWidget::geometry(), Rect(layout.chart));
    EXPECT_EQ(window.Panel()->x(), 960 - 135);
    // The tips bubble is expected to be centred on the layout's tips point, with halves rounded
    // down for odd sizes.
    const QRect bubble = window.Tips()->BubbleRect();
    EXPECT_EQ(bubble.topLeft() + QPoint(bubble.width() / 2, bubble.height() / 2),
        QPoint(layout.tipsX, layout.tipsY));
}

TEST(MainWindow, AWidthWithoutAHeightFallsBackToTheDefaultSize)
{
    WindowPlacement placement;
    // Only the width is stored; without a height the whole stored size is ignored.
    placement.width = 1200;
    WindowHarness h(placement);
    EXPECT_EQ(h.window->size(), QSize(900, 700));
}

TEST(MainWindow, CannotShrinkBelowASizeWhereEveryPaneKeepsItsHeight)
{
    WindowHarness h;
    MainWindow& window = *h.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    // Asks for less than the minimum; the checks below read back what the window allowed.
    window.resize(200, 150);
    QCoreApplication::processEvents();
    const QSize least = MainWindow::MinimumClientSize();
    EXPECT_GE(window.Client()->width(), least.width());
    EXPECT_GE(window.Client()->height(), least.height());
    // Five indicator panes of 75 pixels and the 15-pixel date strip leave the price pane room.
    EXPECT_GT(window.Chart()->height(), 5 * 75 + 15);
    EXPECT_GT(window.Panel()->height(), 0);
}

} // namespace
} // namespace tickvane
