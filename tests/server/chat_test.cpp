/*
 * Runs the server's chat protocol end to end. Each test starts a RunningServer in a temporary
 * folder. The program's side sends raw HTTP GETs to "tc?action=…" and parses the lines between the
 * Response0 markers. The operator's side works through a ChatStore opened on the same database. A
 * chat goes from session start to request, invitation, pickup of its id and key, then keyed send,
 * get and close. KeyGuard, which pauses addresses that give repeated wrong keys, is driven through
 * an injected clock.
 */
#include "core/net/form_encoding.h"
#include "core/net/raw_http.h"
#include "core/net/usage_log.h"
#include "running_server.h"
#include "server/chat_store.h"
#include "server/key_guard.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using server::ChatStore;
using server::KeyGuard;
using test::QueryRows;
using test::RunningServer;
using test::TempDir;

constexpr TransferLimits Limits { 10s, 30s };

// A status of 0 means no status line was read; empty lines can mean either missing markers or an
// empty payload.
struct Reply {
    int status = 0;
    std::vector<std::string> lines; // the payload's lines between the markers
};

Reply Ask(const RunningServer& server, const std::string& query)
{
    // A failed fetch becomes empty text, which leaves the reply at status 0 with no lines.
    const std::string raw = RawGet(server.Url("tc?" + query), 80, Limits).value_or("");
    Reply reply;
    if (raw.starts_with("HTTP/1.1 "))
        reply.status = std::atoi(raw.c_str() + 9);
    const size_t open = raw.find("<Response0>");
    const size_t close = raw.find("</Response0>");
    // Without both markers in order, only the status is reported.
    if (open == std::string::npos || close == std::string::npos || close < open)
        return reply;
    // 11 is the length of "<Response0>", so the payload starts right after the opening tag.
    const std::string payload = raw.substr(open + 11, close - open - 11);
    size_t start = 0;
    while (start < payload.size()) {
        // find returns npos after the last newline, and min clamps it to the end, so a final line
        // with no newline is still taken.
        const size_t end = std::min(payload.find('\n', start), payload.size());
        // Empty lines are skipped: a payload of "\nopen\n" gives the one line "open".
        if (end > start)
            reply.lines.push_back(payload.substr(start, end - start));
        start = end + 1;
    }
    return reply;
}

int32_t StartSession(const RunningServer& server)
{
    // A failed fetch gives empty text, and callers then expect the parsed number to be at least 1.
    return UsageLog::ReadSessionNumber(
        FetchUrlRaw(server.Url("tc?action=SM_StartSession&login=pat&product=Tickvane&version=1&valid=1"),
            nullptr, 80, Limits)
            .value_or(""));
}

// The operator's side, on the server's own database.
struct Operator {
    // A failed Open is reported but does not stop the test, since EXPECT is used here rather than
    // ASSERT.
    explicit Operator(const RunningServer& server)
    {
        std::string message;
        EXPECT_TRUE(store.Open(server.Database(), message)) << message;
    }
    ChatStore store;
};

// For example, Keyed("SM_CloseChat", 5, 99) gives "action=SM_CloseChat&chatId=5&chatScramble=99".
std::string Keyed(const char* action, int64_t chat, int64_t key)
{
    return std::string("action=") + action + "&chatId=" + std::to_string(chat)
        + "&chatScramble=" + std::to_string(key);
}

