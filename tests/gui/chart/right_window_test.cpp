/*
 * Tests the price panel on the chart's right: the free function FollowPrice that keeps the
 * bubble's centre near the price, and then RightWindow's arrow, bubble text, time left and live
 * help button. The fixture hands the panel a callback that returns an optional PriceScale; while
 * it is empty the panel draws nothing, and ScaleTop sets a scale where y = (top - price) *
 * pixelsPerPrice. Tests change the series or the scale and grab again, and each grab repaints and
 * can move the bubble. Text is located from the bubble's painted top and the panel's value column,
 * and checked against a re-rendered copy.
 */
#include "gui/chart/right_window.h"
#include "gui/controls/bitmap_button.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"
#include "panel_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::HasInk;
using test::ShowsText;

// The panel's background; ink checks and the time-left text use it as the fill.
const QColor White(255, 255, 255);

// The worked cases in this test describe the rule that panel tests depend on.
TEST(FollowPrice, MovesOnlyAsFarAsItMustAndStaysInItsStretch)
{
    // Bubble 150 high in the stretch 44 … 540: the band is ±55 around its centre; the centre stays
    // in [44 + 79, 540 − 79].
    struct Case {
        const char* name;
        int centre, y, top, bottom, expected;
    };
    // With centre 300 the band is 245 to 355: 356 moves the centre by 1; 200 moves it to 255; 10
    // gives 65, held at 44 + 79 = 123; 590 gives 535, held at 540 - 79 = 461.
    const Case cases[] = {
        { "price in the band", 300, 340, 44, 540, 300 },
        { "at the band's lower edge", 300, 355, 44, 540, 300 },
        { "just below the band", 300, 356, 44, 540, 301 },
        { "far above", 300, 200, 44, 540, 255 },
        { "near the top", 300, 10, 44, 540, 123 },
        { "near the bottom", 300, 590, 44, 540, 461 },
        { "first paint from 0", 0, 250, 44, 540, 195 },
        { "stretch shorter than the bubble", 50, 60, 44, 100, 123 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowPrice(c.centre, c.y, 150, c.top, c.bottom), c.expected) << c.name;
}

class RightWindowTest : public test::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel.resize(135, 600);
        // Captures `this`, so every paint reads the fixture's current `scale`, including a reset
        // one.
        panel.SetChartScale([this] { return scale; });
        panel.show();
    }

    // Top 110 with 2 pixels per unit: a price of 100 is at y = 20, 0 at y = 220.
    void ScaleTop(float top, float pixelsPerPrice)
    {
        PriceScale s;
        s.top = top;
        s.pixelsPerPrice = pixelsPerPrice;
        scale = s;
    }
    QImage Shot() { return panel.grab().toImage(); }
    // The bubble is placed by its centre, so its top is the centre minus half the picture's
    // height.
    int BubbleTop() const { return panel.BubbleCentre() - PictureSize("IDB_NOWBUBBLE").height() / 2; }
    QFont Label() const { return MappedFont("MS Sans Serif", 10); }
    QFont Value() const { return MappedFont("MS Sans Serif", 10, FontWeight::Bold); }

    RightWindow panel { session };
    // Empty until ScaleTop is called, which means the chart is scrolled away.
    std::optional<PriceScale> scale;
};

TEST_F(RightWindowTest, StaysBlankWithoutDataOrWhileTheChartIsScrolledAway)
{
    ScaleTop(110, 2);
    QImage shot = Shot();
    // The scale alone is not enough; without bars the panel draws nothing.
    EXPECT_FALSE(HasInk(shot, QRect(0, 60, 135, 540), White)) << "no bars";

    Load(DailyCloses({ 100, 101, 102 }), 1);
    // With bars loaded but no scale, the panel stays blank too.
    scale.reset();
    shot = Shot();
    EXPECT_FALSE(HasInk(shot, QRect(0, 60, 135, 540), White)) << "scrolled away";

    ScaleTop(110, 2);
    shot = Shot();
    // Bars and a scale together make the panel draw.
    EXPECT_TRUE(HasInk(shot, QRect(0, 60, 135, 540), White));
}

TEST_F(RightWindowTest, TheArrowPointsAtTheShownPrice)
{
    Load(DailyCloses({ 100, 101, 102 }), 1);
    ScaleTop(160, 2); // y(101) = round((160 - 101) * 2) = 118
    const QImage shot = Shot();
    ASSERT_EQ(panel.PriceY(), 118);
    // The arrow's tip sits at x = 1 on the price's row, and 7 pixels above it is background.
    EXPECT_NE(shot.pixelColor(1, 118), White) << "the arrow's tip";
    EXPECT_EQ(shot.pixelColor(1, 118 - 7), White) << "above the tip";

    // While the day's open alone is shown, the arrow goes to the open.
    series.revealedOpen = 95;
    // (160 - 95) * 2 = 130, so the revealed open, not the close, sets the arrow.
    EXPECT_EQ(panel.PriceY(), 130);
}

