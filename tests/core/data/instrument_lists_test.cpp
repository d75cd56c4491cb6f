/*
 * Checks InstrumentLists against small generated data folders and against the shipped resources.
 * Load reads the lists first; the read-only accessors and the symbol lookups are then queried.
 * PickMystery, DrawMystery and PickFromGroup turn draws in 0..32767 into one entry, and a failed
 * draw is reported through a RecordingUiHost as an "Error" box. The fixture's symbols show by
 * their first letter which list a pick came from, so each expectation can name its list that way.
 */
#include "core/data/instrument_lists.h"
#include "core/util/random_source.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::TempDir;

// Builds count tab-separated lines whose symbol is prefix plus the line number. With withGroup the
// fields run group, symbol, name, and the group cycles G0, G1, G2 by i % 3; otherwise a line holds
// only name then symbol. For example NumberedLines("M", 5, true) yields "G1\tM4\tName 4\n" for i =
// 4.
std::string NumberedLines(const char* prefix, int count, bool withGroup)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += withGroup ? "G" + std::to_string(i % 3) + "\t" + prefix + n + "\tName " + n + "\n"
                          : std::string("Name ") + n + "\t" + prefix + n + "\n";
    }
    return text;
}

// A data folder whose lists are easy to tell apart: D0..D29, Q0..Q99, M0..M199 in groups G0..G2.
class InstrumentListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each file feeds a different list: dow30.txt and nasdaq100.txt give the Dow 30 and
        // NASDAQ-100, Dow.txt and then NASDAQ.txt make up the whole market, and NYSEGroups.txt
        // supplies group names from the first field of each line.
        dir.Write("dow30.txt", NumberedLines("D", 30, false));
        dir.Write("nasdaq100.txt", NumberedLines("Q", 100, false));
        dir.Write("Dow.txt", NumberedLines("M", 200, true));
        dir.Write("NASDAQ.txt", "Lone Corp.\tLONE\n");
        dir.Write("NYSEGroups.txt", "G0\tignored\nG1\nG2\n");
        lists.Load(dir.Path());
    }

    TempDir dir;
    InstrumentLists lists;
    RecordingUiHost ui;
};

TEST_F(InstrumentListsTest, LoadsEveryListInFileOrder)
{
    // 201 entries: the 200 grouped lines of Dow.txt in their order, then the one NASDAQ.txt entry,
    // which carries no group.
    ASSERT_EQ(lists.WholeMarket().size(), 201u);
    EXPECT_EQ(lists.WholeMarket()[0].group, "G0");
    EXPECT_EQ(lists.WholeMarket()[0].symbol, "M0");
    EXPECT_EQ(lists.WholeMarket()[200].symbol, "LONE");
    EXPECT_EQ(lists.WholeMarket()[200].group, "");
    EXPECT_EQ(lists.Dow30().size(), 30u);
    EXPECT_EQ(lists.Nasdaq100().size(), 100u);
    EXPECT_EQ(lists.GroupNames(), (std::vector<std::string> { "G0", "G1", "G2" }));
}

TEST_F(InstrumentListsTest, ANameEndingInAFullStopLosesIt)
{
    EXPECT_EQ(lists.NameBySymbol("LONE"), "Lone Corp");
}

TEST_F(InstrumentListsTest, LookupsAreExactAndCaseSensitive)
{
    EXPECT_EQ(lists.NameBySymbol("M7"), "Name 7");
    // Neither a lowercase symbol nor a bare prefix matches, so lookups do no case folding and no
    // prefix search.
    EXPECT_EQ(lists.NameBySymbol("m7"), "");
    EXPECT_EQ(lists.NameBySymbol("M"), "");
    EXPECT_EQ(lists.NameBySymbol("Q5"), "Name 5"); // only in the NASDAQ-100 list
    EXPECT_EQ(lists.GroupBySymbol("M4"), "G1");
    // A symbol found only in the NASDAQ-100 list, and the whole-market entry read from the
    // ungrouped NASDAQ.txt, both give an empty group.
    EXPECT_EQ(lists.GroupBySymbol("Q5"), "");
    EXPECT_EQ(lists.GroupBySymbol("LONE"), "");
}

