/*
 * Covers the wire text of score exchanges. ScoreRequestUrl builds the upload address, whose title
 * value joins ten fields with underscores, and ParseScoreTitle reads a decoded title back;
 * AliasUpdateUrl and ParseAliasUpdate do the same for alias changes. ReadScoreReply and
 * ScoreReplyText handle the server's tab-separated reply. Round trips pass the writer's output
 * through FormDecode and then the parser, so both sides are held to one format. Numbers are also
 * checked under a comma-decimal locale, and the reply tests use a fixed local noon as the current
 * time.
 */
#include "core/net/form_encoding.h"
#include "core/net/score_protocol.h"
#include "support/comma_locale.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Each field has a distinct value, so a swapped or dropped field shows in the expected strings;
// the fractions show the two-decimal form, with 12.5 written as 12.50 and -1.5 as -1.50.
ScoreTitle SampleTitle()
{
    ScoreTitle title;
    title.instrument = "IBM";
    title.startDate = "2012-01-03";
    title.months = 12;
    title.gainPercent = 12.5;
    title.trades = 4;
    title.installation = "20261213105pm";
    title.alias = "Anonymous";
    title.extra = -1.5;
    title.kind = ScoreKind::Chosen;
    title.buyHoldPercent = -3.2;
    return title;
}

