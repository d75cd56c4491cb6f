#include "core/chart/trade_spans.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

constexpr int32_t T0 = 1'300'000'000;
constexpr int32_t Day = 86'400;

void FillBars(PriceSeries& series, int count)
{
    for (int i = 0; i < count; ++i)
        series.bars.push_back({ T0 + i * Day, 10.0f + i, 9.0f + i, 11.0f + i, 10.5f + i, 100 });
}

TEST(TradeSpans, ClosedAndOpenTradesWithTheirGains)
{
    PriceSeries series;
    FillBars(series, 10);
    series.current = 8;
    // Long from bar 1 at 11 to bar 3 at 10 (a loss), short from bar 4 at 14 to bar 5 at 13 (a gain),
    // and a long still open since bar 6 at 16, valued at the current close 18.5.
    series.trades.push_back({ T0 + Day, T0 + 3 * Day, 1, -1, 11.0f, 10.0f, 100, 0 });
    series.trades.push_back({ T0 + 4 * Day, T0 + 5 * Day, -1, 1, 14.0f, 13.0f, -50, 0 });
    series.trades.push_back({ T0 + 6 * Day, 0, 1, 1, 16.0f, 0.0f, 10, 0 });
    series.phase = 1;
    const std::vector<TradeSpan> spans = TradeSpans(series, false);
    ASSERT_EQ(spans.size(), 3u);

    EXPECT_EQ(spans[0].entryBar, 1);
    EXPECT_EQ(spans[0].exitBar, 3);
    EXPECT_FALSE(spans[0].gains);
    EXPECT_NEAR(spans[0].gainPercent, -100.0 / 11.0, 1e-9);
    EXPECT_TRUE(spans[0].entryShifted); // made at the close
    EXPECT_FALSE(spans[0].exitShifted); // made at the open
    EXPECT_TRUE(spans[0].exitAtOpen);

    EXPECT_TRUE(spans[1].gains); // a short gains when the price falls
    EXPECT_NEAR(spans[1].gainPercent, 100.0 / 14.0, 1e-9);
    EXPECT_TRUE(spans[1].entryAtOpen);

    EXPECT_TRUE(spans[2].open);
    EXPECT_EQ(spans[2].exitBar, 8);
    EXPECT_FLOAT_EQ(spans[2].exitPrice, 18.5f);
    EXPECT_TRUE(spans[2].gains);

    // With candlesticks every end is shifted.
    for (const TradeSpan& span : TradeSpans(series, true))
        EXPECT_TRUE(span.entryShifted && span.exitShifted);

    EXPECT_EQ(GainLabelText(spans[0].gainPercent), "-9.09%");
    EXPECT_EQ(GainLabelText(0.0), "+0.00%");
    EXPECT_EQ(EntryMarkerText(spans[1], 2), "SHORTED 14.00");
    EXPECT_EQ(ExitMarkerText(spans[1], 2), "COVERED 13.00");
    EXPECT_EQ(EntryMarkerText(spans[0], 1), "BOUGHT 11.0");
    EXPECT_EQ(ExitMarkerText(spans[0], 0), "SOLD 10");
}

TEST(TradeSpans, TradesOfLaterBarsAndAZeroEntryPrice)
{
    PriceSeries series;
    FillBars(series, 10);
    series.current = 3;
    // Made at bar 5: after the current bar (stepped back), not shown.
    series.trades.push_back({ T0 + 5 * Day, T0 + 6 * Day, 1, 1, 15.0f, 16.0f, 1, 0 });
    EXPECT_TRUE(TradeSpans(series, false).empty());
    series.trades.front() = { T0, T0 + Day, 1, 1, 0.0f, 16.0f, 1, 0 };
    const std::vector<TradeSpan> spans = TradeSpans(series, false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].gainPercent, 0.0); // no division by a zero entry price
    EXPECT_TRUE(TradeSpans(PriceSeries {}, false).empty());
}

} // namespace
} // namespace tickvane
