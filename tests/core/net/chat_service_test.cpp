/*
 * Tests ChatService against a ScriptedServer peer, along with the free functions that cut a reply
 * down to the lines between the <Response0> markers, parse tab-separated chat lines and turn line
 * breaks into <br /> and back. Each Fixture hands the peer a queue of replies, taken one per
 * connection in order. The reply list therefore fixes the sequence of requests a test expects: an
 * empty entry, or a request past the end, gets the connection closed with no reply. The service's
 * pauses go through a hook that records them, so retry timing is checked without waiting.
 */
#include "core/net/chat_service.h"
#include "support/scripted_server.h"
#include "support/wait_until.h"

#include <deque>
#include <gtest/gtest.h>
#include <mutex>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;

constexpr TransferLimits ShortLimits { 10s, 30s };

std::string Payload(std::string_view lines)
{
    // Wraps the lines in both markers inside a 200 reply. Each marker ends with a newline, so the
    // first line starts cleanly.
    return ScriptedServer::Reply(200, "<Response0>\n" + std::string(lines) + "</Response0>\n");
}

// A peer that answers each request with the next reply of its list; a request past the end, or
// a reply of "" , gets the connection closed without a byte.
class ChatPeer {
public:
    explicit ChatPeer(std::vector<std::string> replies)
        : replies(replies.begin(), replies.end())
        , server([this](ScriptedServer::Connection& connection) {
            std::string reply;
            {
                std::lock_guard lock(mutex);
                if (!this->replies.empty()) {
                    reply = this->replies.front();
                    this->replies.pop_front();
                }
            }
            if (!reply.empty())
                connection.Send(reply);
        })
    {
    }
    std::string Host() const { return server.HostAndPort(); }
    std::vector<std::string> Requests() const { return server.Requests(); }
    // The request lines' targets, in order.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const std::string& request : server.Requests()) {
            // A request line reads "METHOD target VERSION", so the target lies between the first
            // and second spaces.
            const size_t start = request.find(' ') + 1;
            targets.push_back(request.substr(start, request.find(' ', start) - start));
        }
        return targets;
    }
    const ScriptedServer& Server() const { return server; }

private:
    // Declared before server so the queue and its mutex exist before the server can call the
    // handler, and outlive it.
    std::mutex mutex;
    std::deque<std::string> replies;
    ScriptedServer server;
};

// A service on the peer whose pauses are recorded instead of waited.
struct Fixture {
    // The service reads the session number through a lambda, possibly from its polling thread,
    // hence the atomic. Its callbacks append under the mutex. Declaring service last builds it
    // after, and destroys it before, everything its callbacks touch.
    explicit Fixture(std::vector<std::string> replies, int32_t session = 7)
        : peer(std::move(replies))
        , session(session)
        , service(
              peer.Host(), [this] { return this->session.load(); },
              [this](const ChatService::Invitation& invitation) {
                  std::lock_guard lock(mutex);
                  invitations.push_back(invitation);
              },
              ShortLimits, ChatServiceHooks { {}, [this](std::chrono::milliseconds pause) {
                                                 std::lock_guard lock(mutex);
                                                 pauses.push_back(pause);
                                             } })
    {
    }
    ChatPeer peer;
    std::atomic<int32_t> session;
    std::mutex mutex;
    std::vector<ChatService::Invitation> invitations;
    std::vector<std::chrono::milliseconds> pauses;
    ChatService service;
};

