#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "core/method/suggested_exit.h"
#include "trading_setup.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::Bar;
using test::TradingTest;

// Daily data with the Veruzi switch: a mark on the first bar (low 95, high 105), and a position
// opened at 101, the close of the second bar (low 88, high 110). While the trade is open the
// suggestion comes from the mark's bar.
struct ExitCase {
    const char* name;
    int32_t markType; // 0 long mark, 1 short mark, -1 none
    bool switchOn;
    PositionSide side;
    float closePoint1;
};

class SuggestedExitTest : public TradingTest, public ::testing::WithParamInterface<ExitCase> { };

TEST_P(SuggestedExitTest, BecomesTheFirstClosePointOfItsSide)
{
    const ExitCase& c = GetParam();
    Load({ Bar("2024-03-11", 100, 105, 95, 102), Bar("2024-03-12", 90, 110, 88, 101) }, 1);
    settings.stopLoss = 0;
    series.methodSettings[SorvikSettings::Veruzi] = c.switchOn ? 1 : 0;
    MethodResults results;
    if (c.markType >= 0)
        results.veruziMarks = { { 0, c.markType } };
    account.suggestedExit = [&](PositionSide side) { return SuggestedExit(results, account.Series(), side); };
    if (c.side == PositionSide::Long)
        account.Buy(101);
    else
        account.Short(101);
    ASSERT_TRUE(HasOpenPosition(series));
    EXPECT_FLOAT_EQ(series.closePoint1, c.closePoint1);
    EXPECT_EQ(series.closePoint2, 0);
    EXPECT_EQ(series.closePoint1Above, 101 > c.closePoint1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuggestedExitTest,
    ::testing::Values(ExitCase { "LongUnderALongMarksLow", 0, true, PositionSide::Long, 95 },
        ExitCase { "ShortUnderAShortMarksHigh", 1, true, PositionSide::Short, 105 },
        ExitCase { "NothingForTheOtherSide", 0, true, PositionSide::Short, 0 },
        ExitCase { "NothingWithoutMarks", -1, true, PositionSide::Long, 0 },
        ExitCase { "NothingWithTheSwitchOff", 0, false, PositionSide::Long, 0 }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tickvane
