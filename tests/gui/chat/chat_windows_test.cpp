/*
 * Exercises the live help windows against a test server started in a temporary directory. The
 * connect dialog is driven tick by tick, and the message view is checked for layout, wrapping,
 * scrolling and label colours. ChatOnServer starts a program session over HTTP, opens the server's
 * chat store to create and inspect chats, and uses a ChatService to pick up the invitation that
 * ChatDialog opens with. The dialog's sends and polls run as background jobs whose continuations
 * need the UI event loop, which is why every wait goes through Settle. The LiveHelp test ties
 * these together, from the button press to one chat window made on the UI thread.
 */
#include "core/net/raw_http.h"
#include "core/net/usage_log.h"
#include "gui/chat/chat_connect_dialog.h"
#include "gui/chat/chat_dialog.h"
#include "gui/chat/chat_message_view.h"
#include "gui/chat/live_help.h"
#include "gui/platform/background_jobs.h"
#include "server/chat_store.h"
#include "server/running_server.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using server::ChatStore;
using test::RunningServer;
using test::TempDir;

// The same transfer limits go to every fetch and to each chat service.
constexpr TransferLimits Limits { 10s, 30s };

// Waits (bounded) for `done`, letting the UI thread run the jobs' continuations meanwhile.
template <typename Done> bool Settle(Done done)
{
    return test::WaitUntil([&] {
        // Continuations are queued to the UI thread, so without this the waited-for state would
        // never change.
        QCoreApplication::processEvents();
        return done();
    });
}

TEST(ChatConnectDialog, GivesUpAtTheHundredthTickOrWhenPressed)
{
    test::TestApplication();
    // One pass gives up at the 100th tick, the other after 10 ticks and a press of Cancel.
    for (const bool press : { false, true }) {
        std::vector<bool> waits;
        auto* dialog = new ChatConnectDialog(
            "help@example.invalid", [] { return false; }, [&](bool waiting) { waits.push_back(waiting); });
        // The dialog is expected to delete itself after Close; the QPointer turns null once it
        // has.
        QPointer<ChatConnectDialog> alive(dialog);
        dialog->show();
        EXPECT_EQ(dialog->timer.interval(), 450);
        EXPECT_EQ(dialog->windowTitle(), "Calling LiveHelp...");
        EXPECT_EQ(dialog->calling->text(), "Calling LiveHelp operator....");
        // Showing the dialog reports waiting once.
        EXPECT_EQ(waits, std::vector<bool> { true });
        for (int i = 0; i < (press ? 10 : 99); ++i)
            dialog->Tick();
        EXPECT_FALSE(dialog->GaveUp());
        EXPECT_EQ(dialog->progress->value(), press ? 10 : 99);
        EXPECT_EQ(dialog->button->text(), "&Cancel");
        if (press)
            QTest::mouseClick(dialog->button, Qt::LeftButton);
        else
            dialog->Tick();
        // Either way the dialog stops its timer, swaps the progress for the apology, and reports
        // waiting false.
        EXPECT_TRUE(dialog->GaveUp()) << press;
        EXPECT_FALSE(dialog->timer.isActive());
        EXPECT_TRUE(dialog->calling->isHidden());
        EXPECT_TRUE(dialog->progress->isHidden());
        EXPECT_TRUE(dialog->sorry->isVisible());
        EXPECT_EQ(dialog->sorry->text(),
            "Sorry there are no operators available right now.\nPlease try again later or send us an email instead:");
        EXPECT_TRUE(dialog->email->text().contains("mailto:help@example.invalid"));
        EXPECT_EQ(dialog->button->text(), "Close");
        EXPECT_EQ(waits, (std::vector<bool> { true, false }));
        QTest::mouseClick(dialog->button, Qt::LeftButton);
        EXPECT_TRUE(Settle([&] { return alive.isNull(); }));
    }
}

TEST(ChatConnectDialog, ClosesWhenAChatHasBegun)
{
    test::TestApplication();
    bool started = false;
    // A null waiting callback is accepted.
    auto* dialog = new ChatConnectDialog("help@example.invalid", [&] { return started; }, nullptr);
    QPointer<ChatConnectDialog> alive(dialog);
    dialog->show();
    dialog->Tick();
    EXPECT_EQ(dialog->progress->value(), 1);
    started = true;
    dialog->Tick();
    // The tick that sees the chat started closes and deletes the dialog.
    EXPECT_TRUE(Settle([&] { return alive.isNull(); }));
}