TEST(ChatPayload, OnlyLinesBetweenBothMarkersLongerThanThreeCharacters)
{
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        std::vector<std::string> lines;
    };
    // Only text between an opening marker and a later closing marker counts. Lines of three
    // characters or fewer are dropped, and a CR before each LF is removed.
    const Case cases[] = {
        { "NoReply", std::nullopt, {} },
        { "NoMarkers", "a\tb\tc\n", {} },
        { "OpenOnly", "<Response0>\na\t0\tlost\n", {} },
        { "CloseBeforeOpen", "</Response0><Response0>\nx\t0\tyy\n", {} },
        { "Around", "junk a\t0\tb\n<Response0>\nname\t0\thi\n</Response0>\nafter\t0\tno\n", { "name\t0\thi" } },
        { "ShortDropped", "<Response0>\nabc\n\n1\t2\nabcd\n</Response0>", { "abcd" } },
        { "CrLf", "<Response0>\r\nn\t1\tone\r\nn\t0\ttwo\r\n</Response0>", { "n\t1\tone", "n\t0\ttwo" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatPayloadLines(c.reply), c.lines) << c.name;
}

TEST(ChatPayload, MessageLinesNeedThreeFields)
{
    EXPECT_FALSE(ParseChatLine("Support only"));
    EXPECT_FALSE(ParseChatLine("Support\t0"));
    EXPECT_EQ(ParseChatLine("Dana\t0\t<i>joined</i>"), (ChatLine { "Dana", true, "joined", true }));
    // A message needs at least three tab-separated fields; tabs after the second stay in the text.
    // In these cases the second field gives true only for 0. The italic flag is set only when <i>
    // and </i> wrap the whole text, and then they are stripped.
    EXPECT_EQ(ParseChatLine("Pat\t1\tone<br />two\tthree"), (ChatLine { "Pat", false, "one\ntwo\tthree", false }));
    // Only a whole text in italics counts; other tags are plain text.
    EXPECT_EQ(ParseChatLine("Dana\t0\t<i>a</i> b"), (ChatLine { "Dana", true, "<i>a</i> b", false }));
    EXPECT_EQ(ParseChatLine("x\t2\t<b>&amp;</b>"), (ChatLine { "x", false, "<b>&amp;</b>", false }));
    // Lines with fewer than three fields are skipped, while an empty text is kept.
    EXPECT_EQ(ParseChatLines({ "open", "a\t0\tone", "broken\tline", "b\t1\t" }),
        (std::vector<ChatLine> { { "a", true, "one", false }, { "b", false, "", false } }));
}

TEST(ChatPayload, LineBreaksBecomeBrBothWays)
{
    const std::pair<const char*, const char*> cases[] = {
        { "one\ntwo", "one<br />two" },
        { "one\r\ntwo", "one<br />two" },
        { "a\n\nb", "a<br /><br />b" },
        { "\n", "<br />" },
        { "no break <br> here", "no break <br> here" },
    };
    for (const auto& [typed, wire] : cases)
        EXPECT_EQ(ChatTextToWire(typed), wire) << typed;
    // A <br /> becomes a newline, including one at the end. An unfinished "<br /" stays as it is.
    EXPECT_EQ(ChatTextFromWire("one<br />two<br />"), "one\ntwo\n");
    EXPECT_EQ(ChatTextFromWire("<br /"), "<br /");
}

TEST(ChatService, AnInvitationBecomesTheChatAndIsNotAskedForAgain)
{
    // The first payload line carries the chat number and key. The lines after it are messages, and
    // "bad line" is dropped for having too few fields.
    Fixture f({ Payload("12\t3456\nDana\t0\tHello<br />there\nbad line\nDana\t0\t<i>is typing</i>\n") });
    EXPECT_TRUE(f.service.PollInvitation());
    EXPECT_EQ(f.peer.Targets(), std::vector<std::string> { "/tc?action=SM_HasChatRequest&chatSessionId=7" });
    ASSERT_EQ(f.invitations.size(), 1U);
    EXPECT_EQ(f.invitations[0].chatId, 12);
    EXPECT_EQ(f.invitations[0].chatKey, 3456);
    EXPECT_EQ(f.invitations[0].messages,
        (std::vector<ChatLine> { { "Dana", true, "Hello\nthere", false }, { "Dana", true, "is typing", true } }));
    EXPECT_EQ(f.service.ChatId(), 12);
    EXPECT_EQ(f.service.ChatKey(), 3456);
    // While the chat is on, no second window can be offered.
    EXPECT_FALSE(f.service.PollInvitation());
    EXPECT_FALSE(f.service.RequestChat());
    EXPECT_EQ(f.peer.Requests().size(), 1U);
}

TEST(ChatService, AFirstLineWithoutAPositiveChatNumberIsNoInvitation)
{
    // Empty, tabless, zero, negative, non-numeric, space-separated and non-numeric-key first lines
    // all leave the chat number at -1.
    for (const char* payload : { "", "abc\n", "0\t55\n", "-4\t55\n", "x1\t55\n", "12 55\n", "12\tkey\n" }) {
        Fixture f({ Payload(payload) });
        EXPECT_FALSE(f.service.PollInvitation()) << payload;
        EXPECT_TRUE(f.invitations.empty()) << payload;
        EXPECT_EQ(f.service.ChatId(), -1) << payload;
    }
}

TEST(ChatService, NothingIsAskedBeforeTheSessionNumberIsKnown)
{
    // A session number of -1 counts as unknown, and the test expects no request for it.
    Fixture f({ Payload("12\t34\n") }, -1);
    EXPECT_FALSE(f.service.PollInvitation());
    EXPECT_FALSE(f.service.RequestChat());
    EXPECT_TRUE(f.peer.Requests().empty());
    f.session = 9;
    EXPECT_TRUE(f.service.RequestChat());
    // The test waits for the request rather than counting at once.
    ASSERT_TRUE(f.peer.Server().WaitForRequests(1, test::Patience));
    EXPECT_EQ(f.peer.Targets(), std::vector<std::string> { "/tc?action=SM_RequestChat&chatSessionId=9" });
}

TEST(ChatService, MessagesAreFetchedOnceMoreAfterAPauseWhenNoReplyCame)
{
    // The first fetch is closed without a reply. After a 500 ms pause the second one gets the
    // messages. "open" passes the length test but has too few fields, so it is dropped.
    Fixture f({ Payload("5\t77\n"), "", Payload("open\nPat\t1\tq<br />two\nDana\t0\tanswer\n") });
    ASSERT_TRUE(f.service.PollInvitation());
    const ChatService::Messages messages = f.service.GetMessages();
    EXPECT_FALSE(messages.ended);
    EXPECT_EQ(messages.lines,
        (std::vector<ChatLine> { { "Pat", false, "q\ntwo", false }, { "Dana", true, "answer", false } }));
    EXPECT_EQ(f.pauses, std::vector<std::chrono::milliseconds> { 500ms });
    const auto targets = f.peer.Targets();
    ASSERT_EQ(targets.size(), 3U);
    EXPECT_EQ(targets[1], "/tc?action=SM_GetChatMesgs&chatId=5&chatScramble=77");
    EXPECT_EQ(targets[2], targets[1]);
}

TEST(ChatService, AChatEndsWhenNoLineComesBack)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies; // after the invitation
        size_t fetches;
    };
    // An empty payload, only short lines or a reply without markers ends the chat after one fetch.
    // Two closed connections end it after the retry.
    const Case cases[] = {
        { "NoReplyTwice", { "", "" }, 2 },
        { "EmptyPayload", { Payload("") }, 1 },
        { "OnlyShortLines", { Payload("ok\n\nabc\n") }, 1 },
        { "NoMarkers", { ScriptedServer::Reply(403, "403 Forbidden\n") }, 1 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> replies { Payload("5\t77\n") };
        replies.insert(replies.end(), c.replies.begin(), c.replies.end());
        Fixture f(replies);
        ASSERT_TRUE(f.service.PollInvitation());
        EXPECT_TRUE(f.service.GetMessages().ended) << c.name;
        EXPECT_EQ(f.service.ChatId(), -1) << c.name;
        EXPECT_EQ(f.service.ChatKey(), -1) << c.name;
        EXPECT_EQ(f.peer.Requests().size(), 1 + c.fetches) << c.name;
    }
}

