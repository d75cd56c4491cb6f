#include "chart_fixture.h"
#include "core/trading/alerts.h"

#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane::test {
namespace {

const QColor UpBar(0, 0, 0);
const QColor DownBar(156, 0, 49);
const QColor Hatch(192, 192, 255);
const QColor Face(240, 240, 240);

class ChartWindowTest : public ChartFixture, public testing::Test { };

// Where bar b's vertical line crosses the middle of its range.
QPoint BarMiddle(const ChartWindow& chart, const PriceBar& bar, int32_t b)
{
    const PriceScale& scale = chart.Scale();
    return QPoint(static_cast<int>(chart.Geometry().BarToX(b)),
        (scale.PriceToY(bar.high) + scale.PriceToY(bar.low)) / 2);
}

TEST_F(ChartWindowTest, UpAndDownBarsInTheirColoursAtTheBarsX)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const PriceSeries& s = Series();
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    int ups = 0;
    int downs = 0;
    for (int32_t b = 1; b < s.current; ++b) {
        const PriceBar& bar = s.bars[static_cast<size_t>(b)];
        // Skip bars too short to have a middle away from their ticks.
        if (chart->Scale().PriceToY(bar.low) - chart->Scale().PriceToY(bar.high) < 8)
            continue;
        const bool up = bar.close >= s.bars[static_cast<size_t>(b - 1)].close;
        EXPECT_EQ(PixelAt(image, BarMiddle(*chart, bar, b)), up ? UpBar : DownBar) << "bar " << b;
        (up ? ups : downs) += 1;
    }
    EXPECT_GT(ups, 3);
    EXPECT_GT(downs, 3);
}

TEST_F(ChartWindowTest, EmptyAreaLeftOfTheOldestBarSaysThereIsNoData)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    const ChartGeometry& g = chart->Geometry();
    const int oldest = static_cast<int>(g.BarToX(0));
    ASSERT_GT(oldest, 300); // 40 bars at 6 pixels in a 900-pixel chart
    const int middle = g.panes.priceBottom / 2;
    const int centre = (g.axisWidth + oldest - g.zoom.leftTick - 2) / 2;
    EXPECT_EQ(PixelAt(image, QPoint(centre, 30)), Face);
    // Three lines of text, each in its own band of rows, and nothing written between them.
    for (int top : { middle - 10, middle + 5, middle + 20 })
        EXPECT_GT(DarkPixels(image, QRect(centre - 60, top, 120, 12)), 10) << "line at " << top;
    EXPECT_EQ(DarkPixels(image, QRect(centre - 60, middle + 35, 120, 10)), 0);

    // With the chart full of bars the area is gone.
    Begin("daily_forty_bars.csv", "2011-02-25", 4);
    ASSERT_LT(chart->Geometry().BarToX(0), 1);
    const QImage full = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_EQ(CountColour(full, QRect(chart->Geometry().axisWidth + 2, 30, 100, 20), Face), 0);
}

TEST_F(ChartWindowTest, OpenPointHatchesFromTheTopDownToItsPrice)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    PriceSeries& s = Series();
    const float price = (chart->Scale().top + chart->Scale().bottom) / 2;
    s.openPoint = price;
    s.openPointAbove = false; // flag 0: from the top of the window down to the price
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    const int y = chart->Scale().PriceToY(price);
    // Right of the oldest bar, where nothing but bars is drawn over the hatching.
    const int oldest = static_cast<int>(chart->Geometry().BarToX(0));
    const QRect above(oldest + 5, 40, 150, y - 50);
    const QRect below(oldest + 5, y + 10, 150, 40);
    // A diagonal hatch: some pixels of the hatch colour in every row above, none below.
    EXPECT_GT(CountColour(image, above, Hatch), above.height());
    EXPECT_EQ(CountColour(image, below, Hatch), 0);

    s.openPointAbove = true; // flag 1: from the price down
    const QImage flipped = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_EQ(CountColour(flipped, above, Hatch), 0);
    EXPECT_GT(CountColour(flipped, below, Hatch), 0);
}