TEST(ServerChat, TheProgramAsksIsInvitedAndBothSidesChatUntilClosed)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const int32_t session = StartSession(server);
    ASSERT_GE(session, 1);
    const std::string bySession = "&chatSessionId=" + std::to_string(session);
    EXPECT_TRUE(Ask(server, "action=SM_HasChatRequest" + bySession).lines.empty());
    EXPECT_EQ(Ask(server, "action=SM_RequestChat" + bySession).status, 200);
    // Asking twice keeps the one request.
    EXPECT_EQ(Ask(server, "action=SM_RequestChat" + bySession).status, 200);
    Operator op(server);
    const auto sessions = op.store.Sessions(10);
    // Two requests produced one session with one chat, still in the Requested state.
    ASSERT_TRUE(sessions && sessions->size() == 1);
    ASSERT_TRUE(sessions->front().chat);
    EXPECT_EQ(sessions->front().chat->state, ChatStore::State::Requested);
    // Nothing to pick up until the operator invites.
    EXPECT_TRUE(Ask(server, "action=SM_HasChatRequest" + bySession).lines.empty());

    // The message carries a CR LF and markup, to show how the invitation line rewrites one and
    // keeps the other.
    const auto chat = op.store.Invite(session, 77, "Dana", "Hello\r\nHow can I <b>help</b>?", 1);
    ASSERT_TRUE(chat);
    // The first line is "id TAB key". The second is "name TAB 0 TAB text", with CR LF turned into
    // "<br />" and the markup kept.
    const Reply invitation = Ask(server, "action=SM_HasChatRequest" + bySession);
    ASSERT_EQ(invitation.lines.size(), 2U);
    const size_t tab = invitation.lines[0].find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(invitation.lines[0].substr(0, tab), std::to_string(chat->id));
    const int64_t key = std::stoll(invitation.lines[0].substr(tab + 1));
    // The key was drawn when the program asked, not the one the operator's call offered.
    EXPECT_EQ(key, chat->key);
    EXPECT_NE(key, 77);
    EXPECT_GT(key, 0);
    EXPECT_EQ(invitation.lines[1], "Dana\t0\tHello<br />How can I <b>help</b>?");
    // An invitation is handed over once.
    EXPECT_TRUE(Ask(server, "action=SM_HasChatRequest" + bySession).lines.empty());

    const std::string text = "Yes <b>bold</b> & \"more\"<br />second line";
    EXPECT_EQ(Ask(server, Keyed("SM_SendChatMesg", chat->id, key) + "&notes=" + FormEncode(text)).lines,
        std::vector<std::string> { "sent" });
    // %09 and %0A decode to a tab and a newline. When delivered, the tab becomes a space and the
    // newline becomes "<br />".
    EXPECT_EQ(Ask(server, Keyed("SM_SendChatMesg", chat->id, key) + "&notes=tab%09and%0Aline").status, 200);
    ASSERT_TRUE(op.store.AddMessage(chat->id, ChatStore::Sender::Operator, "Dana", "Sure.", 2));
    // "open" comes first, then undelivered lines in stored order. The middle field is 1 for lines
    // from the program and 0 for lines from the operator.
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, key)).lines,
        (std::vector<std::string> {
            "open", "User\t1\t" + text, "User\t1\ttab and<br />line", "Dana\t0\tSure." }));
    // Delivered lines do not come again; an open chat still answers a line.
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, key)).lines, std::vector<std::string> { "open" });
    // Stored exactly as given, for the operator to show as text.
    const auto all = op.store.MessagesAfter(chat->id, 0);
    // Four messages: the invitation text, two from the program, one from the operator.
    ASSERT_TRUE(all && all->size() == 4);
    EXPECT_EQ((*all)[1].text, text);
    // The stored text keeps the real tab and newline; conversion happens only on delivery.
    EXPECT_EQ((*all)[2].text, "tab\tand\nline");

    EXPECT_EQ(Ask(server, Keyed("SM_CloseChat", chat->id, key)).status, 200);
    EXPECT_TRUE(Ask(server, Keyed("SM_GetChatMesgs", chat->id, key)).lines.empty());
    // Once closed, sending is answered "closed" and nothing is stored, as the unchanged count of 4
    // shows.
    EXPECT_EQ(Ask(server, Keyed("SM_SendChatMesg", chat->id, key) + "&notes=late").lines,
        std::vector<std::string> { "closed" });
    EXPECT_EQ(op.store.MessagesAfter(chat->id, 0)->size(), 4U);
}

TEST(ServerChat, AnOperatorCanInviteWithoutARequestAndCloseFromItsSide)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const int32_t first = StartSession(server);
    const int32_t second = StartSession(server);
    Operator op(server);
    // With no request from the program, the key offered here (11) is the one used, unlike the
    // first test. The empty text gives an invitation of one line.
    const auto one = op.store.Invite(first, 11, "Dana", "", 1);
    const auto two = op.store.Invite(second, 12, "Dana", "", 1);
    ASSERT_TRUE(one && two);
    // A chat that is already offered is not offered again.
    EXPECT_FALSE(op.store.Invite(first, 13, "Dana", "again", 1));
    const Reply invitation = Ask(server, "action=SM_HasChatRequest&chatSessionId=" + std::to_string(first));
    EXPECT_EQ(invitation.lines, std::vector<std::string> { std::to_string(one->id) + "\t11" });
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", one->id, 11)).lines, std::vector<std::string> { "open" });
    ASSERT_TRUE(op.store.AddMessage(one->id, ChatStore::Sender::Operator, "Dana", "Bye now", 2));
    ASSERT_TRUE(op.store.Close(one->id, 2));
    // Last words first, without the open line; then nothing: the end.
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", one->id, 11)).lines,
        std::vector<std::string> { "Dana\t0\tBye now" });
    EXPECT_TRUE(Ask(server, Keyed("SM_GetChatMesgs", one->id, 11)).lines.empty());
    // Closing a chat that is already closed reports false.
    EXPECT_FALSE(op.store.Close(one->id, 3));
}