// The title value of a request URL, decoded as the server's query parser does.
std::string TitleOf(const std::string& url)
{
    // Adding 6 steps past title=, and with no following & the value runs to the end of the URL.
    const size_t start = url.find("title=") + 6;
    const size_t end = url.find('&', start);
    return FormDecode(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

TEST(ScoreRequest, WritesEveryFieldInOrderWithTheKindAndTheTrailingOptions)
{
    ScoreUpload upload { SampleTitle(), false, 1.0 };
    // Field order is instrument, start date, months, gain, trades, installation, alias, extra,
    // kind, buy-and-hold; leverage has six decimals, and no short parameter appears while
    // shortSelling is false.
    EXPECT_EQ(ScoreRequestUrl("http://127.0.0.1:8470", upload),
        "http://127.0.0.1:8470/tc?action=Glint&title=IBM_2012-01-03_12_12.50_4_20261213105pm_Anonymous_-1.50_"
        "Chosen_-3.20&leverage=1.000000");
    upload.shortSelling = true;
    upload.leverage = 2.5;
    upload.title.kind = ScoreKind::Random;
    upload.title.trades = 0;
    upload.title.kind = ScoreKind::None;
    // Only the last kind assignment counts, so the title reads None; short=1 comes before leverage
    // once shortSelling is set, and zero trades prints as 0.
    EXPECT_EQ(ScoreRequestUrl("http://h", upload),
        "http://h/tc?action=Glint&title=IBM_2012-01-03_12_12.50_0_20261213105pm_Anonymous_-1.50_None_-3.20"
        "&short=1&leverage=2.500000");
}

// The program may run under a locale whose numbers use a comma; the wire never does.
TEST(ScoreRequest, WritesDecimalPointsUnderACommaLocale)
{
    test::TempDir dir;
    std::string url;
    std::string reply;
    std::string printed;
    {
        // The locale lasts only for this block, so every value is produced while it is in force
        // and compared after it has ended.
        test::CommaLocale comma(dir.Path());
        if (!comma.Active())
            GTEST_SKIP() << "no locale sources to build de_DE from";
        // Taken under the locale to prove it really prints a comma, so the test cannot pass merely
        // because the locale never applied.
        printed = test::CommaLocale::PrintedOneAndAHalf();
        url = ScoreRequestUrl("http://h", ScoreUpload { SampleTitle(), false, 2.5 });
        // The reply writer gets the same check: 4.5 and -1.25 must come out with decimal points,
        // and isYou true as 1.
        reply = ScoreReplyText(3, 2, 4.5, { { "2026-12-13", "Pat", -1.25, true } });
    }
    EXPECT_EQ(printed, "1,5") << "the locale in force prints a comma";
    EXPECT_EQ(url,
        "http://h/tc?action=Glint&title=IBM_2012-01-03_12_12.50_4_20261213105pm_Anonymous_-1.50_Chosen_-3.20"
        "&leverage=2.500000");
    EXPECT_EQ(reply, "V1.0\n3\t2\t4.50\n2026-12-13\tPat\t-1.25\t1\n");
}

struct AliasCase {
    const char* name;
    std::string alias;
};

class ScoreTitleRoundTrip : public testing::TestWithParam<AliasCase> { };

// Whatever the alias holds, the address carries it as one query value and the title reads back
// exactly, the alias included.
TEST_P(ScoreTitleRoundTrip, ReadsBackWhatWasSent)
{
    // shortSelling is true, so the query holds four parameters (action, title, short and
    // leverage), hence exactly three ampersands below.
    ScoreUpload upload { SampleTitle(), true, 1.0 };
    upload.title.alias = GetParam().alias;
    const std::string url = ScoreRequestUrl("http://h", upload);
    const std::string query = url.substr(url.find('?') + 1);
    // Nothing in the alias may end the value or start another parameter.
    EXPECT_EQ(query.find(' '), std::string::npos);
    EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 3) << query;
    // The title is decoded first, as the server's query parser would; the alias may hold
    // underscores, yet every other field must still read back unchanged.
    const std::optional<ScoreTitle> read = ParseScoreTitle(TitleOf(url));
    ASSERT_TRUE(read) << url;
    EXPECT_EQ(read->alias, GetParam().alias);
    EXPECT_EQ(read->instrument, "IBM");
    EXPECT_EQ(read->installation, "20261213105pm");
    EXPECT_EQ(read->kind, ScoreKind::Chosen);
    EXPECT_DOUBLE_EQ(read->gainPercent, 12.5);
    EXPECT_DOUBLE_EQ(read->extra, -1.5);
    EXPECT_DOUBLE_EQ(read->buyHoldPercent, -3.2);
    EXPECT_EQ(read->trades, 4);
    EXPECT_EQ(read->months, 12);
}

// The cases cover query separators (&, =, #), the title separator _, the percent and plus signs
// that form decoding treats specially, a multibyte sequence, an alias made to look like trailing
// fields, and no alias at all.
INSTANTIATE_TEST_SUITE_P(Aliases, ScoreTitleRoundTrip,
    testing::Values(AliasCase { "BlankAmpersandUnderscoreUmlaut", "Ann & Bo_2 \xc3\x9cnal" },
        AliasCase { "Empty", "" }, AliasCase { "OnlyUnderscores", "__" },
        AliasCase { "LooksLikeNumbers", "1_2.00_Chosen_3" }, AliasCase { "PercentPlusEquals", "100% +a=b#c" },
        AliasCase { "Markup", "<b>me</b>" }),
    [](const auto& info) { return info.param.name; });

TEST(ScoreTitle, AnInstrumentWithAnUnderscoreTravelsWithADash)
{
    // The underscore in the instrument becomes a dash; the installation text here loses its
    // dashes, blanks and colon, collapsing to 20261213105pm, and an empty one becomes 0.
    EXPECT_EQ(ScoreInstrumentText("BRK_B"), "BRK-B");
    EXPECT_EQ(ScoreInstallation("2026-12-13  1:05 pm"), "20261213105pm");
    EXPECT_EQ(ScoreInstallation(""), "0");
}

TEST(ScoreTitle, MalformedTitlesAreRefused)
{
    // The well-formed title is parsed first, so that a failure in the loop below points at that
    // entry rather than at a parser that refuses everything.
    const std::string good = ScoreTitleText(SampleTitle());
    ASSERT_TRUE(ParseScoreTitle(good));
    const char* bad[] = {
        "",
        "IBM_2012-01-03_12_1.00_4_id_Chosen_1.00", // too few fields
        "_2012-01-03_12_1.00_4_id_me_0.00_Chosen_1.00", // no instrument
        "IBM_2012-13-03_12_1.00_4_id_me_0.00_Chosen_1.00", // month 13
        "IBM_2012-02-30_12_1.00_4_id_me_0.00_Chosen_1.00", // no such day
        "IBM_03/01/2012_12_1.00_4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_x_1.00_4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_-1_1.00_4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_12_1,00_4_id_me_0.00_Chosen_1.00", // a decimal comma
        "IBM_2012-01-03_12_nan_4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_12_inf_4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_12_1.00_-4_id_me_0.00_Chosen_1.00",
        "IBM_2012-01-03_12_1.00_4__me_0.00_Chosen_1.00", // no installation
        "IBM_2012-01-03_12_1.00_4_id_me_0.00_Lucky_1.00",
        "IBM_2012-01-03_12_1.00_4_id_me_0.00_Chosen_",
        "IBM_2012-01-03_12_1.00_4_id_me_x_Chosen_1.00",
    };
    // The uncommented entries each break one field: a date not in year-month-day form, months that
    // are not a number or are negative, nan or inf as gain, negative trades, an unknown kind, and
    // an empty or non-numeric number field.
    for (const char* title : bad)
        EXPECT_FALSE(ParseScoreTitle(title)) << title;
}

TEST(AliasUpdate, CarriesIdInstrumentAndAnAliasWithUnderscores)
{
    const std::string url = AliasUpdateUrl("http://h", 42, "IBM", "Ann & Bo_2");
    // Spaces become +, & becomes %26 and the underscore stays, so the parsed alias here is
    // everything after the second underscore.
    EXPECT_EQ(url, "http://h/tc?action=Glint2&title=42_IBM_Ann+%26+Bo_2");
    const std::optional<AliasUpdate> update = ParseAliasUpdate(TitleOf(url));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->scoreId, 42);
    EXPECT_EQ(update->instrument, "IBM");
    EXPECT_EQ(update->alias, "Ann & Bo_2");
    // An empty alias is accepted; a missing field, a non-numeric or zero id, or an empty
    // instrument is refused.
    EXPECT_EQ(ParseAliasUpdate("7_IBM_")->alias, "");
    for (const char* bad : { "", "42", "42_IBM", "x_IBM_a", "0_IBM_a", "42__a" })
        EXPECT_FALSE(ParseAliasUpdate(bad)) << bad;
}

