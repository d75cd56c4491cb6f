/*
 * Tests the texts of the end-of-session results screen and the facts behind them. ResultsFacts
 * holds the instrument, dates and session kind, and SessionScore holds the gain, trade count and
 * buy-and-hold figures. Most functions here are formatters over one of the two. DescribeResults
 * builds the facts from a PriceSeries, and ResultsUpload turns them into the score title, so the
 * last test follows the whole path from series to upload.
 */
#include "core/data/instrument_lists.h"
#include "core/trading/results_texts.h"
#include "trading_setup.h"

#include <functional>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::DailyCloses;
using test::TradingTest;

// The kind is left at its default, which the heading writes as "stock". Each test changes only
// what it checks.
ResultsFacts StockFacts(int32_t days)
{
    ResultsFacts facts;
    facts.symbol = "IBM";
    facts.companyName = "International Business Machines";
    facts.start = ParseDate("2012-01-03");
    facts.sessionDays = days;
    facts.firstDay = ParseDate("2012-01-03");
    facts.lastDay = ParseDate("2012-12-31");
    return facts;
}

// The heading writes months only when sessionDays is a whole multiple of 30: 360 gives 12 months
// and 90 gives 3, while 365 and 45 stay in days. Intraday sessions drop the date and length.
// Imported sessions also drop the kind word and name "the file".
TEST(ResultsHeading, MonthsOnlyForWholeThirtyDayMonthsAndTheKindWord)
{
    struct Case {
        const char* name;
        std::function<void(ResultsFacts&)> change;
        const char* expected;
    };
    const Case cases[] = {
        { "365DaysInDays", [](ResultsFacts& f) { f.sessionDays = 365; },
            "The stock you just traded from 2012-01-03 for 365 days was:" },
        { "360DaysInMonths", [](ResultsFacts& f) { f.sessionDays = 360; },
            "The stock you just traded from 2012-01-03 for 12 months was:" },
        { "Future", [](ResultsFacts& f) { f.kind = ResultsFacts::Kind::Future; },
            "The future you just traded from 2012-01-03 for 3 months was:" },
        { "CurrencyPairDays", [](ResultsFacts& f) { f.kind = ResultsFacts::Kind::CurrencyPair; f.sessionDays = 45; },
            "The currency pair you just traded from 2012-01-03 for 45 days was:" },
        { "Intraday", [](ResultsFacts& f) { f.intraday = true; f.kind = ResultsFacts::Kind::Future; },
            "Trading session complete for future:" },
        { "ImportedFile", [](ResultsFacts& f) { f.imported = true; f.intraday = true; },
            "Trading session complete for the file:" },
    };
    // Each case starts from fresh 90-day facts, so a case that does not change the length reads "3
    // months".
    for (const Case& c : cases) {
        ResultsFacts facts = StockFacts(90);
        c.change(facts);
        EXPECT_EQ(ResultsHeading(facts), c.expected) << c.name;
    }
}

// The line adds the company name in parentheses when there is one. A future shows its contract
// name, and an import shows its file name unless importedFutures is set, which brings back the
// contract name. The list title uses the same name followed by the first and last day.
TEST(ResultsInstrumentLine, NamesTheInstrumentByKind)
{
    ResultsFacts facts = StockFacts(360);
    EXPECT_EQ(ResultsInstrumentLine(facts), "IBM (International Business Machines)");
    EXPECT_EQ(ResultsListTitle(facts), "IBM - from 2012-01-03 to 2012-12-31");
    facts.companyName.clear();
    EXPECT_EQ(ResultsInstrumentLine(facts), "IBM");
    facts.kind = ResultsFacts::Kind::Future;
    facts.symbol = "@ES";
    facts.contractName = "E-mini S&P 500";
    EXPECT_EQ(ResultsInstrumentLine(facts), "E-mini S&P 500");
    EXPECT_EQ(ResultsListTitle(facts), "E-mini S&P 500 - from 2012-01-03 to 2012-12-31");
    facts.imported = true;
    facts.fileName = "mine.txt";
    EXPECT_EQ(ResultsInstrumentLine(facts), "mine.txt");
    facts.importedFutures = true;
    EXPECT_EQ(ResultsInstrumentLine(facts), "E-mini S&P 500");
}

// Builds a score with only the four fields the text functions read set.
SessionScore Score(float gain, int32_t trades, float buyHold, bool hide = false)
{
    SessionScore score;
    score.gainPercent = gain;
    score.trades = trades;
    score.buyHoldPercent = buyHold;
    score.hideBuyHold = hide;
    return score;
}