TEST(ChatMessageView, LabelsColoursAndWrapping)
{
    test::TestApplication();
    ChatMessageView view;
    view.resize(300, 60);
    view.show();
    // Three lines: a short one, one with an embedded newline, and one long enough to wrap at 300
    // pixels.
    view.Append({ { "Dana", true, "short", false }, { "Pat", false, "one\ntwo", false },
        { "Dana", true, "many short words " + std::string("and more of them ") + "to wrap at a narrow width", true } });
    const auto& placed = view.Layout();
    ASSERT_EQ(placed.size(), 3U);
    EXPECT_GT(placed[1].height, placed[0].height); // two lines
    EXPECT_GT(placed[2].height, placed[0].height); // wrapped
    // Wrapped text stays inside the viewport.
    EXPECT_LE(placed[2].text.right(), view.viewport()->width() - 1);
    // More lines than fit: scrolled to the end.
    EXPECT_GT(view.ContentHeight(), view.viewport()->height());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // A narrower window wraps more.
    const int wide = view.ContentHeight();
    view.resize(160, 60);
    EXPECT_GT(view.ContentHeight(), wide);

    ChatMessageView colours;
    colours.resize(300, 200);
    // Lines with the second field true get a reddish label and the others a bluish one; the text
    // itself is not reddish.
    colours.Append({ { "Dana", true, "<b>hi</b>", false }, { "Pat", false, "yo", false } });
    const QImage image = colours.viewport()->grab().toImage();
    // Scans an area of the grabbed viewport for any pixel passing `test`.
    const auto hasColour = [&](QRect area, auto test) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    return true;
        return false;
    };
    const auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto bluish = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    EXPECT_TRUE(hasColour(colours.Layout()[0].label, reddish));
    EXPECT_FALSE(hasColour(colours.Layout()[0].label, bluish));
    EXPECT_TRUE(hasColour(colours.Layout()[1].label, bluish));
    EXPECT_FALSE(hasColour(colours.Layout()[0].text, reddish));
}

// A program session on the reference server with an operator's invitation picked up.
struct ChatOnServer {
    ChatOnServer()
        : server(dir.Path())
    {
        // A failed fetch gives an empty reply to ReadSessionNumber in place of nothing.
        session = UsageLog::ReadSessionNumber(
            FetchUrlRaw(server.Url("tc?action=SM_StartSession&login=pat&product=Tickvane&version=1&valid=1"),
                nullptr, 80, Limits)
                .value_or(""));
        std::string message;
        // Opens the server's own database, so invitations and messages made here reach the
        // service.
        EXPECT_TRUE(store.Open(server.Database(), message)) << message;
        service = std::make_unique<ChatService>(
            server.HostAndPort(), [this] { return session; },
            [this](const ChatService::Invitation& invitation) { opening = invitation.messages; }, Limits);
        chat = store.Invite(session, 123456, "Dana", "Hello, can I help?", 1);
        EXPECT_TRUE(chat);
        // Picking up the invitation here fills `opening` before any dialog is made.
        EXPECT_TRUE(service->PollInvitation());
    }
    std::vector<std::string> Stored()
    {
        std::vector<std::string> texts;
        // Each stored line is shown as its sender's numeric value, a colon and its text: 0 for the
        // operator's lines, 1 for the user's.
        for (const ChatStore::Message& message : store.MessagesAfter(chat->id, 0).value_or(std::vector<ChatStore::Message> {}))
            texts.push_back(std::to_string(static_cast<int>(message.sender)) + ":" + message.text);
        return texts;
    }

    // Built in this order: dir before server, which the initializer list uses; jobs, declared
    // last, is destroyed first.
    TempDir dir;
    RunningServer server;
    int32_t session = -1;
    ChatStore store;
    std::optional<ChatStore::Chat> chat;
    std::vector<ChatLine> opening;
    std::unique_ptr<ChatService> service;
    test::RecordingUiHost ui;
    test::RecordingSoundPlayer sounds;
    BackgroundJobs jobs;
};

