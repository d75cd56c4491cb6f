/*
 * Sends score uploads to a real server over HTTP and checks the high-score lists it returns and
 * the rows it stores. Upload builds a valid score title, Send turns it into a request URL, fetches
 * it and parses the reply, and Names reduces a reply to its names, with the uploader's own row
 * marked. Each test runs its own server on a fresh temporary folder, so score ids, ranks and
 * counts start empty.
 */
#include "core/net/http_client.h"
#include "core/net/score_protocol.h"
#include "running_server.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::QueryRows;
using test::RunningServer;
using test::TempDir;

constexpr TransferLimits Limits { 10s, 30s };

// A title with zero trades always gets the kind None, whatever `kind` is passed.
ScoreUpload Upload(const std::string& alias, double gain, ScoreKind kind = ScoreKind::Chosen, int32_t trades = 3)
{
    ScoreUpload upload;
    ScoreTitle& title = upload.title;
    title.instrument = "IBM";
    title.startDate = "2012-01-03";
    title.months = 12;
    title.gainPercent = gain;
    title.trades = trades;
    title.installation = "20261213";
    title.alias = alias;
    title.extra = 1.0;
    title.kind = trades == 0 ? ScoreKind::None : kind;
    title.buyHoldPercent = 4.0;
    return upload;
}

std::string Base(const RunningServer& server)
{
    return "http://" + server.HostAndPort();
}

ScoreReply Send(const RunningServer& server, const ScoreUpload& upload)
{
    // The reply is parsed against the current time, so a score stored moments ago is named
    // "Today".
    return ReadScoreReply(FetchUrl(ScoreRequestUrl(Base(server), upload), nullptr, { nullptr, nullptr, Limits }),
        std::time(nullptr));
}

std::vector<std::string> Names(const ScoreReply& reply)
{
    std::vector<std::string> names;
    for (const HighScoreRow& row : reply.rows)
        names.push_back(row.name + (row.isYou ? " *" : ""));
    return names;
}

TEST(ServerScores, TwoSessionsOnTheSameDatesSeeEachOthersScores)
{
    // The host stores the day in UTC and the reader names it against its own calendar: in
    // another zone, part of the day's scores would read "Yesterday" or "Tomorrow".
    test::ScopedEnv tz("TZ", "UTC");
    TempDir dir;
    RunningServer server(dir.Path());
    ASSERT_TRUE(server.opened);
    const ScoreReply first = Send(server, Upload("Pat", 5.5));
    ASSERT_EQ(first.status, ScoreStatus::Read);
    EXPECT_GE(first.scoreId, 1);
    EXPECT_EQ(first.people, 1);
    EXPECT_EQ(Names(first), std::vector<std::string> { "Pat *" });
    EXPECT_EQ(first.rows[0].date, "Today");

    const ScoreReply second = Send(server, Upload("Lee", 7.25));
    ASSERT_EQ(second.status, ScoreStatus::Read);
    EXPECT_NE(second.scoreId, first.scoreId);
    EXPECT_EQ(second.people, 2);
    EXPECT_FLOAT_EQ(second.averageScore, 6.38f); // (5.5 + 7.25) / 2, written with two decimals
    // Rows run from the highest gain down: Lee's 7.25 comes before Pat's 5.5, and only the latest
    // sender is marked.
    EXPECT_EQ(Names(second), (std::vector<std::string> { "Lee *", "Pat" }));
    EXPECT_FLOAT_EQ(second.rows[1].score, 5.5f);

    // Another start date, length or instrument is another list.
    ScoreUpload other = Upload("Kim", 1);
    // Changing only the months starts a separate list, so Kim is alone in it.
    other.title.months = 6;
    EXPECT_EQ(Names(Send(server, other)), std::vector<std::string> { "Kim *" });
    other = Upload("Kim", 1);
    other.title.startDate = "2012-01-04";
    EXPECT_EQ(Send(server, other).people, 1);
    other = Upload("Kim", 1);
    other.title.instrument = "MSFT";
    EXPECT_EQ(Send(server, other).people, 1);
}

TEST(ServerScores, AnAliasWithBlanksAmpersandUnderscoreAndUmlautRoundTrips)
{
    TempDir dir;
    RunningServer server(dir.Path());
    // Blanks, an ampersand, an underscore and the two bytes of a UTF-8 umlaut all have to survive
    // the URL encoding and come back unchanged.
    const std::string alias = "Ann & Bo_2 \xc3\x9cnal";
    const ScoreReply reply = Send(server, Upload(alias, 3));
    ASSERT_EQ(reply.status, ScoreStatus::Read);
    ASSERT_EQ(reply.rows.size(), 1u);
    EXPECT_EQ(reply.rows[0].name, alias);
    // The alias is stored verbatim, and the kind is stored as its name.
    EXPECT_EQ(QueryRows(server.Database(), "SELECT instrument, alias, kind, trades FROM scores"),
        std::vector<std::string> { "IBM|" + alias + "|Chosen|3" });
    // Markup is a name like any other.
    EXPECT_EQ(Send(server, Upload("<b>x</b>", 1)).rows[1].name, "<b>x</b>");
}

