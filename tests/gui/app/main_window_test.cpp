#include "gui/app/frame_layout.h"
#include "gui/app/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace tickvane {
namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "gui_app_test";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
    return app;
}

TEST(FrameLayout, PlacesTheThreeAreasInClientCoordinates)
{
    const FrameLayout layout = FrameLayout::ForClient(900, 700);
    EXPECT_EQ(layout.header, (FrameRect { 0, 0, 900, 100 }));
    EXPECT_EQ(layout.chart, (FrameRect { 0, 100, 765, 600 }));
    EXPECT_EQ(layout.panel, (FrameRect { 765, 100, 135, 600 }));
    EXPECT_EQ(layout.tipsX, 425);
    EXPECT_EQ(layout.tipsY, 350);

    const FrameLayout tiny = FrameLayout::ForClient(100, 50);
    EXPECT_EQ(tiny.chart.width, 0);
    EXPECT_EQ(tiny.chart.height, 0);
}

TEST(MainWindow, WithoutStoredPlacementIsNineHundredBySevenHundredAndCentred)
{
    App();
    MainWindow window(WindowPlacement {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.windowTitle(), "Tickvane");
    EXPECT_EQ(window.size(), QSize(900, 700));
    EXPECT_FALSE(window.windowIcon().isNull());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.pos(),
        QPoint(screen.x() + (screen.width() - 900) / 2, screen.y() + (screen.height() - 700) / 2))
        << "screen " << screen.width() << "x" << screen.height() << " window at " << window.pos().x() << ","
        << window.pos().y();

    EXPECT_EQ(window.Header()->geometry(), QRect(0, 0, 900, 100));
    EXPECT_EQ(window.Chart()->geometry(), QRect(0, 100, 765, 600));
    EXPECT_EQ(window.Panel()->geometry(), QRect(765, 100, 135, 600));

    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(900, 700));
}

TEST(MainWindow, StoredPlacementIsUsedAndResizingMovesTheAreas)
{
    App();
    WindowPlacement placement;
    placement.x0 = 40;
    placement.y0 = 30;
    placement.width = 1000;
    placement.height = 640;
    MainWindow window(placement);
    EXPECT_EQ(window.size(), QSize(1000, 640));
    EXPECT_EQ(window.pos(), QPoint(40, 30));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    window.resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Panel()->geometry(), QRect(665, 100, 135, 400));
    EXPECT_EQ(window.Chart()->geometry(), QRect(0, 100, 665, 400));
}

TEST(MainWindow, AWidthWithoutAHeightFallsBackToTheDefaultSize)
{
    App();
    WindowPlacement placement;
    placement.width = 1200;
    MainWindow window(placement);
    EXPECT_EQ(window.size(), QSize(900, 700));
}

} // namespace
} // namespace tickvane