TEST(ServerChat, TheKeysOfNewChatsComeFromTheRandomSource)
{
    TempDir dir;
    RunningServer server(dir.Path());
    std::set<int32_t> keys;
    Operator op(server);
    for (int i = 0; i < 4; ++i) {
        const int32_t session = StartSession(server);
        ASSERT_EQ(Ask(server, "action=SM_RequestChat&chatSessionId=" + std::to_string(session)).status, 200);
        // Every call offers key 1, yet the four keys differ, because each key is drawn when the
        // program asks.
        const auto chat = op.store.Invite(session, 1, "Dana", "", 1);
        ASSERT_TRUE(chat);
        EXPECT_GT(chat->key, 0);
        keys.insert(chat->key);
    }
    EXPECT_EQ(keys.size(), 4U);
}

// Every keyed request with a wrong chat number or key: refused, nothing stored, nothing closed.
TEST(ServerChat, AWrongKeyGetsNothingAndChangesNothing)
{
    TempDir dir;
    // Shared and atomic because the server's threads call the clock; this clock counts whole
    // seconds.
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    RunningServer server(dir.Path(), [now](server::ServerOptions& options) {
        options.clock = [now] { return KeyGuard::Clock::time_point(std::chrono::seconds(now->load())); };
    });
    const int32_t session = StartSession(server);
    Operator op(server);
    const auto chat = op.store.Invite(session, 4242, "Dana", "hi", 1);
    ASSERT_TRUE(chat);
    // Picking up the invitation marks "hi" as delivered, which the check of the database rows
    // relies on.
    ASSERT_EQ(Ask(server, "action=SM_HasChatRequest&chatSessionId=" + std::to_string(session)).lines.size(), 2U);
    ASSERT_TRUE(op.store.AddMessage(chat->id, ChatStore::Sender::Operator, "Dana", "secret words", 2));
    const std::string id = std::to_string(chat->id);
    // These cover a wrong key, a missing key, an empty key, a forged send, a negated key and
    // another chat number. All six are answered 403, none 429, so none of them is paused yet.
    const char* wrong[] = {
        "action=SM_GetChatMesgs&chatId=%s&chatScramble=4243",
        "action=SM_GetChatMesgs&chatId=%s",
        "action=SM_GetChatMesgs&chatId=%s&chatScramble=",
        "action=SM_SendChatMesg&chatId=%s&chatScramble=1&notes=forged",
        "action=SM_CloseChat&chatId=%s&chatScramble=-4242",
        "action=SM_CloseChat&chatId=9%s&chatScramble=4242",
    };
    for (const char* pattern : wrong) {
        std::string query = pattern;
        // Substitutes the chat number; "9%s" turns it into a different number.
        query.replace(query.find("%s"), 2, id);
        const Reply reply = Ask(server, query);
        EXPECT_EQ(reply.status, 403) << query;
        EXPECT_TRUE(reply.lines.empty()) << query;
    }
    // Rows come as "text|delivered": the refused requests delivered nothing and added nothing.
    EXPECT_EQ(QueryRows(server.Database(), "SELECT text, delivered FROM chat_messages ORDER BY id"),
        (std::vector<std::string> { "hi|1", "secret words|0" }));
    EXPECT_EQ(op.store.Find(chat->id)->state, ChatStore::State::Open);
    // The right key works once the pause for so many mistakes is over.
    *now = 3'600;
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, 4242)).lines,
        (std::vector<std::string> { "open", "Dana\t0\tsecret words" }));
}

TEST(ServerChat, ASessionsChatIsOnlyForTheAddressThatOpenedIt)
{
    TempDir dir;
    RunningServer server(dir.Path());
    const int32_t session = StartSession(server);
    // The session records the address the request came from.
    ASSERT_EQ(QueryRows(server.Database(), "SELECT address FROM sessions"), std::vector<std::string> { "127.0.0.1" });
    // Make the session belong to another machine.
    Operator op(server);
    ASSERT_TRUE(op.store.Invite(session, 5, "Dana", "", 1));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.Database().c_str(), &db), SQLITE_OK);
        // Rewrites the stored address directly, so the test client no longer matches its own
        // session.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE sessions SET address = '10.1.2.3'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string bySession = "&chatSessionId=" + std::to_string(session);
    const Reply reply = Ask(server, "action=SM_HasChatRequest" + bySession);
    EXPECT_EQ(reply.status, 403);
    EXPECT_TRUE(reply.lines.empty());
    EXPECT_EQ(Ask(server, "action=SM_RequestChat" + bySession).status, 403);
    // An unknown session gives 404 and a non-numeric one gives 400, both distinct from the 403 for
    // a foreign address.
    EXPECT_EQ(Ask(server, "action=SM_HasChatRequest&chatSessionId=999").status, 404);
    EXPECT_EQ(Ask(server, "action=SM_HasChatRequest&chatSessionId=x").status, 400);
    // Chat 1 is the only chat here; the refused requests left it Invited.
    EXPECT_EQ(op.store.Find(1)->state, ChatStore::State::Invited);
}