TEST(ChatDialog, AnswersSendsAndEndsWhenTheOperatorCloses)
{
    test::TestApplication();
    ChatOnServer f;
    auto* dialog = new ChatDialog(*f.service, f.jobs, f.ui, &f.sounds, f.opening);
    QPointer<ChatDialog> alive(dialog);
    dialog->show();
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->timer.interval(), 5'000);
    // Opening the dialog plays one sound.
    EXPECT_EQ(f.sounds.Played(), std::vector<std::string> { "BeepBeep.wav" });
    EXPECT_EQ(dialog->messages->Lines(), (std::vector<ChatLine> { { "Dana", true, "Hello, can I help?", false } }));
    // Until the user answers, only the yes and no buttons show.
    EXPECT_TRUE(dialog->edit->isHidden());
    EXPECT_TRUE(dialog->yesButton->isVisible());

    // Yes sends a fixed answer and opens the edit box.
    QTest::mouseClick(dialog->yesButton, Qt::LeftButton);
    EXPECT_TRUE(dialog->edit->isVisible());
    EXPECT_TRUE(dialog->yesButton->isHidden());
    // Sent, then fetched back: the user's own line comes from the host.
    ASSERT_TRUE(Settle([&] { return dialog->messages->Lines().size() == 2 && !dialog->Polling(); }));
    EXPECT_EQ(dialog->messages->Lines()[1], (ChatLine { "User", false, "Yes I have a question", false }));

    // An empty text is refused with a message and sends nothing.
    QTest::mouseClick(dialog->sendButton, Qt::LeftButton);
    ASSERT_EQ(f.ui.Boxes().size(), 1U);
    EXPECT_EQ(f.ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(f.ui.Boxes()[0].text, "Please supply a message before pressing send");

    dialog->edit->setPlainText("line one\nline <b>two</b> & more");
    QTest::mouseClick(dialog->sendButton, Qt::LeftButton);
    // The edit box clears at once, before the send completes.
    EXPECT_TRUE(dialog->edit->toPlainText().isEmpty());
    ASSERT_TRUE(Settle([&] { return dialog->messages->Lines().size() == 3 && !dialog->Polling(); }));
    EXPECT_EQ(dialog->messages->Lines()[2].text, "line one\nline <b>two</b> & more");
    // The host stores the newline as "<br />", while the view shows the line as it was typed.
    EXPECT_EQ(f.Stored(), (std::vector<std::string> { "0:Hello, can I help?", "1:Yes I have a question",
                              "1:line one<br />line <b>two</b> & more" }));

    // The operator's reply and the close are written straight to the store.
    ASSERT_TRUE(f.store.AddMessage(f.chat->id, ChatStore::Sender::Operator, "Dana", "Bye", 2));
    ASSERT_TRUE(f.store.Close(f.chat->id, 3));
    // The operator's last words still arrive; the fetch after them finds the chat ended.
    dialog->PollNow();
    ASSERT_TRUE(Settle([&] { return dialog->messages->Lines().size() == 4 && !dialog->Polling(); }));
    EXPECT_EQ(dialog->messages->Lines()[3], (ChatLine { "Dana", true, "Bye", false }));
    // The poll that fetched the last message did not see the chat as closed yet.
    EXPECT_FALSE(dialog->Ended());
    dialog->PollNow();
    ASSERT_TRUE(Settle([&] { return dialog->Ended(); }));
    const auto& lines = dialog->messages->Lines();
    ASSERT_EQ(lines.size(), 5U);
    // The ended chat adds one closing line with its last field true.
    EXPECT_EQ(lines.back(), (ChatLine { "na", true, "Chat Closed", true }));
    EXPECT_TRUE(dialog->edit->isHidden());
    EXPECT_TRUE(dialog->sendButton->isHidden());
    EXPECT_TRUE(dialog->closeButton->isVisible());
    // The service forgets the chat, which it marks with -1.
    EXPECT_EQ(f.service->ChatId(), -1);
    dialog->close();
    // Waits for the running jobs as well, so none outlives the fixture.
    EXPECT_TRUE(Settle([&] { return alive.isNull() && f.jobs.Running() == 0; }));
}

TEST(ChatDialog, NotNowSendsTheAnswerShowsTheNoteAndClosesTheChat)
{
    test::TestApplication();
    ChatOnServer f;
    auto* dialog = new ChatDialog(*f.service, f.jobs, f.ui, &f.sounds, f.opening);
    QPointer<ChatDialog> alive(dialog);
    dialog->show();
    // No sends its own fixed answer, shows a note and closes the window.
    QTest::mouseClick(dialog->noButton, Qt::LeftButton);
    ASSERT_EQ(f.ui.Boxes().size(), 1U);
    EXPECT_EQ(f.ui.Boxes()[0].caption, "Press LiveHelp button");
    EXPECT_EQ(f.ui.Boxes()[0].text,
        "If you find you need assistance later, just press the LiveHelp button to chat with me again.");
    EXPECT_TRUE(Settle([&] { return alive.isNull() && f.jobs.Running() == 0; }));
    EXPECT_EQ(f.Stored(), (std::vector<std::string> { "0:Hello, can I help?", "1:No just looking" }));
    // Closing after the answer also closes the chat on the host.
    EXPECT_EQ(f.store.Find(f.chat->id)->state, ChatStore::State::Closed);
}

TEST(ChatDialog, ClosingTheWindowClosesTheChatOnTheHost)
{
    test::TestApplication();
    ChatOnServer f;
    auto* dialog = new ChatDialog(*f.service, f.jobs, f.ui, &f.sounds, f.opening);
    QPointer<ChatDialog> alive(dialog);
    dialog->show();
    // Closing without answering must still close the chat on the host.
    dialog->close();
    EXPECT_TRUE(Settle([&] { return alive.isNull() && f.jobs.Running() == 0; }));
    EXPECT_EQ(f.store.Find(f.chat->id)->state, ChatStore::State::Closed);
    EXPECT_EQ(f.service->ChatId(), -1);
}

} // namespace
} // namespace tickvane

