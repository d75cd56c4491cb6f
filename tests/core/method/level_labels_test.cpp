#include "core/method/level_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tickvane {
namespace {

constexpr int32_t H = 14; // a label's height

LevelLabelBox Box(int32_t top, int32_t left = 0, int32_t right = 50)
{
    return { left, right, top, H };
}

struct PlacementCase {
    const char* name;
    std::vector<LevelLabelBox> labels;
    std::vector<LevelLabelPlace> expected;
    int32_t paneTop = 0;
    int32_t paneBottom = 200;
};

class LevelLabelPlacement : public testing::TestWithParam<PlacementCase> { };

TEST_P(LevelLabelPlacement, NoOverlapInsideThePaneNearTheLines)
{
    const PlacementCase& c = GetParam();
    const std::vector<LevelLabelPlace> places = PlaceLevelLabels(c.labels, c.paneTop, c.paneBottom);
    EXPECT_EQ(places, c.expected);
    ASSERT_EQ(places.size(), c.labels.size());
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i].shown)
            continue;
        EXPECT_GE(places[i].top, c.paneTop) << "label " << i;
        EXPECT_LE(places[i].top + c.labels[i].height, c.paneBottom) << "label " << i;
        for (size_t j = i + 1; j < places.size(); ++j) {
            const bool sameColumns = c.labels[i].left < c.labels[j].right && c.labels[j].left < c.labels[i].right;
            if (!places[j].shown || !sameColumns)
                continue;
            const bool apart = places[i].top + c.labels[i].height <= places[j].top
                || places[j].top + c.labels[j].height <= places[i].top;
            EXPECT_TRUE(apart) << "labels " << i << " and " << j;
        }
    }
}

const PlacementCase PlacementCases[] = {
    { "ALoneLabelStaysAtItsLine", { Box(100) }, { { 100 } } },
    { "LabelsApartStay", { Box(50), Box(100) }, { { 50 }, { 100 } } },
    // Half a label up and half down: each as near its line as the other.
    { "TwoEqualLevels", { Box(100), Box(100) }, { { 93 }, { 107 } } },
    { "SideBySideNobodyMoves", { Box(100, 0, 50), Box(100, 60, 110) }, { { 100 }, { 100 } } },
    { "TouchingColumnsDoNotShare", { Box(100, 0, 50), Box(100, 50, 100) }, { { 100 }, { 100 } } },
    // Wanted less offsets: 100, 88, 76, 64, 52; mean 76.
    { "DenseCluster", { Box(100), Box(102), Box(104), Box(106), Box(108) },
        { { 76 }, { 90 }, { 104 }, { 118 }, { 132 } } },
    // The order on screen follows the lines, whatever the order of the requests.
    { "OrderOfTheLinesKept", { Box(110), Box(100) }, { { 112 }, { 98 } } },
    // Two labels settle at 93 and 107; the next pushes into them, and the run then into the fourth.
    { "AClusterGrowsIntoTheLabelsBelow", { Box(100), Box(100), Box(118), Box(130) },
        { { 91 }, { 105 }, { 119 }, { 133 } } },
    // A lies beside C, but B overlaps both: one column.
    { "ColumnsChainedThroughAMiddleLabel", { Box(100, 0, 50), Box(100, 40, 90), Box(100, 80, 130) },
        { { 86 }, { 100 }, { 114 } } },
    { "AtThePaneTopPushedDown", { Box(-11), Box(-9) }, { { 0 }, { 14 } } },
    { "AtThePaneBottomPushedUp", { Box(190), Box(195) }, { { 172 }, { 186 } } },
    { "BelowAnOffsetPaneTop", { Box(20), Box(30) }, { { 40 }, { 54 } }, 40, 200 },
    { "MoreThanThePaneHoldsHidesTheLowest", { Box(10), Box(10), Box(10) },
        { { 0 }, { 14 }, { 28, false } }, 0, 40 },
    { "NoLabels", {}, {} },
};

INSTANTIATE_TEST_SUITE_P(Cases, LevelLabelPlacement, testing::ValuesIn(PlacementCases),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(LevelLabelPlacement, ALabelPastTheRightEdgeMovesLeftJustEnough)
{
    // Columns 0 … 599: a label ending in column 599 stays, one ending in 609 moves 10 left.
    EXPECT_EQ(KeepLabelLeftOf(Box(30, 540, 600), 599).left, 540);
    const LevelLabelBox moved = KeepLabelLeftOf(Box(30, 550, 610), 599);
    EXPECT_EQ(moved.left, 540);
    EXPECT_EQ(moved.right, 600);
    EXPECT_EQ(moved.top, 30);
}

struct HoverCase {
    const char* name;
    int32_t x, y;
    HoverLabelBox expected;
};

class HoverLabelPlacement : public testing::TestWithParam<HoverCase> { };

// A 60 × 14 text in a pane whose last column is 598 and last row 198.
TEST_P(HoverLabelPlacement, BesideTheMouseInsideThePane)
{
    const HoverCase& c = GetParam();
    const HoverLabelBox box = PlaceHoverLabel(c.x, c.y, 60, 14, 598, 198);
    EXPECT_EQ(box, c.expected);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 598);
    EXPECT_LE(box.bottom, 198);
}

const HoverCase HoverCases[] = {
    { "RightOfAndBelowTheMouse", 100, 50, { 102, 51, 168, 67 } },
    { "JustFitsAtTheRightEdge", 530, 50, { 532, 51, 598, 67 } },
    { "LeftOfTheMouseAtTheRightEdge", 531, 50, { 463, 51, 529, 67 } },
    { "AboveTheMouseAtTheBottom", 100, 190, { 102, 173, 168, 189 } },
    { "LeftAndAboveInTheCorner", 590, 195, { 522, 178, 588, 194 } },
};

INSTANTIATE_TEST_SUITE_P(Cases, HoverLabelPlacement, testing::ValuesIn(HoverCases),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tickvane