TEST_F(ChartWindowTest, EndOfSessionBoxWritesItsTextOnlyAtTheNewestBar)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const ChartGeometry& g = chart->Geometry();
    const int middle = g.panes.priceBottom / 2;
    const QRect textArea(g.width / 2 - 40, middle - 30, 160, 14);
    const int before = DarkPixels(chart->Render(ChartWindow::PaintMode::Screen), textArea);
    session.EndSession();
    chart->OnStepped();
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_EQ(PixelAt(image, QPoint(g.width / 2 - 50, middle + 40)), Face);
    EXPECT_GT(DarkPixels(image, textArea), 20);
    EXPECT_NE(DarkPixels(image, textArea), before);
    // Scrolled away from the newest bar there is no box.
    chart->ZoomIn();
    chart->ZoomIn(); // 40 bars of 30 pixels do not fit
    EXPECT_GT(DarkPixels(chart->Render(ChartWindow::PaintMode::Screen), textArea), 20);
    ScrollBy(-60);
    ASSERT_NE(chart->Geometry().scrollOffset, 0);
    EXPECT_NE(
        PixelAt(chart->Render(ChartWindow::PaintMode::Screen), QPoint(g.width / 2 - 50, middle + 40)), Face);
    // The finished session's background.
    EXPECT_GT(CountColour(image, QRect(g.width - 32, middle - 20, 4, 40), QColor(246, 243, 234)), 100);
}

TEST_F(ChartWindowTest, ZoomStaysWithinItsLimitsAndIsSaved)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    EXPECT_EQ(chart->ZoomLevel(), 2);
    chart->ZoomOut();
    EXPECT_EQ(chart->ZoomLevel(), 1);
    chart->ZoomOut();
    EXPECT_EQ(chart->ZoomLevel(), 1);
    for (int i = 0; i < 5; ++i)
        chart->ZoomIn();
    EXPECT_EQ(chart->ZoomLevel(), 4);
    EXPECT_EQ(settings.zoom, 4);
    EXPECT_EQ(settings.ReadDword("Zoom"), 4);

    // With candlesticks the minimum is 2, and the minus box does nothing there.
    settings.candleSticks = 1;
    chart->OnSeriesChanged();
    chart->ZoomOut();
    chart->ZoomOut();
    EXPECT_EQ(chart->ZoomLevel(), 2);
    ClickAt(ZoomMinusCentre(*chart));
    EXPECT_EQ(chart->ZoomLevel(), 2);
    ClickAt(ZoomPlusCentre(*chart));
    EXPECT_EQ(chart->ZoomLevel(), 3);

    settings.candleSticks = 0;
    chart->OnSeriesChanged();
    ClickAt(ZoomMinusCentre(*chart));
    ClickAt(ZoomMinusCentre(*chart));
    ClickAt(ZoomMinusCentre(*chart));
    EXPECT_EQ(chart->ZoomLevel(), 1);
}

TEST_F(ChartWindowTest, ALineDrawnWithTheMouseIsSelectedByHoverAndDeletedOnce)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const PriceSeries& s = Series();
    const QPoint from = BarPoint(20, s.bars[20].low);
    const QPoint to = BarPoint(30, s.bars[30].high);
    Drag(from, to);
    ASSERT_EQ(session.trendLines.size(), 1u);
    const TrendLine& line = session.trendLines[0];
    EXPECT_EQ(line.time1, s.bars[20].time);
    EXPECT_EQ(line.time2, s.bars[30].time);
    EXPECT_FALSE(chart->SelectedLine()); // the selection ends with the drag

    // Drawn in blue, all the way to the current bar.
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_GT(CountColour(image, QRect(from, to).normalized().adjusted(-2, -2, 2, 2), QColor(0, 0, 255)), 20);

    MoveTo((from + to) / 2);
    ASSERT_TRUE(chart->SelectedLine());
    EXPECT_TRUE(chart->DeleteSelectedLine());
    EXPECT_TRUE(session.trendLines.empty());
    EXPECT_FALSE(chart->DeleteSelectedLine());
}