TEST_F(RightWindowTest, TheBubbleStaysInItsBandAndFollowsWhenThePriceLeavesIt)
{
    Load(DailyCloses({ 100, 100, 100, 100 }), 1);
    ScaleTop(400, 1); // y = 400 − price
    Shot();
    const int first = panel.BubbleCentre();
    // All prices are 100, so y = 300; from a centre of 0, the first paint puts the centre 55 above
    // the price, at 245.
    EXPECT_EQ(first, 300 - 55);

    // Prices that stay within ±55 of the centre leave it where it is.
    for (float price : { 120.0f, 140.0f, 175.0f, 190.0f }) {
        // Bar 1 is the one whose close the panel shows in these tests.
        series.bars[1].close = price;
        Shot();
        EXPECT_EQ(panel.BubbleCentre(), first) << price;
    }
    // y = 350 is past the band's lower edge of 300, so the centre follows to 350 - 55 = 295.
    series.bars[1].close = 50; // y = 350
    Shot();
    EXPECT_EQ(panel.BubbleCentre(), 350 - 55);
    series.bars[1].close = -1000; // far below the panel
    Shot();
    // The centre stops 79 (half the 150 high bubble plus 4) above the bottom, less the room kept
    // for the time left.
    EXPECT_EQ(panel.BubbleCentre(), 600 - RightWindow::TimeLeftRise - 75 - 4);
    series.bars[1].close = 1000; // far above it
    Shot();
    // The top limit is 79 below the live help button's bottom edge.
    EXPECT_EQ(panel.BubbleCentre(), panel.liveHelpButton->geometry().bottom() + 1 + 75 + 4);
    EXPECT_EQ(panel.BubbleTopLimit(), 44);
}

TEST_F(RightWindowTest, TheBubbleShowsTheBarsDateAndPricesAndTheChange)
{
    std::vector<PriceBar> bars
        = { Bar("2012-03-05", 99, 101, 98, 100), Bar("2012-03-06", 100, 104, 99, 102.5f) };
    Load(bars, 1);
    // The bubble's inside colour is sampled at (60, 60) of its picture and used as the text
    // background.
    ScaleTop(200, 2);
    const QImage shot = Shot();
    const int top = BubbleTop();
    const int left = RightWindow::BubbleLeft;
    const QImage bubble = Picture("IDB_NOWBUBBLE").toImage();
    const QColor inside = bubble.pixelColor(60, 60);
    const int valueX = RightWindow::ValueColumn();
    // The value column sits at least 55 right of the bubble's left edge and clear of the widest
    // label.
    EXPECT_GE(valueX, left + 55);
    EXPECT_GT(valueX, left + 9 + QFontMetrics(Label()).horizontalAdvance("Current:")) << "labels fit";
    const QColor label = RightWindow::LabelColour;
    // Rows are 18 pixels apart from 35: open, close, high, low, then the change.
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 10), "Mar 6, 2012", Label(), label, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 35), "Open:", Label(), label, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(valueX, top + 35), "100.00", Value(), Qt::black, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(valueX, top + 53), "102.50", Value(), Qt::black, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(valueX, top + 71), "104.00", Value(), Qt::black, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(valueX, top + 89), "99.00", Value(), Qt::black, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 107), "Change:", Label(), label, inside));
    // 102.5 against the previous close of 100 is +2.50 %, drawn in green.
    EXPECT_TRUE(ShowsText(shot, QPoint(valueX, top + 107), "2.50%", Value(), QColor(0, 128, 0), inside));
}