namespace tickvane {
namespace {

TEST(LiveHelp, TheButtonsRequestLeadsToOneChatWindowMadeOnTheUiThread)
{
    test::TestApplication();
    TempDir dir;
    RunningServer server(dir.Path());
    const int32_t session = UsageLog::ReadSessionNumber(
        FetchUrlRaw(server.Url("tc?action=SM_StartSession&login=pat&product=Tickvane&version=1&valid=1"),
            nullptr, 80, Limits)
            .value_or(""));
    ChatStore store;
    std::string message;
    ASSERT_TRUE(store.Open(server.Database(), message)) << message;
    test::RecordingUiHost ui;
    // Declared outside the block, so the host state can be checked after LiveHelp is destroyed.
    std::optional<int64_t> chatId;
    {
        LiveHelp help(server.HostAndPort(), [session] { return session; }, "help@example.invalid", ui, nullptr,
            nullptr, Limits);
        // The request opens the connect dialog and sets the service waiting.
        help.Request();
        ASSERT_TRUE(help.Connect());
        EXPECT_TRUE(help.Service().Waiting());
        // Waits until the host lists the session as asking for a chat, before inviting it.
        ASSERT_TRUE(Settle([&] {
            const auto rows = store.Sessions(5);
            return rows && !rows->empty() && rows->front().chat;
        }));
        const auto chat = store.Invite(session, 1, "Dana", "Hi there", 1);
        ASSERT_TRUE(chat);
        chatId = chat->id;
        // Wakes the polling thread so the invitation is picked up without waiting for its next
        // poll.
        help.Service().Wake();
        ASSERT_TRUE(Settle([&] { return help.Chat() != nullptr; }));
        // Made by the UI thread from the polling thread's invitation, never on the worker.
        EXPECT_EQ(help.Chat()->thread(), QThread::currentThread());
        EXPECT_EQ(help.Chat()->messages->Lines(), (std::vector<ChatLine> { { "Dana", true, "Hi there", false } }));
        // Once the chat window exists, the connect dialog goes away and waiting ends.
        EXPECT_TRUE(Settle([&] { return help.Connect() == nullptr; }));
        EXPECT_FALSE(help.Service().Waiting());
        // Pressing LiveHelp again shows the same window.
        ChatDialog* first = help.Chat();
        // A second request reuses the open chat window and opens no new connect dialog.
        help.Request();
        EXPECT_EQ(help.Chat(), first);
        EXPECT_EQ(help.Connect(), nullptr);
    }
    // Going away closed the chat on the host.
    EXPECT_EQ(store.Find(*chatId)->state, ChatStore::State::Closed);
}

} // namespace
} // namespace tickvane