TEST_F(ChartWindowTest, DraggingTheEndLeftOfTheStartPutsItOneDayLater)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const PriceSeries& s = Series();
    Drag(BarPoint(25, s.bars[25].close), BarPoint(15, s.bars[15].close));
    ASSERT_EQ(session.trendLines.size(), 1u);
    EXPECT_EQ(session.trendLines[0].time2, session.trendLines[0].time1 + 86'400);
}

TEST_F(ChartWindowTest, TheDrawingModesMakeHorizontalVerticalAndFibonacciLines)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const PriceSeries& s = Series();
    const QPoint from = BarPoint(15, s.bars[15].close);
    const QPoint to = BarPoint(30, s.bars[30].high);

    chart->SetDrawingMode(1);
    Drag(from, to);
    ASSERT_EQ(session.trendLines.size(), 1u);
    EXPECT_EQ(session.trendLines[0].kind, TrendLine::Horizontal);
    EXPECT_EQ(session.trendLines[0].price1, session.trendLines[0].price2); // it followed the mouse
    EXPECT_NEAR(session.trendLines[0].price1, chart->Scale().YToPrice(to.y()), 1e-4);

    chart->SetDrawingMode(2);
    Drag(from, to);
    ASSERT_EQ(session.trendLines.size(), 2u);
    EXPECT_EQ(session.trendLines[1].kind, TrendLine::Vertical);
    EXPECT_EQ(session.trendLines[1].time1, s.bars[30].time);
    // Drawn over the full height: also in the volume pane, above the bar's short column.
    ASSERT_TRUE(chart->Geometry().panes.volume.shown);
    const QImage lines = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_EQ(PixelAt(lines, QPoint(to.x(), chart->Geometry().panes.volume.top + 5)), QColor(0, 0, 255));

    chart->SetDrawingMode(3);
    Drag(from, to);
    EXPECT_EQ(session.trendLines.size(), 2u); // Fibonacci levels are no line
    const FibonacciLevels& levels = chart->Fibonacci();
    EXPECT_NEAR(levels.prices[0], chart->Scale().YToPrice(from.y()), 1e-4);
    EXPECT_NEAR(levels.prices[4], chart->Scale().YToPrice(to.y()), 1e-4);
    const QImage fibonacci = chart->Render(ChartWindow::PaintMode::Screen);
    const int y = chart->Scale().PriceToY(levels.prices[2]);
    EXPECT_GT(CountColour(fibonacci, QRect(chart->Geometry().axisWidth, y, 600, 1), QColor(255, 0, 0)), 400);
    chart->SetDrawingMode(0);
}

TEST_F(ChartWindowTest, ClicksOutsideTheBarsStartNothing)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const ChartGeometry& g = chart->Geometry();
    const int oldest = static_cast<int>(g.BarToX(0));
    const QPoint outside[] = {
        { oldest - 40, 100 }, // left of the first bar
        { g.axisWidth - 10, 100 }, // on the axis strip
        { oldest + 60, g.panes.priceBottom + 30 }, // in the date strip and the panes below
        { g.width - 1, 100 }, // right of the current bar
    };
    for (const QPoint& pos : outside)
        Drag(pos, pos + QPoint(-20, 10));
    EXPECT_TRUE(session.trendLines.empty());
}