TEST(ServerScores, ARenameReachesTheListOnlyWithTheRightInstrument)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const ScoreReply mine = Send(server, Upload("Anonymous", 9));
    ASSERT_EQ(mine.status, ScoreStatus::Read);
    const auto rename = [&](int32_t id, const char* instrument, const std::string& alias) {
        return FetchUrl(AliasUpdateUrl(Base(server), id, instrument, alias), nullptr, { nullptr, nullptr, Limits });
    };
    // A rename with the wrong instrument, or for an id that does not exist, is answered
    // "Unchanged" and changes nothing.
    EXPECT_EQ(rename(mine.scoreId, "MSFT", "Thief").value_or(""), "Unchanged\n");
    EXPECT_EQ(rename(mine.scoreId + 100, "IBM", "Nobody").value_or(""), "Unchanged\n");
    EXPECT_EQ(rename(mine.scoreId, "IBM", "Ann & Bo_2 \xc3\x9cnal").value_or(""), "OK\n");
    const ScoreReply later = Send(server, Upload("Lee", 1));
    // The renamed score of 9 ranks above Lee's 1 and is not marked, because the latest upload was
    // Lee's.
    EXPECT_EQ(Names(later), (std::vector<std::string> { "Ann & Bo_2 \xc3\x9cnal", "Lee *" }));
}

TEST(ServerScores, MysterySessionsAreRankedAmongThemselvesAndNoTradesHaveNoRow)
{
    TempDir dir;
    RunningServer server(dir.Path());
    Send(server, Upload("Chosen", 10, ScoreKind::Chosen));
    Send(server, Upload("Idle", 0, ScoreKind::None, 0));
    const ScoreReply mystery = Send(server, Upload("Lucky", 2, ScoreKind::Random));
    // The Random session is listed only against other Random sessions, and it is the only one.
    EXPECT_EQ(Names(mystery), std::vector<std::string> { "Lucky *" });
    EXPECT_EQ(mystery.people, 1);
    const ScoreReply chosen = Send(server, Upload("Picked", 5, ScoreKind::Chosen));
    // In a Chosen list, Chosen scores come first (10, 5) and the Random one (2) after them.
    EXPECT_EQ(Names(chosen), (std::vector<std::string> { "Chosen", "Picked *", "Lucky" }));
    // Everyone counts; only those who traded make the average.
    EXPECT_EQ(chosen.people, 4);
    // Only the three who traded are averaged: (10 + 5 + 2) / 3 = 5.666…, sent as 5.67.
    EXPECT_NEAR(chosen.averageScore, 5.67, 1e-4); // 17 / 3 with two decimals
    const ScoreReply idle = Send(server, Upload("Idle again", 0, ScoreKind::None, 0));
    EXPECT_EQ(idle.people, 5);
    // A session without trades adds to the count of people but gets no row of its own and no mark.
    EXPECT_EQ(idle.rows.size(), 3u);
    for (const HighScoreRow& row : idle.rows)
        EXPECT_FALSE(row.isYou);
}

TEST(ServerScores, TwentyRowsAndOnesOwnRowBelowThem)
{
    TempDir dir;
    RunningServer server(dir.Path());
    // Gains 50 to 71 make p21 the top score and p0 the lowest of these.
    for (int i = 0; i < 22; ++i)
        ASSERT_EQ(Send(server, Upload("p" + std::to_string(i), 50 + i)).status, ScoreStatus::Read);
    const ScoreReply low = Send(server, Upload("last", -10));
    // The twenty best are p21 down to p2, and the sender's own score of -10 is added as a 21st
    // row.
    ASSERT_EQ(low.rows.size(), 21u);
    EXPECT_EQ(low.rows[0].name, "p21");
    EXPECT_EQ(low.rows[19].name, "p2");
    EXPECT_EQ(low.rows[20].name, "last");
    EXPECT_TRUE(low.rows[20].isYou);
    EXPECT_EQ(low.people, 23);
    // A score inside the first twenty is marked where it stands and not repeated.
    const ScoreReply high = Send(server, Upload("top", 99));
    // A score of 99 is first, so the list stays at twenty rows with the mark on the first.
    ASSERT_EQ(high.rows.size(), 20u);
    EXPECT_TRUE(high.rows[0].isYou);
}

TEST(ServerScores, AMalformedTitleGets400AndStoresNothing)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const std::string good = ScoreRequestUrl(Base(server), Upload("a", 1));
    const std::string tail = "&leverage=1.000000";
    // Each URL breaks the score format a different way: no title, too few fields, an unknown kind,
    // a decimal comma ("%2c"), a leverage that is not a number, an alias of 1,100 characters, and
    // two broken Glint2 titles.
    const std::vector<std::string> bad = {
        Base(server) + "/tc?action=Glint",
        Base(server) + "/tc?action=Glint&title=IBM_2012-01-03_12",
        Base(server) + "/tc?action=Glint&title=IBM_2012-01-03_12_1.00_3_id_a_1.00_Maybe_4.00" + tail,
        Base(server) + "/tc?action=Glint&title=IBM_2012-01-03_12_1%2c00_3_id_a_1.00_Chosen_4.00" + tail,
        good.substr(0, good.size() - tail.size()) + "&leverage=lots",
        Base(server) + "/tc?action=Glint&title=IBM_2012-01-03_12_1.00_3_id_" + std::string(1'100, 'x')
            + "_1.00_Chosen_4.00",
        Base(server) + "/tc?action=Glint2&title=x_IBM_a",
        Base(server) + "/tc?action=Glint2&title=5",
    };
    for (const std::string& url : bad) {
        const std::optional<std::string> reply = FetchUrl(url, nullptr, { nullptr, nullptr, Limits });
        ASSERT_TRUE(reply) << url;
        // rfind with position 0 only matches at the very start, so the reply must begin with "400
        // Bad Request".
        EXPECT_EQ(reply->rfind("400 Bad Request", 0), 0u) << url << "\n" << *reply;
    }
    // No refused request may leave a row behind, and a valid upload must still work afterwards.
    EXPECT_TRUE(QueryRows(server.Database(), "SELECT id FROM scores").empty());
    EXPECT_EQ(Send(server, Upload("a", 1)).status, ScoreStatus::Read);
}

} // namespace
} // namespace tickvane