TEST(ChatService, ATwoLineMessageIsSentWithBrAndRetriedOnce)
{
    // Two replies serve the first send: the connection closed with no reply, then the retry. The
    // last one serves the second send.
    Fixture f({ Payload("5\t77\n"), "", Payload("sent\n"), Payload("sent\n") });
    ASSERT_TRUE(f.service.PollInvitation());
    EXPECT_TRUE(f.service.Send("first <b>&\nsecond"));
    const auto targets = f.peer.Targets();
    ASSERT_EQ(targets.size(), 3U);
    // The newline becomes <br /> before encoding. Spaces become +, and '<', '&' and '/' become
    // %3c, %26 and %2f.
    EXPECT_EQ(targets[1],
        "/tc?action=SM_SendChatMesg&chatId=5&chatScramble=77&notes=first+%3cb%3e%26%3cbr+%2f%3esecond");
    EXPECT_EQ(targets[2], targets[1]);
    EXPECT_EQ(f.pauses.size(), 1U);
    // A reply on the first try is not sent twice.
    EXPECT_TRUE(f.service.Send("again"));
    EXPECT_EQ(f.peer.Requests().size(), 4U);
    EXPECT_EQ(f.pauses.size(), 1U);
}

TEST(ChatService, ClosingTellsTheHostAndForgetsTheChat)
{
    Fixture f({ Payload("5\t77\n"), Payload("closed\n") });
    ASSERT_TRUE(f.service.PollInvitation());
    f.service.CloseChat();
    // The close request carries the chat number and key held before the close.
    EXPECT_EQ(f.peer.Targets().back(), "/tc?action=SM_CloseChat&chatId=5&chatScramble=77");
    EXPECT_EQ(f.service.ChatId(), -1);
    // Nothing more to close, send or fetch.
    f.service.CloseChat();
    // After closing, only the two earlier requests reach the peer: the poll and the close.
    EXPECT_FALSE(f.service.Send("late"));
    EXPECT_TRUE(f.service.GetMessages().ended);
    EXPECT_EQ(f.peer.Requests().size(), 2U);
}

TEST(ChatService, ThePollingThreadPollsWhenWokenAndStopsPromptly)
{
    // The first poll finds an empty payload, so no invitation. The second poll gets chat 8.
    Fixture f({ Payload(""), Payload("8\t90\n") });
    EXPECT_EQ(f.service.PollInterval(), 60s);
    f.service.Start();
    // Waiting for an operator: 3 s between polls, and a poll at once.
    f.service.SetWaiting(true);
    EXPECT_EQ(f.service.PollInterval(), 3s);
    ASSERT_TRUE(f.peer.Server().WaitForRequests(1, test::Patience));
    // Wake triggers the second poll without waiting out the 3 s.
    f.service.Wake();
    ASSERT_TRUE(test::WaitUntil([&] {
        std::lock_guard lock(f.mutex);
        return !f.invitations.empty();
    })) << f.peer.Requests().size();
    EXPECT_EQ(f.service.ChatId(), 8);
    f.service.SetWaiting(false);
    // The thread sits in a 60 s wait; Stop wakes it instead of waiting it out. A stop that
    // waited would outlast the test's time limit.
    f.service.Stop();
    EXPECT_EQ(f.peer.Requests().size(), 2U);
}

} // namespace
} // namespace tickvane