TEST_F(ChartWindowTest, ALineBetweenBarTimesIsNotDrawnButStillFound)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    const PriceSeries& s = Series();
    TrendLine line = StartLine(TrendLine::AnyAngle, s.bars[10].time, s.bars[10].close);
    DragLineTo(line, s.bars[30].time + 3'600, s.bars[10].close); // an hour after a daily bar
    session.trendLines.push_back(line);
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    const QPoint a = BarPoint(12, s.bars[10].close);
    const QPoint b = BarPoint(28, s.bars[10].close);
    EXPECT_EQ(CountColour(image, QRect(a, b).adjusted(0, -2, 0, 2), QColor(0, 0, 255)), 0);
    MoveTo((a + b) / 2);
    EXPECT_TRUE(chart->SelectedLine());
}

TEST_F(ChartWindowTest, AlertButtonHidesWhileScrolledAndZoomKeepsTheAlert)
{
    Begin("intraday_two_days.csv", "2011-03-03 12:00");
    PriceSeries& s = Series();
    ASSERT_TRUE(s.hasTime);
    // A day paused at a mid-day price, as a mid-day alert leaves it.
    s.midDayPrice = s.CurrentBar().open;
    chart->OnStepped();
    ASSERT_TRUE(session.Alert());
    EXPECT_FALSE(chart->AlertButtonRect().isNull());
    const QRect button = chart->AlertButtonRect();
    const int bubbleCentre
        = chart->Geometry().axisWidth + (chart->Geometry().width - chart->Geometry().axisWidth) / 2;
    EXPECT_LE(std::abs(button.center().x() - bubbleCentre), 1);

    int commands = 0;
    QObject::connect(chart.get(), &ChartWindow::Command, [&commands](int id) {
        EXPECT_EQ(id, 40006);
        ++commands;
    });
    ClickAt(button.center());
    EXPECT_EQ(commands, 1);

    chart->ZoomIn();
    chart->ZoomOut();
    ScrollBy(-400);
    EXPECT_NE(chart->Geometry().scrollOffset, 0);
    EXPECT_TRUE(chart->AlertButtonRect().isNull());
    EXPECT_FALSE(chart->ShownScale());
    EXPECT_EQ(s.midDayPrice, s.CurrentBar().open);
    EXPECT_TRUE(session.Alert());
    chart->OnStepped(); // back at the newest bar
    EXPECT_FALSE(chart->AlertButtonRect().isNull());
    EXPECT_TRUE(chart->ShownScale());
}

TEST_F(ChartWindowTest, AStepKeepsTheNewestBarAtTheRightEdgeAndBringsAScrolledChartBack)
{
    Begin("intraday_two_days.csv", "2011-03-03 12:00");
    const int32_t before = Series().current;
    session.Step();
    ASSERT_EQ(Series().current, before + 1);
    // Before the main window says anything, the step's own recomputation moved the view along.
    EXPECT_EQ(chart->Geometry().current, before + 1);
    EXPECT_EQ(chart->Geometry().scrollOffset, 0);
    ASSERT_TRUE(chart->ShownScale());

    ScrollBy(-300);
    EXPECT_FALSE(chart->ShownScale());
    session.Step();
    EXPECT_NE(chart->Geometry().scrollOffset, 0); // scrolled away, the view stays where it was
    chart->OnStepped();
    EXPECT_EQ(chart->Geometry().scrollOffset, 0);
    EXPECT_TRUE(chart->ShownScale());
}