TEST(ServerChat, RepeatedWrongKeysFromOneAddressArePaused)
{
    TempDir dir;
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    RunningServer server(dir.Path(), [now](server::ServerOptions& options) {
        // Here the clock counts milliseconds, so 1,000 is one second.
        options.clock = [now] { return KeyGuard::Clock::time_point(std::chrono::milliseconds(now->load())); };
    });
    const int32_t session = StartSession(server);
    Operator op(server);
    const auto chat = op.store.Invite(session, 99, "Dana", "", 1);
    ASSERT_TRUE(chat);
    // Each key tried differs from 99, so every attempt is a mistake.
    for (int i = 0; i < KeyGuard::FreeMistakes + 1; ++i)
        EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, i)).status, 403) << i;
    // Paused: not even the right key is looked at, and nothing is delivered.
    ASSERT_TRUE(op.store.AddMessage(chat->id, ChatStore::Sender::Operator, "Dana", "wait", 2));
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, 99)).status, 429);
    *now = 999;
    // The pause ends exactly at 1,000 ms: 999 is still refused.
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, 99)).status, 429);
    *now = 1'000;
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, 99)).lines,
        (std::vector<std::string> { "open", "Dana\t0\twait" }));
    // The next mistake pauses twice as long.
    EXPECT_EQ(Ask(server, Keyed("SM_GetChatMesgs", chat->id, 1)).status, 403);
    *now = 2'999;
    EXPECT_EQ(Ask(server, Keyed("SM_CloseChat", chat->id, 99)).status, 429);
    // The refused close left the chat as it was.
    EXPECT_EQ(op.store.Find(chat->id)->state, ChatStore::State::Invited);
    *now = 3'000;
    EXPECT_EQ(Ask(server, Keyed("SM_CloseChat", chat->id, 99)).status, 200);
    EXPECT_EQ(op.store.Find(chat->id)->state, ChatStore::State::Closed);
}

TEST(KeyGuard, PausesDoubleUpToTheLimitAndAreForgottenAfterAQuietWhile)
{
    KeyGuard::Clock::time_point now {};
    KeyGuard guard([&] { return now; });
    // The free mistakes are each admitted before being recorded.
    for (int i = 0; i < KeyGuard::FreeMistakes; ++i) {
        EXPECT_TRUE(guard.Admit("a"));
        guard.WrongKey("a");
    }
    EXPECT_TRUE(guard.Admit("a"));
    // The pause is converted to the clock's ticks so it can be stepped by single nanoseconds.
    auto pause = std::chrono::duration_cast<KeyGuard::Clock::duration>(KeyGuard::FirstPause);
    for (int round = 0; round < 10; ++round) {
        guard.WrongKey("a");
        EXPECT_FALSE(guard.Admit("a")) << round;
        // Only the address that made mistakes is paused.
        EXPECT_TRUE(guard.Admit("b"));
        // One tick short of the pause is still refused; the exact end is admitted.
        now += pause - 1ns;
        EXPECT_FALSE(guard.Admit("a")) << round;
        now += 1ns;
        EXPECT_TRUE(guard.Admit("a")) << round;
        // Each further mistake doubles the pause, up to LongestPause.
        pause = std::min<KeyGuard::Clock::duration>(pause * 2, KeyGuard::LongestPause);
    }
    // A quiet stretch longer than Memory after the last mistake drops the record.
    now += KeyGuard::Memory + 1s;
    // Forgotten: five free mistakes again.
    for (int i = 0; i < KeyGuard::FreeMistakes; ++i)
        guard.WrongKey("a");
    EXPECT_TRUE(guard.Admit("a"));
}

TEST(KeyGuard, RemembersABoundedNumberOfAddresses)
{
    KeyGuard::Clock::time_point now {};
    KeyGuard guard([&] { return now; });
    // One more than the free mistakes pauses "first".
    for (int i = 0; i <= KeyGuard::FreeMistakes; ++i)
        guard.WrongKey("first");
    EXPECT_FALSE(guard.Admit("first"));
    for (size_t i = 0; i < KeyGuard::MaxAddresses; ++i) {
        // Each new address is one tick newer, so "first" stays the oldest record.
        now += 1ns;
        guard.WrongKey("peer" + std::to_string(i));
    }
    // The oldest record made room for the newest.
    EXPECT_TRUE(guard.Admit("first"));
}

} // namespace
} // namespace tickvane