// The gain line is happy only for a positive gain: zero after trades reads as a loss, and no
// trades gives the no-score text. Buy and hold is compared at hundredths. 12.345 and 12.349 both
// round to 12.35, so that case reads "the same" with a sad face. Beating a negative buy and hold
// says "lost", beating a positive one says "only scored", and hideBuyHold drops the line.
TEST(ResultsLines, GainAndBuyAndHoldWithTheirFaces)
{
    struct Case {
        const char* name;
        SessionScore score;
        Face gainFace;
        const char* gain;
        std::optional<Face> buyHoldFace;
        const char* buyHold; // nullptr: no line
    };
    const Case cases[] = {
        { "NoTrades", Score(0, 0, 5), Face::Sad, "You have no score because you didn't make any trades.", Face::Sad,
            "You did NOT beat buy and hold. Buy and hold scored 5.00%" },
        { "ZeroWithTradesIsALoss", Score(0, 3, 0), Face::Sad, "You lost 0.00% in 3 trades.", Face::Sad,
            "You did the same as buy and hold." },
        { "TieByHundredths", Score(12.345f, 2, 12.349f), Face::Happy, "You made 12.35% in 2 trades.", Face::Sad,
            "You did the same as buy and hold." },
        { "BeatALoss", Score(1, 1, -4.5f), Face::Happy, "You made 1.00% in 1 trades.", Face::Happy,
            "You beat buy and hold! Buy and hold lost -4.50%" },
        { "BeatAGain", Score(9, 5, 2.25f), Face::Happy, "You made 9.00% in 5 trades.", Face::Happy,
            "You beat buy and hold! Buy and hold only scored 2.25%" },
        { "Lost", Score(-2.5f, 4, 3), Face::Sad, "You lost -2.50% in 4 trades.", Face::Sad,
            "You did NOT beat buy and hold. Buy and hold scored 3.00%" },
        { "Hidden", Score(2, 1, 3, true), Face::Happy, "You made 2.00% in 1 trades.", std::nullopt, nullptr },
    };
    for (const Case& c : cases) {
        const FaceLine gain = GainLine(c.score);
        EXPECT_TRUE(gain.face == c.gainFace) << c.name;
        EXPECT_EQ(gain.text, c.gain) << c.name;
        const std::optional<FaceLine> buyHold = BuyHoldLine(c.score);
        // The ASSERT stops the case before dereferencing a line that is not there.
        ASSERT_EQ(buyHold.has_value(), c.buyHold != nullptr) << c.name;
        if (buyHold) {
            EXPECT_TRUE(buyHold->face == c.buyHoldFace) << c.name;
            EXPECT_EQ(buyHold->text, c.buyHold) << c.name;
        }
    }
}

// Rank labels are checked against the exact strings listed. The people line uses the "first
// person" form for a count of 1 and adds "randomly" when the flag is set.
TEST(ResultsLines, RanksPeopleAverageAndStatus)
{
    const std::pair<int, const char*> ranks[]
        = { { 1, "1st" }, { 2, "2nd" }, { 3, "3rd" }, { 4, "4th" }, { 11, "11th" }, { 21, "21th" } };
    for (const auto& [rank, label] : ranks)
        EXPECT_EQ(RankLabel(rank), label);

    EXPECT_EQ(PeopleLine(1, false), "You are the first person to trade this stock on these dates.");
    EXPECT_EQ(PeopleLine(1, true), "You are the first person to randomly trade this stock on these dates.");
    EXPECT_EQ(PeopleLine(2, false), "2 people have traded this stock over this timeframe so far.");
    EXPECT_EQ(PeopleLine(7, true), "7 people have randomly traded this stock over this timeframe so far.");

    // The second argument gates the line: 2 gives none, while 3 and 4 give one. With trades, the
    // face compares the gain to the average: 5 against 3.00 is happy, 2 is sad. A score with no
    // trades gets the plain sentence and no face.
    EXPECT_FALSE(AverageLine(Score(5, 1, 0), 2, 3.0f));
    const std::optional<FaceLine> beat = AverageLine(Score(5, 1, 0), 3, 3.0f);
    ASSERT_TRUE(beat);
    EXPECT_TRUE(beat->face == Face::Happy);
    EXPECT_EQ(beat->text, "Congratulations! You beat the average score of 3.00%");
    const std::optional<FaceLine> missed = AverageLine(Score(2, 1, 0), 3, 3.0f);
    ASSERT_TRUE(missed);
    EXPECT_TRUE(missed->face == Face::Sad);
    EXPECT_EQ(missed->text, "You did NOT beat the average score of 3.00%");
    const std::optional<FaceLine> plain = AverageLine(Score(0, 0, 0), 4, -1.5f);
    ASSERT_TRUE(plain);
    // The face is optional here, so EXPECT_FALSE checks that the line has none.
    EXPECT_FALSE(plain->face);
    EXPECT_EQ(plain->text, "The average score is -1.50%");

    // A successful read shows nothing. Each failure starts with the same sentence, and all but
    // NoReply add a code in parentheses.
    EXPECT_EQ(ScoreStatusText(ScoreStatus::Read), "");
    EXPECT_EQ(ScoreStatusText(ScoreStatus::NoReply), "Unable to get High score list...");
    EXPECT_EQ(ScoreStatusText(ScoreStatus::WrongVersion), "Unable to get High score list...(3)");
    EXPECT_EQ(ScoreStatusText(ScoreStatus::BadSummary), "Unable to get High score list...(4)");
    EXPECT_EQ(HighScoreHeading(true), "High Scores - Mystery trading");
    EXPECT_EQ(HighScoreHeading(false), "High Scores");
}