TEST_F(ChartWindowTest, MethodLevelsAreDrawnAtTheirPriceAndLabelledWithinOnePixel)
{
    Series().methodSettings[SorvikSettings::Chicago] = 1;
    Begin("intraday_two_days.csv", "2011-03-03 12:00");
    const std::vector<SorvikDay>& days = overlay.Results().days;
    ASSERT_EQ(days.size(), 2u);
    const SorvikDay& today = days.back();
    ASSERT_GT(today.pdsh, 0);
    const ChartGeometry& g = chart->Geometry();
    const int y = chart->Scale().PriceToY(today.pdsh);
    ASSERT_GT(y, 0);
    ASSERT_LT(y, g.panes.priceBottom);
    const int x = static_cast<int>(g.BarToX(today.firstIndex) + g.BarToX(g.current)) / 2;
    const QColor red(255, 0, 0);
    EXPECT_EQ(PixelAt(chart->Render(ChartWindow::PaintMode::Screen), QPoint(x, y)), red);

    // The label box appears with the mouse one pixel off the line, and not two pixels off.
    const QColor labelFill(255, 255, 181);
    const QRect labelArea(x + 3, y + 3, 40, 8);
    MoveTo(QPoint(x, y + 1));
    EXPECT_GT(
        CountColour(chart->Render(ChartWindow::PaintMode::Screen), labelArea.translated(0, 1), labelFill),
        100);
    MoveTo(QPoint(x, y - 2));
    EXPECT_EQ(
        CountColour(chart->Render(ChartWindow::PaintMode::Screen), labelArea.translated(0, -2), labelFill),
        0);
}

TEST_F(ChartWindowTest, ALevelLabelAtTheRightEdgeOpensToTheMouseLeft)
{
    Series().methodSettings[SorvikSettings::Chicago] = 1;
    Begin("intraday_two_days.csv", "2011-03-03 12:00");
    const SorvikDay& today = overlay.Results().days.back();
    ASSERT_GT(today.pdsh, 0);
    const ChartGeometry& g = chart->Geometry();
    const int y = chart->Scale().PriceToY(today.pdsh);
    const QColor labelFill(255, 255, 181);
    // The newest bars, where the mouse rests most, are at the right edge.
    const int x = g.width - 4;
    MoveTo(QPoint(x, y));
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_GT(CountColour(image, QRect(x - 60, y + 3, 40, 8), labelFill), 100);
    EXPECT_EQ(CountColour(image, QRect(x, y - 20, g.width - x, 40), labelFill), 0);
}

TEST_F(ChartWindowTest, ASecondInstrumentIsDrawnGreyOnItsOwnScale)
{
    Begin("daily_forty_bars.csv", "2011-02-25");
    PriceSeries& s = Series();
    const QColor grey(128, 128, 128);
    // Below the zoom control, whose greyed box has the same colour.
    const QRect pane(chart->Geometry().axisWidth, 30, chart->Geometry().width - chart->Geometry().axisWidth,
        chart->Geometry().panes.priceBottom - 30);
    // (A smoothed glyph may hold a stray pixel of the colour.)
    EXPECT_LT(CountColour(chart->Render(ChartWindow::PaintMode::Screen), pane, grey), 10);
    // The same bars at a hundred times the price: on the main scale they would lie far above the pane.
    for (const PriceBar& bar : s.bars)
        s.bars2.push_back({ bar.time, bar.open * 100, bar.low * 100, bar.high * 100, bar.close * 100, 0 });
    s.symbol2 = "OTHER";
    chart->OnStepped();
    EXPECT_GT(CountColour(chart->Render(ChartWindow::PaintMode::Screen), pane, grey), 200);
}

TEST_F(ChartWindowTest, AtZoomOneTheRightmostPixelsStillHoverTheCurrentBar)
{
    Begin("intraday_two_days.csv", "2011-03-03 12:00", 1);
    const ChartGeometry& g = chart->Geometry();
    ASSERT_EQ(g.zoom.spacing, 3);
    const int x = static_cast<int>(g.BarToX(g.current));
    const QColor cursor(255, 178, 90);
    const QRect column(x, 40, 1, g.panes.priceBottom - 80);
    for (int mouseX : { g.width - 1, g.width - 2 }) {
        MoveTo(QPoint(mouseX, g.panes.priceBottom / 2));
        EXPECT_GT(
            CountColour(chart->Render(ChartWindow::PaintMode::Screen), column, cursor), column.height() / 2)
            << "mouse at " << mouseX;
    }
    // The hover line leaves with the mouse, and picture mode never shows it.
    MoveTo(QPoint(g.width - 1, g.panes.priceBottom / 2));
    EXPECT_LT(CountColour(chart->Render(ChartWindow::PaintMode::Picture), column, cursor), 5);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.get(), &leave);
    EXPECT_LT(CountColour(chart->Render(ChartWindow::PaintMode::Screen), column, cursor), 5);
}

