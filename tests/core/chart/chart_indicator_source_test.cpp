/*
 * Checks ChartIndicatorSource, which copies the stored settings into IndicatorSettings,
 * recalculates ChartIndicators over the loaded series, and passes the last entries of each moving
 * average to the trading session's alerts. The fixture from test::TradingTest supplies the
 * settings, ui and series. It loads bars with Load, whose second argument these tests treat as the
 * current bar.
 */
#include "core/chart/chart_indicator_source.h"
#include "core/trading/trading_setup.h"

#include <gtest/gtest.h>
#include <vector>

namespace tickvane {
namespace {

using test::DailyCloses;

// source is handed indicators when it is built, so indicators must be declared, and thus
// constructed, before it.
class ChartIndicatorSourceTest : public test::TradingTest {
protected:
    ChartIndicators indicators;
    ChartIndicatorSource source { settings, indicators };
};

TEST_F(ChartIndicatorSourceTest, TakesEveryIndicatorSettingFromTheStore)
{
    // Each a value of its own, so that a value taken from the wrong setting shows.
    int32_t next = 1;
    // The settings get 1, 2, 3 … in the same order the taken list reads them back, so entry i must
    // be i + 1. Any swapped or missed field breaks exactly its own index.
    for (int32_t* value : { &settings.avg1, &settings.avg2, &settings.avg3, &settings.exp1, &settings.exp2,
             &settings.exp3, &settings.macdSlow, &settings.macdFast, &settings.macdSignal,
             &settings.rsiPeriod, &settings.dmiPeriod, &settings.stoKPeriod, &settings.stoDPeriod,
             &settings.stoFast, &settings.bolPeriod, &settings.keltPeriod, &settings.keltATR,
             &settings.keltMult, &settings.swingNumBars, &settings.showVolume })
        *value = next++;
    settings.bolDeviation = 2.25;
    const IndicatorSettings s = IndicatorSettings::From(settings);
    const std::vector<int32_t> taken { s.avg1, s.avg2, s.avg3, s.exp1, s.exp2, s.exp3, s.macdSlow, s.macdFast,
        s.macdSignal, s.rsiPeriod, s.dmiPeriod, s.stoKPeriod, s.stoDPeriod, s.stoFast, s.bolPeriod,
        s.keltPeriod, s.keltATR, s.keltMult, s.swingNumBars, s.showVolume };
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], static_cast<int32_t>(i) + 1) << "setting " << i;
    EXPECT_EQ(s.bolDeviation, 2.25);
}

// counted holds at most the last two counted entries. The simple period-3 average at current 6
// counts 6 − 3 = 3 entries, the exponential one counts 7, and period 5 counts just 1. A period of
// 0 yields no entries and reports period 0.
TEST_F(ChartIndicatorSourceTest, HandsTheLastTwoEntriesOfEachAverageToTheAlerts)
{
    Load(DailyCloses({ 10, 11, 12, 13, 14, 15, 16 }), 6);
    settings.avg1 = 3;
    settings.avg2 = 2;
    settings.exp2 = 1;
    settings.avg3 = 5;
    source.Recalculate();
    const MovingAverages averages = source.Averages();
    // Simple, period 3: means of bars 3-5 and 4-6 are 13 and 14; the last belongs to bar 5.
    EXPECT_EQ(averages[0].period, 3);
    EXPECT_EQ(std::vector<float>(averages[0].counted.begin(), averages[0].counted.end()),
        (std::vector<float> { 13, 14 }));
    // Exponential: its last two entries, bars 5 and 6.
    const IndicatorList& exponential = indicators.Results().ma[1].list;
    ASSERT_EQ(exponential.count, 7);
    EXPECT_EQ(std::vector<float>(averages[1].counted.begin(), averages[1].counted.end()),
        (std::vector<float> { exponential[5].value, exponential[6].value }));
    // Period 5 at bar 6: one entry only, the mean of bars 1-5.
    EXPECT_EQ(averages[2].counted.size(), 1u);
    EXPECT_EQ(averages[2].counted[0], 13);

    settings.avg3 = 0;
    source.Recalculate();
    EXPECT_TRUE(source.Averages()[2].counted.empty());
    EXPECT_EQ(source.Averages()[2].period, 0);
}

TEST_F(ChartIndicatorSourceTest, TheSessionsAverageAlertsReadTheChartsLists)
{
    // Runs once with a simple and once with an exponential first average. Each round builds a new
    // session and reloads the bars, and SeriesReplaced at the end keeps the next round from
    // extending lists held from this one.
    for (const int32_t exponential : { 0, 1 }) {
        std::vector<PriceBar> bars = DailyCloses({ 10, 10, 10, 10, 7, 7, 7, 6, 12 });
        bars[8].low = 11;
        TradingSession session(settings, ui);
        session.SetIndicators(&source);
        settings.showTips = 0;
        settings.average = 1;
        settings.avg1 = 3;
        settings.exp1 = exponential;
        Load(bars, 7);
        session.BeginSession();
        // Yesterday closed under the average; today opens over it.
        session.Step();
        ASSERT_EQ(series.current, 8);
        // At current 8, the simple period-3 average counts 8 − 3 = 5 entries and the exponential
        // one 8 + 1 = 9.
        EXPECT_EQ(indicators.Results().ma[0].list.count, exponential ? 9 : 5);
        const auto alert = session.Alert();
        ASSERT_TRUE(alert) << "exponential " << exponential;
        EXPECT_EQ(alert->text, "Stock opened over its 3 day MA");
        indicators.SeriesReplaced();
    }
}

TEST_F(ChartIndicatorSourceTest, TradingAtTheOpenTheAveragesSeeTheOpenOnly)
{
    // With twicePerDay, the first Step shows bar 4 at its open of 20 and the second at its close
    // of 14. The exponential entry for bar 4, with α = 2/(2 + 1), must follow whichever price is
    // shown, each time starting from bar 3's entry.
    std::vector<PriceBar> bars = DailyCloses({ 10, 11, 12, 13, 14 });
    bars[4].open = 20; // and closes at 14
    TradingSession session(settings, ui);
    session.SetIndicators(&source);
    settings.showTips = 0;
    settings.twicePerDay = 1;
    settings.avg1 = 2;
    settings.exp1 = 1;
    Load(bars, 3);
    session.BeginSession();
    const float before = indicators.Results().ma[0].list[3].value;
    const double alpha = 2.0 / 3;
    session.Step();
    ASSERT_EQ(series.current, 4);
    EXPECT_EQ(
        indicators.Results().ma[0].list[4].value, static_cast<float>(20 * alpha + before * (1 - alpha)));
    session.Step();
    EXPECT_EQ(
        indicators.Results().ma[0].list[4].value, static_cast<float>(14 * alpha + before * (1 - alpha)));
}

} // namespace
} // namespace tickvane