// Noon, 2026-12-13, local time.
std::time_t Now()
{
    // ParseDate gives the start of the day, and 12 * 3600 moves it to midday, leaving half a day
    // on either side before Today and Yesterday would change.
    return ParseDate("2026-12-13") + 12 * 3600;
}

struct ReplyCase {
    const char* name;
    std::optional<std::string> body;
    ScoreStatus status;
};

class ScoreReplyStatus : public testing::TestWithParam<ReplyCase> { };

TEST_P(ScoreReplyStatus, SaysHowTheExchangeEnded)
{
    // Any status other than Read must leave scoreId at -1 and the rows empty.
    const ScoreReply reply = ReadScoreReply(GetParam().body, Now());
    EXPECT_EQ(reply.status, GetParam().status);
    if (reply.status != ScoreStatus::Read) {
        EXPECT_EQ(reply.scoreId, -1);
        EXPECT_TRUE(reply.rows.empty());
    }
}

// Each case trips one stage: a missing body, no summary line, a version line other than V1.0 (an
// HTML error page fails here), or a summary that is not exactly three numbers. CRLF line ends and
// a missing final newline still read.
INSTANTIATE_TEST_SUITE_P(Replies, ScoreReplyStatus,
    testing::Values(ReplyCase { "NoReply", std::nullopt, ScoreStatus::NoReply },
        ReplyCase { "Empty", std::string(), ScoreStatus::TooShort },
        ReplyCase { "VersionOnly", std::string("V1.0\n"), ScoreStatus::TooShort },
        ReplyCase { "OtherVersion", std::string("V1.1\n5\t2\t3.00\n"), ScoreStatus::WrongVersion },
        ReplyCase { "ErrorPage", std::string("<html>\n404 Not Found\n</html>"), ScoreStatus::WrongVersion },
        ReplyCase { "TwoSummaryFields", std::string("V1.0\n5\t2\n"), ScoreStatus::BadSummary },
        ReplyCase { "FourSummaryFields", std::string("V1.0\n5\t2\t3.00\t1\n"), ScoreStatus::BadSummary },
        ReplyCase { "SummaryNotNumbers", std::string("V1.0\nfive\t2\t3.00\n"), ScoreStatus::BadSummary },
        ReplyCase { "SummaryOnly", std::string("V1.0\n5\t2\t3.00"), ScoreStatus::Read },
        ReplyCase { "WindowsLineEnds", std::string("V1.0\r\n5\t2\t3.00\r\n"), ScoreStatus::Read }),
    [](const auto& info) { return info.param.name; });