// One draw scenario. r picks the list and rIndex picks the entry inside it. A null symbol means
// the pick must fail with an error box, and group is the group the returned entry must report.
struct PickCase {
    const char* name;
    int r;
    int rIndex;
    const char* symbol; // nullptr: the draw fails
    const char* group;
};

class MysteryPickTest : public InstrumentListsTest, public ::testing::WithParamInterface<PickCase> { };

TEST_P(MysteryPickTest, ChoosesTheListByTheFirstDrawAndTheEntryByTheSecond)
{
    const PickCase& c = GetParam();
    const auto pick = lists.PickMystery(c.r, c.rIndex, ui);
    // A failed pick must return nothing and show exactly one box; a successful one must show none.
    if (!c.symbol) {
        EXPECT_FALSE(pick.has_value());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(ui.Boxes()[0].text, "Could not pick a stock.");
        return;
    }
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->symbol, c.symbol);
    EXPECT_EQ(pick->group, c.group);
    EXPECT_TRUE(ui.Boxes().empty());
}

// From the cases, r 0..16711 selects the Dow 30, 16712..28179 the NASDAQ-100 and 28180..32767 the
// whole market. The entry index is rIndex × size / 32767, rounded down: 16383 × 30 / 32767 =
// 14.9996 gives D14, 16383 × 100 / 32767 gives Q49, and 16383 × 201 / 32767 = 100.5 gives M100.
// rIndex 32767 makes the index equal the list size, one past the end, so the draw fails.
INSTANTIATE_TEST_SUITE_P(Cases, MysteryPickTest,
    ::testing::Values(PickCase { "LowestIsDow", 0, 0, "D0", "" },
        PickCase { "R16711IsStillDow", 16711, 16383, "D14", "" },
        PickCase { "R16712IsNasdaq", 16712, 16383, "Q49", "Nasdaq" },
        PickCase { "R28179IsStillNasdaq", 28179, 32766, "Q99", "Nasdaq" },
        PickCase { "R28180IsWholeMarket", 28180, 16383, "M100", "" },
        PickCase { "HighestIsWholeMarket", 32767, 0, "M0", "" },
        PickCase { "TopIndexOfDowFails", 0, 32767, nullptr, "" },
        PickCase { "TopIndexOfWholeMarketFails", 30000, 32767, nullptr, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrumentListsTest, TwoDrawsInTheSameSecondGiveTheSameStock)
{
    RandomSource random(12345);
    // Both draws use the same second, and the extra Next() between them moves the source on.
    // Matching symbols therefore show that the pick depends on the second rather than on where the
    // source stood.
    const auto first = lists.DrawMystery(random, 1'700'000'000, ui);
    random.Next(); // whatever happened in between
    const auto second = lists.DrawMystery(random, 1'700'000'000, ui);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->symbol, second->symbol);

    // And across many seconds every list gets its share. An index draw of 32767 fails by design,
    // so a rare failure is expected.
    int dow = 0, nasdaq = 0, market = 0, failed = 0;
    for (int second = 0; second < 3000; ++second) {
        const auto pick = lists.DrawMystery(random, 1'700'000'000 + second, ui);
        if (!pick) {
            ++failed;
            continue;
        }
        // The fixture's symbols start with D, Q or M by list, apart from LONE, which only the
        // whole market holds.
        dow += pick->symbol[0] == 'D';
        nasdaq += pick->symbol[0] == 'Q';
        market += pick->symbol[0] == 'M' || pick->symbol == "LONE";
    }
    // The expected shares follow from the r bands out of 32768 values: 16712 / 32768 ≈ 0.51 for
    // the Dow 30, 11468 / 32768 ≈ 0.35 for the NASDAQ-100 and 4588 / 32768 ≈ 0.14 for the whole
    // market.
    EXPECT_NEAR(dow / 3000.0, 0.51, 0.05);
    EXPECT_NEAR(nasdaq / 3000.0, 0.35, 0.05);
    EXPECT_NEAR(market / 3000.0, 0.14, 0.05);
    EXPECT_LE(failed, 10);
}

TEST_F(InstrumentListsTest, GroupDrawsTakeTheKthMemberOfTheGroup)
{
    // G1 holds M1, M4, M7, …: 67 stocks. k = r × 67 / 32767.
    auto pick = lists.PickFromGroup("G1", 0, ui);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->symbol, "M1");
    // 32766 × 67 / 32767 = 66.998 rounds down to 66, the last of the 67 members, which is M1 + 3 ×
    // 66 = M199.
    pick = lists.PickFromGroup("G1", 32766, ui);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->symbol, "M199");
    EXPECT_TRUE(ui.Boxes().empty());

    // r = 32767 gives k = count: the walk ends first.
    EXPECT_FALSE(lists.PickFromGroup("G1", 32767, ui));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Could not pick a stock.");

    // An unknown group gets its own message, different from a failed draw's. The box count grows
    // to two because the host keeps every box shown.
    EXPECT_FALSE(lists.PickFromGroup("No Such Group", 5, ui));
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].caption, "Error");
    EXPECT_EQ(
        ui.Boxes()[1].text, "Sorry there are no stocks available in the industry group you have selected");
}

// Only NASDAQ.txt exists, so every other list stays empty. The one whole-market entry does not
// help a draw whose r = 0 falls in the empty Dow 30 band.
TEST(InstrumentLists, MissingFilesGiveEmptyListsAndFailedDraws)
{
    TempDir dir;
    dir.Write("NASDAQ.txt", "Only Inc\tONLY\n");
    InstrumentLists lists;
    lists.Load(dir.Path());
    EXPECT_EQ(lists.WholeMarket().size(), 1u);
    EXPECT_TRUE(lists.Dow30().empty());
    EXPECT_TRUE(lists.GroupNames().empty());
    EXPECT_EQ(lists.NameBySymbol("IBM"), "");
    RecordingUiHost ui;
    EXPECT_FALSE(lists.PickMystery(0, 0, ui)); // the Dow 30 list is empty
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Could not pick a stock.");
}

TEST(InstrumentLists, OverlongAndWindowsLinesStayOneEntryEach)
{
    TempDir dir;
    // A CRLF line end, a blank line and a 6000-byte name sit in one file. The test expects three
    // entries, with the CR and the name's final full stop removed, and the long line kept as one
    // entry rather than running into the next.
    dir.Write("Dow.txt",
        "Banks\tJPM\tJPMorgan Chase & Co.\r\n\nTech\tLONG\t" + std::string(6000, 'x') + "\nTech\tIBM\tIBM\n");
    InstrumentLists lists;
    lists.Load(dir.Path());
    ASSERT_EQ(lists.WholeMarket().size(), 3u);
    EXPECT_EQ(lists.WholeMarket()[0].name, "JPMorgan Chase & Co");
    // The long line is kept to 4000 bytes. Its first 10, "Tech\tLONG\t", are group, symbol and two
    // tabs, which leaves 3990 for the name.
    EXPECT_EQ(lists.WholeMarket()[1].name.size(), 4000u - 10u);
    EXPECT_EQ(lists.WholeMarket()[2].symbol, "IBM");
}

} // namespace
} // namespace tickvane