TEST_F(RightWindowTest, AtTheOpeningBellOnlyTheOpenAndTheChangeShow)
{
    std::vector<PriceBar> bars = { Bar("2012-03-05", 99, 101, 98, 100), Bar("2012-03-06", 97, 104, 96, 102) };
    Load(bars, 1);
    // With only the open revealed, the bubble shows the open and its change alone.
    series.revealedOpen = 97;
    ScaleTop(200, 2);
    const QImage shot = Shot();
    const int top = BubbleTop();
    const int left = RightWindow::BubbleLeft;
    const QColor inside = Picture("IDB_NOWBUBBLE").toImage().pixelColor(60, 60);
    EXPECT_TRUE(ShowsText(
        shot, QPoint(left + 9, top + 28), "(Opening Bell)", Label(), RightWindow::LabelColour, inside));
    EXPECT_TRUE(
        ShowsText(shot, QPoint(RightWindow::ValueColumn(), top + 53), "97.00", Value(), Qt::black, inside));
    EXPECT_TRUE(
        ShowsText(shot, QPoint(left + 9, top + 71), "Change:", Label(), RightWindow::LabelColour, inside));
    EXPECT_TRUE(ShowsText(
        shot, QPoint(RightWindow::ValueColumn(), top + 71), "-3.00%", Value(), QColor(255, 0, 0), inside));
    EXPECT_FALSE(
        ShowsText(shot, QPoint(RightWindow::ValueColumn(), top + 89), "104.00", Value(), Qt::black, inside))
        << "the high of the day is not known yet";
}

TEST_F(RightWindowTest, IntradayBarsShowTheirTimeUnderTheDateAndAMidDayPriceItsOwnLine)
{
    Load({ Bar("2012-03-05 09:30", 10, 11, 9, 10), Bar("2012-03-05 13:05", 10, 12, 9.5f, 11) }, 1);
    series.hasTime = true;
    // Price 11 falls at (20 - 11) * 10 = 90 on this scale.
    ScaleTop(20, 10);
    QImage shot = Shot();
    const int left = RightWindow::BubbleLeft;
    const QColor inside = Picture("IDB_NOWBUBBLE").toImage().pixelColor(60, 60);
    const QColor label = RightWindow::LabelColour;
    int top = BubbleTop();
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 10), "Mar 5, 2012", Label(), label, inside));
    // Intraday bars put the time, 13:05, on the row under the date, in 12-hour form.
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 28), "1:05 pm", Label(), label, inside));
    EXPECT_TRUE(
        ShowsText(shot, QPoint(RightWindow::ValueColumn(), top + 53), "10.00", Value(), Qt::black, inside));
    EXPECT_TRUE(
        ShowsText(shot, QPoint(RightWindow::ValueColumn(), top + 71), "11.00", Value(), Qt::black, inside));

    // A daily bar paused at mid-day: its open, then the price now, then the change to it.
    series.hasTime = false;
    // A daily bar paused at mid-day with a price of 10.5.
    series.midDayPrice = 10.5f;
    shot = Shot();
    top = BubbleTop();
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 28), "(Mid Day)", Label(), label, inside));
    EXPECT_TRUE(ShowsText(shot, QPoint(left + 9, top + 71), "Current:", Label(), label, inside));
    EXPECT_TRUE(
        ShowsText(shot, QPoint(RightWindow::ValueColumn(), top + 71), "10.50", Value(), Qt::black, inside));
    // (10.5 - 10) / 10 = +5.00 %, in green.
    EXPECT_TRUE(ShowsText(
        shot, QPoint(RightWindow::ValueColumn(), top + 89), "5.00%", Value(), QColor(0, 128, 0), inside));
}

TEST_F(RightWindowTest, ShowsTheTimeLeftInDaysOrMinutes)
{
    struct Case {
        const char* name;
        int secondsLeft;
        const char* text;
    };
    // 90000 seconds is 25 hours and is shown in whole days; 3600 seconds is shown in minutes.
    const Case cases[] = {
        { "a day and an hour", 90000, "1 days left" },
        { "an hour", 3600, "60 minutes left" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({ Bar("2012-03-05 09:30", 1, 1, 1, 1), Bar("2012-03-05 09:30", 1, 1, 1, 1) }, 0);
        // Both bars start at the same time, and the last one is moved secondsLeft later.
        series.bars[1].time += c.secondsLeft;
        series.hasTime = true;
        ScaleTop(1.5f, 100);
        const QImage shot = Shot();
        // The time left is drawn at x = 5, 60 pixels above the panel's 600 pixel bottom.
        EXPECT_TRUE(ShowsText(shot, QPoint(5, 600 - 60), c.text, Value(), RightWindow::LabelColour, White));
    }
}

TEST_F(RightWindowTest, TheLiveHelpButtonSendsItsCommand)
{
    // The button sits at (0, 10), which is where the bubble's upper limit starts from.
    EXPECT_EQ(panel.liveHelpButton->pos(), QPoint(0, 10));
    EXPECT_EQ(panel.liveHelpButton->toolTip(), "Press here to chat with a live operator");
    QSignalSpy commands(&panel, &RightWindow::Command);
    QTest::mouseClick(panel.liveHelpButton, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 1104);
}

} // namespace
} // namespace tickvane