TEST_F(TradingTest, ResultsFactsComeFromTheSeriesAndDecideTheUpload)
{
    // The current bar is 1, so the first day of the results is bar 1, not bar 0.
    Load(DailyCloses({ 100, 101, 102, 103 }), 1, 10000);
    series.symbol = "IBM";
    series.displayName = "Mystery Stock";
    series.quiet = true;
    series.startTime = ParseDate("2012-03-01");
    // Three months from the start are counted as calendar days, 31 + 30 + 31 = 92, which is not a
    // multiple of 30, so the heading stays in days.
    series.sessionDays = 3; // months, as the setup keeps a downloaded stock's length
    InstrumentLists lists;
    SessionScore score = Score(3.5f, 2, 1.25f);
    score.avgTradePercent = 1.75f;

    // The last two arguments reach the upload as its short-selling flag and its leverage, as
    // checked below.
    ResultsFacts facts = DescribeResults(series, score, lists, true, 2.0);
    // A quiet series counts as a mystery session, and the title below carries the kind word
    // Random.
    EXPECT_TRUE(facts.mystery);
    EXPECT_TRUE(facts.ExchangesScores());
    EXPECT_EQ(facts.sessionDays, 92); // 2012-03-01 to 2012-06-01
    EXPECT_EQ(ResultsHeading(facts), "The stock you just traded from 2012-03-01 for 92 days was:");
    EXPECT_EQ(facts.firstDay, series.bars[1].time);
    EXPECT_EQ(facts.lastDay, series.bars[3].time);
    ScoreUpload upload = ResultsUpload(facts, "2026-12-13  1:05 pm", "Ann & Bo_2");
    // The title joins its fields with underscores. It keeps the symbol, the start, the length in
    // months (3, not 92 days), the gain, the trades and the time stamp with its spaces and
    // separators removed. The user name follows unchanged, then the average trade, the kind and
    // buy and hold.
    EXPECT_EQ(ScoreTitleText(upload.title), "IBM_2012-03-01_3_3.50_2_20261213105pm_Ann & Bo_2_1.75_Random_1.25");
    EXPECT_TRUE(upload.shortSelling);
    EXPECT_DOUBLE_EQ(upload.leverage, 2.0);

    // Started over: no longer ranked among the mystery sessions.
    series.startedOver = true;
    // startedOver clears the mystery flag even though the series is still quiet, so the upload
    // kind becomes Chosen.
    facts = DescribeResults(series, score, lists, false, 1.0);
    EXPECT_FALSE(facts.mystery);
    EXPECT_EQ(ResultsUpload(facts, "x", "a").title.kind, ScoreKind::Chosen);
    // No trades: kind None whatever the pick.
    facts = DescribeResults(series, Score(0, 0, 1), lists, false, 1.0);
    EXPECT_EQ(ResultsUpload(facts, "x", "a").title.kind, ScoreKind::None);

    // Without a symbol the alternate text names the instrument. A futures file keeps its length
    // in days.
    series.symbol.clear();
    series.displayName = "E-mini S&P 500";
    series.isFutures = true;
    // For a futures series sessionDays is kept as days, and 360 is 12 × 30, so the heading
    // switches to months.
    series.sessionDays = 360;
    facts = DescribeResults(series, score, lists, false, 1.0);
    EXPECT_EQ(ResultsInstrument(facts), "E-mini S&P 500");
    EXPECT_EQ(ResultsHeading(facts), "The future you just traded from 2012-03-01 for 12 months was:");
    series.isFutures = false;

    // Imported and intraday sessions get the short form.
    series.isImport = true;
    // Both an imported series and a timed series turn off the score exchange.
    EXPECT_FALSE(DescribeResults(series, score, lists, false, 1.0).ExchangesScores());
    series.isImport = false;
    series.hasTime = true;
    EXPECT_FALSE(DescribeResults(series, score, lists, false, 1.0).ExchangesScores());
}

} // namespace
} // namespace tickvane