TEST(ScoreReply, ReadsTheSummaryAndTheRowsInOrderSkippingOtherLines)
{
    const std::string body = "V1.0\n"
                             "17\t3\t4.50\n"
                             "2026-12-13\tAnn & Bo_2\t12.35\t0\n"
                             "a line of three\tfields\t1\n"
                             "2026-12-12\t<b>me</b>\t3.10\t1\n"
                             "2025-06-01\tPat\t-7.25\t0\n";
    // With Now on 2026-12-13, rows dated that day and the day before come back as Today and
    // Yesterday and older dates unchanged; the three-field line is skipped, and names keep &, _
    // and markup as sent.
    const ScoreReply reply = ReadScoreReply(body, Now());
    EXPECT_EQ(reply.status, ScoreStatus::Read);
    EXPECT_EQ(reply.scoreId, 17);
    EXPECT_EQ(reply.people, 3);
    EXPECT_FLOAT_EQ(reply.averageScore, 4.5f);
    ASSERT_EQ(reply.rows.size(), 3u);
    EXPECT_EQ(reply.rows[0].date, "Today");
    EXPECT_EQ(reply.rows[0].name, "Ann & Bo_2");
    EXPECT_FLOAT_EQ(reply.rows[0].score, 12.35f);
    EXPECT_FALSE(reply.rows[0].isYou);
    EXPECT_EQ(reply.rows[1].date, "Yesterday");
    EXPECT_EQ(reply.rows[1].name, "<b>me</b>");
    EXPECT_TRUE(reply.rows[1].isYou);
    EXPECT_EQ(reply.rows[2].date, "2025-06-01");
    EXPECT_FLOAT_EQ(reply.rows[2].score, -7.25f);
}

TEST(ScoreReply, TheServersTextReadsBackAndNoNameBreaksItsLine)
{
    const std::vector<ServedScoreRow> rows {
        { "2026-12-13", "tab\there", 5.0, false },
        { "2026-12-13", "two\nlines\r", 4.0, true },
    };
    // Tabs, line feeds and carriage returns in names are written as blanks, so tab\there becomes
    // tab here and two\nlines\r becomes two lines with a trailing blank; each row stays one line
    // of four fields.
    const std::string text = ScoreReplyText(9, 2, 4.5, rows);
    EXPECT_EQ(text,
        "V1.0\n9\t2\t4.50\n2026-12-13\ttab here\t5.00\t0\n2026-12-13\ttwo lines \t4.00\t1\n");
    const ScoreReply reply = ReadScoreReply(text, Now());
    ASSERT_EQ(reply.rows.size(), 2u);
    EXPECT_EQ(reply.rows[1].name, "two lines ");
    EXPECT_TRUE(reply.rows[1].isYou);
}

} // namespace
} // namespace tickvane