TEST_F(ChartWindowTest, VolumeColumnsReachTheirHeightAboveThirtyTwoBitRange)
{
    settings.showVolume = 1;
    Begin("daily_forty_bars.csv", "2011-02-25");
    const ChartGeometry& g = chart->Geometry();
    ASSERT_TRUE(g.panes.volume.shown);
    ASSERT_EQ(chart->Scale().volumeMax, 40'000'000);
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    const int x = static_cast<int>(g.BarToX(g.current));
    // 40 million shares times the pane's 73 pixels does not fit 32 bits; the column is full height.
    EXPECT_EQ(PixelAt(image, QPoint(x, g.height - 72)), UpBar);
    EXPECT_EQ(PixelAt(image, QPoint(x, g.height - 2)), UpBar);
}

TEST_F(ChartWindowTest, FlatPricesAndEmptyIndicatorPanesPaintWithoutDividingByZero)
{
    settings.macdFast = 12;
    settings.macdSlow = 26;
    settings.macdSignal = 9;
    settings.dmiPeriod = 14;
    settings.rsiPeriod = 14;
    Begin("daily_forty_bars.csv", "2011-01-04"); // one bar before: no MACD values yet
    PriceSeries& s = Series();
    for (PriceBar& bar : s.bars)
        bar = { bar.time, 20, 20, 20, 20, 0 };
    chart->OnSeriesChanged();
    const PriceScale& scale = chart->Scale();
    EXPECT_TRUE(std::isfinite(scale.pixelsPerPrice));
    EXPECT_GT(scale.top, 20.0f);
    EXPECT_LT(scale.bottom, 20.0f);
    const QImage image = chart->Render(ChartWindow::PaintMode::Screen);
    const int x = static_cast<int>(chart->Geometry().BarToX(s.current));
    // The flat bar's close tick lies in the middle of the price pane.
    const int y = scale.PriceToY(20);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, chart->Geometry().panes.priceBottom);
    EXPECT_EQ(PixelAt(image, QPoint(x + 1, y)), UpBar);
}

TEST_F(ChartWindowTest, StatusBoxSaysWhatIsLoadedAndPictureModeSwapsTheZoomForTheLogo)
{
    chart = std::make_unique<ChartWindow>(session, source, overlay);
    chart->resize(900, 620);
    const QImage empty = chart->Render(ChartWindow::PaintMode::Screen);
    EXPECT_EQ(PixelAt(empty, QPoint(900 / 2 - 90, chart->height() / 2 - 40)), Face);
    EXPECT_GT(DarkPixels(empty, QRect(900 / 2 - 80, 0, 160, chart->height())), 20);

    Begin("daily_forty_bars.csv", "2011-02-25");
    const int w = chart->Geometry().width;
    const QImage screen = chart->Render(ChartWindow::PaintMode::Screen);
    const QImage picture = chart->Render(ChartWindow::PaintMode::Picture);
    EXPECT_EQ(PixelAt(screen, ZoomPlusCentre(*chart) + QPoint(-4, -4)), QColor(214, 231, 247));
    EXPECT_NE(PixelAt(picture, ZoomPlusCentre(*chart) + QPoint(-4, -4)), QColor(214, 231, 247));
    EXPECT_GT(DarkPixels(picture, QRect(w - 107, 5, 22, 22)), 100); // the logo's mark
    // The picture follows the chart's size and pixel ratio, and is what Copy puts on the clipboard.
    EXPECT_EQ(picture.size(), QSize(w, chart->Geometry().height) * chart->devicePixelRatioF());
    chart->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
}

} // namespace
} // namespace tickvane::test
