/*
 * Checks pending open and close points. A point is set against the last shown price, and a later
 * FillPendingPoints either fills it on the current bar or leaves it pending. The tests cover the
 * fill price, the point itself or the open when the bar gaps past it, and show that only the
 * revealed part of a bar counts. They also cover close points on either side, which point menus
 * are offered, and the caption for what is pending. Each test calls Load, sets a point, moves
 * series.current to the next bar and then fills.
 */
#include "core/trading/trade_points.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::DailyCloses;
using test::TradingTest;

struct OpenFillCase {
    const char* name;
    float point;
    OpenSide side;
    PriceBar next; // the bar revealed after the point was set at a close of 50
    // A sign of 1 expects a long, -1 a short, and 0 expects the point to stay pending and
    // unchanged.
    int32_t quantitySign; // 0: no fill
    float fill;
};

class OpenPointFillTest : public TradingTest, public ::testing::WithParamInterface<OpenFillCase> { };

TEST_P(OpenPointFillTest, FillsAtTheOpenOrThePoint)
{
    const OpenFillCase& c = GetParam();
    Load({ Bar("2012-03-05", 50, 50, 50, 50), c.next }, 0);
    SetOpenPoint(series, c.point, c.side);
    // openPointAbove records whether the price of 50 was above the point when it was set: true for
    // 47, false for 52.
    EXPECT_EQ(series.openPointAbove, c.point < 50);
    series.current = 1;
    FillPendingPoints(account);
    if (c.quantitySign == 0) {
        EXPECT_TRUE(series.trades.empty());
        EXPECT_FLOAT_EQ(series.openPoint, c.point);
        return;
    }
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_FLOAT_EQ(series.trades[0].openPrice, c.fill);
    EXPECT_EQ(series.trades[0].quantity > 0 ? 1 : -1, c.quantitySign);
    // A filled open point is cleared to 0.
    EXPECT_EQ(series.openPoint, 0);
}

// A buy at 52 on a bar ranging 50 to 53 fills at 52. On a bar opening at 54 it fills at the open
// of 54, and with a high of 51.9 it never fills. A short at 47 fills at 47 on a low of 46, and at
// the open of 45 when the bar opens below the point.
INSTANTIATE_TEST_SUITE_P(Cases, OpenPointFillTest,
    ::testing::Values(OpenFillCase { "AboveReachedDuringTheDay", 52, OpenSide::Buy,
                          Bar("2012-03-06", 51, 53, 50, 52), 1, 52 },
        OpenFillCase {
            "AboveGappedThroughFillsAtTheOpen", 52, OpenSide::Buy, Bar("2012-03-06", 54, 55, 53, 54), 1, 54 },
        OpenFillCase { "AboveNotReached", 52, OpenSide::Buy, Bar("2012-03-06", 50, 51.9f, 49, 51), 0, 0 },
        OpenFillCase { "BelowReachedShorts", 47, OpenSide::Short, Bar("2012-03-06", 49, 49, 46, 48), -1, 47 },
        OpenFillCase { "BelowGappedThroughFillsAtTheOpen", 47, OpenSide::Short,
            Bar("2012-03-06", 45, 46, 44, 45), -1, 45 },
        OpenFillCase { "BelowNotReached", 47, OpenSide::Buy, Bar("2012-03-06", 49, 50, 47.1f, 48), 0, 0 }),
    [](const auto& info) { return info.param.name; });

// Only the part of the bar the user has seen can fill a point: a buy point at 53 set at a close of
// 50, and a bar of open 51, high 56, low 49, close 52 shown in part.
struct ShownPartCase {
    const char* name;
    // Nonzero when only the bar's open, here 51, has been shown.
    float revealedOpen;
    // Nonzero when the bar has been shown up to this price. Both fields at 0 mean the whole bar is
    // shown.
    float midDayPrice;
    float fill; // 0: no fill
};

class ShownPartFillTest : public TradingTest, public ::testing::WithParamInterface<ShownPartCase> { };

TEST_P(ShownPartFillTest, FillsOnlyWithinWhatIsShown)
{
    const ShownPartCase& c = GetParam();
    Load({ Bar("2012-03-05", 50, 50, 50, 50), Bar("2012-03-06", 51, 56, 49, 52) }, 0);
    SetOpenPoint(series, 53, OpenSide::Buy);
    series.current = 1;
    // The cases set at most one of the two fields.
    series.revealedOpen = c.revealedOpen;
    series.midDayPrice = c.midDayPrice;
    FillPendingPoints(account);
    if (c.fill == 0) {
        EXPECT_TRUE(series.trades.empty());
        return;
    }
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_FLOAT_EQ(series.trades[0].openPrice, c.fill);
}

// With only the open of 51 shown, the high of 56 does not count, so there is no fill. A mid-day
// price of 52 is still short of 53. At 54 the point is passed and fills at 53, as it does when the
// whole bar is shown.
INSTANTIATE_TEST_SUITE_P(Cases, ShownPartFillTest,
    ::testing::Values(ShownPartCase { "OnlyTheOpen", 51, 0, 0 },
        ShownPartCase { "MidDayShortOfThePoint", 0, 52, 0 },
        ShownPartCase { "MidDayThroughThePoint", 0, 54, 53 }, ShownPartCase { "TheWholeBar", 0, 0, 53 }),
    [](const auto& info) { return info.param.name; });