namespace tickvane {
namespace {

TEST(InstrumentLists, TheShippedListsAreConsistent)
{
    InstrumentLists lists;
    // Reads the real data files from the source tree, so this test checks the shipped lists
    // themselves. Every Dow 30 member must also have a group and give back its own name, and every
    // group used by a whole-market entry must be one of the listed group names.
    lists.Load(std::filesystem::path(TICKVANE_SOURCE_DIR) / "resources/data");
    EXPECT_EQ(lists.Dow30().size(), 30u);
    EXPECT_GE(lists.Nasdaq100().size(), 100u);
    EXPECT_GE(lists.WholeMarket().size(), 600u);
    for (const auto& member : lists.Dow30()) {
        EXPECT_FALSE(lists.GroupBySymbol(member.symbol).empty()) << member.symbol;
        EXPECT_EQ(lists.NameBySymbol(member.symbol), member.name) << member.symbol;
    }
    for (const auto& entry : lists.WholeMarket())
        EXPECT_FALSE(entry.symbol.empty());
    const auto& groups = lists.GroupNames();
    for (const auto& entry : lists.WholeMarket()) {
        if (!entry.group.empty()) {
            EXPECT_NE(std::find(groups.begin(), groups.end(), entry.group), groups.end()) << entry.group;
        }
    }
    EXPECT_EQ(lists.NameBySymbol("AAPL"), "Apple Inc");
}

} // namespace
} // namespace tickvane