// A long at 50 with close points at 46 and 60. The price is above 46 and below 60, which sets the
// two Above flags. The next bar's low of 44 reaches 46, so the position closes at 46 although the
// bar opened at 49.
TEST_F(TradingTest, ClosePointsCloseTheRightSide)
{
    Load(DailyCloses({ 50, 50, 50 }), 1);
    series.bars[2] = Bar("2012-03-07", 49, 50, 44, 45);
    account.Buy(50);
    SetClosePoints(series, 46, 60);
    EXPECT_TRUE(series.closePoint1Above);
    EXPECT_FALSE(series.closePoint2Above);
    series.current = 2;
    FillPendingPoints(account);
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, 46);
    EXPECT_EQ(series.closePoint2, 0); // both points go with the position

    // A short position's point above the price covers it.
    Load(DailyCloses({ 50, 50, 50 }), 1);
    series.bars[2] = Bar("2012-03-07", 53, 56, 52, 55);
    account.Short(50);
    // For a short, the point at 54 is above the price. The bar ranging 52 to 56 reaches it and
    // covers at 54, while 40 is never reached.
    SetClosePoints(series, 40, 54);
    series.current = 2;
    FillPendingPoints(account);
    EXPECT_FALSE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.trades.back().closePrice, 54);
}

// An open point is offered only with bars loaded and no position held, and close points only while
// a position is open.
TEST_F(TradingTest, TheMenuOffersOpenOrClosePoints)
{
    EXPECT_FALSE(CanSetOpenPoint(series)); // nothing loaded
    Load(DailyCloses({ 50, 50 }), 1);
    EXPECT_TRUE(CanSetOpenPoint(series));
    EXPECT_FALSE(CanSetClosePoints(series));
    account.Buy(50);
    EXPECT_FALSE(CanSetOpenPoint(series));
    EXPECT_TRUE(CanSetClosePoints(series));
}

TEST_F(TradingTest, EqualClosePointsKeepOne)
{
    Load(DailyCloses({ 50 }), 0);
    // Two equal close points collapse into the first; the second is cleared to 0.
    SetClosePoints(series, 45, 45);
    EXPECT_FLOAT_EQ(series.closePoint1, 45);
    EXPECT_EQ(series.closePoint2, 0);
}

TEST_F(TradingTest, APointSetAtTheOpenIsJudgedByTheOpen)
{
    // Trading twice per bar: only the open (34) is shown, the close (36) is still hidden.
    Load({ Bar("2012-03-05", 34, 34, 34, 34), Bar("2012-03-06", 34, 36, 33, 36) }, 1);
    series.revealedOpen = 34;
    // Phase -1 with revealedOpen set means the point is set while only the open is shown. It is
    // compared with 34, not with the hidden close of 36, at which it would count as below the
    // price.
    series.phase = -1;
    SetOpenPoint(series, 35, OpenSide::Buy);
    EXPECT_FALSE(series.openPointAbove); // the price is below the point: it fills on the way up
    series.revealedOpen = 0;
    // Revealing the whole bar lets its high of 36 pass 35, so the buy fills at 35.
    series.phase = 1;
    FillPendingPoints(account);
    ASSERT_EQ(series.trades.size(), 1u);
    EXPECT_FLOAT_EQ(series.trades[0].openPrice, 35);
}

// With no position the caption describes the open point, and with a position it describes the
// close points. Decimals of -1 print two places in these cases, and 4 prints four. Two close
// points are joined by a CR LF.
struct CaptionCase {
    const char* name;
    bool position;
    float openPoint;
    bool openPointBuy;
    float close1;
    float close2;
    int32_t decimals;
    const char* caption;
};

class PointCaptionTest : public TradingTest, public ::testing::WithParamInterface<CaptionCase> { };

TEST_P(PointCaptionTest, SaysWhatIsPending)
{
    const CaptionCase& c = GetParam();
    Load(DailyCloses({ 50, 50 }), 1);
    if (c.position)
        account.Buy(50);
    series.openPoint = c.openPoint;
    series.openPointBuy = c.openPointBuy;
    series.closePoint1 = c.close1;
    series.closePoint2 = c.close2;
    series.decimals = c.decimals;
    EXPECT_EQ(PointCaption(series), c.caption);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointCaptionTest,
    ::testing::Values(CaptionCase { "NothingSet", false, 0, true, 0, 0, -1, "Set Open Point" },
        CaptionCase { "BuyPoint", false, 48.5f, true, 0, 0, -1, "Buy at 48.50" },
        CaptionCase { "ShortPointFourDecimals", false, 1.2345f, false, 0, 0, 4, "Short at 1.2345" },
        CaptionCase { "NoClosePoint", true, 0, true, 0, 0, -1, "Set Close Point" },
        CaptionCase { "OneClosePoint", true, 0, true, 45, 0, -1, "Close at 45.00" },
        CaptionCase { "TwoClosePoints", true, 0, true, 45, 60, -1, "Close at 45.00\r\nor at 60.00" },
        CaptionCase { "OnlyTheSecond", true, 0, true, 0, 60, -1, "Close at 60.00" }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
