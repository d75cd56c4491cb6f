/*
 * Runs the chat window: the constructor builds the message view, the Yes/No answers and a hidden
 * message edit, starts the poll timer and plays the sound. Each fetch, send and host close runs as
 * a background job that reaches the service through a pointer. Results come back through a
 * continuation holding a QPointer, because the window deletes itself on close and may be gone by
 * then. `polling` keeps one fetch in flight at a time, `ended` stops further polls and sends, and
 * `closedOnHost` stops the destructor from closing the host's chat after EndChat or AnswerNo
 * already did.
 */
#include "gui/chat/chat_dialog.h"

#include "core/platform/sound_player.h"
#include "core/platform/ui_host.h"
#include "gui/chat/chat_message_view.h"
#include "gui/platform/background_jobs.h"
#include "gui/platform/qt_adapters.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

ChatDialog::ChatDialog(ChatService& service, BackgroundJobs& jobs, UiHost& ui, SoundPlayer* sounds,
    const std::vector<ChatLine>& opening, QWidget* parent)
    : QDialog(parent)
    , messages(new ChatMessageView(this))
    , edit(new QPlainTextEdit(this))
    , sendButton(new QPushButton("&Send", this))
    , yesButton(new QPushButton(YesText, this))
    , noButton(new QPushButton(NoText, this))
    , closeButton(new QPushButton("&Close", this))
    , service(service)
    , jobs(jobs)
    , ui(ui)
{
    setObjectName("IDD_LIVEHELP");
    setWindowTitle("LiveHelp");
    setModal(false);
    // Closing deletes the dialog later, so the destructor runs and pending continuations find
    // their QPointer null.
    setAttribute(Qt::WA_DeleteOnClose);
    edit->setObjectName(QString::number(MessageEditId));
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(60);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messages, 1);
    layout->addWidget(edit);
    auto* answers = new QHBoxLayout;
    answers->addWidget(yesButton);
    answers->addWidget(noButton);
    answers->addStretch(1);
    layout->addLayout(answers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    resize(420, 360);
    // Until the user answers Yes (ShowConversation), only Yes, No and Close are shown.
    edit->hide();
    sendButton->hide();
    connect(sendButton, &QPushButton::clicked, this, &ChatDialog::Send);
    connect(yesButton, &QPushButton::clicked, this, &ChatDialog::AnswerYes);
    connect(noButton, &QPushButton::clicked, this, &ChatDialog::AnswerNo);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The invitation's opening lines show at once. The first fetch comes only when the timer first
    // fires, one interval after start.
    messages->Append(opening);
    timer.setInterval(PollMilliseconds);
    connect(&timer, &QTimer::timeout, this, &ChatDialog::PollNow);
    timer.start();
    // `sounds` may be null, and then no sound plays.
    if (sounds)
        sounds->Play(Sound);
}

ChatDialog::~ChatDialog()
{
    // The job captures only the service, not this, because the dialog is gone when it runs.
    if (!closedOnHost) {
        ChatService* chat = &service;
        jobs.Start([chat](const BackgroundJobs::Cancel&) {
            chat->CloseChat();
            return BackgroundJobs::Continuation();
        });
    }
}

void ChatDialog::ShowConversation()
{
    yesButton->hide();
    noButton->hide();
    edit->show();
    sendButton->show();
    edit->setFocus();
}

void ChatDialog::PollNow()
{
    // A tick that comes while the last fetch has not arrived is skipped, so fetches never overlap.
    // For example, a host that takes 7 s to answer makes the 5 s tick do nothing.
    if (ended || polling)
        return;
    polling = true;
    ChatService* chat = &service;
    QPointer<ChatDialog> self(this);
    jobs.Start([chat, self](const BackgroundJobs::Cancel&) {
        ChatService::Messages fetched = chat->GetMessages();
        return BackgroundJobs::Continuation([self, fetched] {
            if (self)
                self->Arrived(fetched);
        });
    });
}

void ChatDialog::Arrived(const ChatService::Messages& fetched)
{
    // Cleared before the `ended` check so the flag is never left set.
    polling = false;
    if (ended)
        return;
    messages->Append(fetched.lines);
    if (fetched.ended)
        EndChat();
}

void ChatDialog::EndChat()
{
    ended = true;
    timer.stop();
    // The closing line is parsed like a host line. If it does not parse, nothing is appended and
    // the rest still runs.
    if (const std::optional<ChatLine> line = ParseChatLine(ClosedLine))
        messages->Append({ *line });
    edit->hide();
    sendButton->hide();
    yesButton->hide();
    noButton->hide();
    closeButton->show();
    closeButton->setFocus();
    // The host has ended it already or will be told now; either way it is no longer current.
    closedOnHost = true;
    ChatService* chat = &service;
    jobs.Start([chat](const BackgroundJobs::Cancel&) {
        chat->CloseChat();
        return BackgroundJobs::Continuation();
    });
}

void ChatDialog::SendText(const std::string& text)
{
    ChatService* chat = &service;
    QPointer<ChatDialog> self(this);
    jobs.Start([chat, self, text](const BackgroundJobs::Cancel&) {
        chat->Send(text);
        // Polls at once so the sent line appears without waiting for the tick. If a fetch is
        // already in flight, PollNow skips.
        return BackgroundJobs::Continuation([self] {
            if (self)
                self->PollNow();
        });
    });
}

void ChatDialog::Send()
{
    if (ended)
        return;
    const std::string text = ToStdString(edit->toPlainText());
    // Only a truly empty edit is refused; text of spaces alone is sent.
    if (text.empty()) {
        ui.MessageBox(EmptyCaption, EmptyText, UiHost::BoxKind::Error);
        return;
    }
    SendText(text);
    edit->clear();
    edit->setFocus();
}

void ChatDialog::AnswerYes()
{
    // The Yes button's own caption is sent as the message.
    SendText(YesText);
    ShowConversation();
}

void ChatDialog::AnswerNo()
{
    // One job sends the answer and then closes the chat, so the close cannot overtake it.
    closedOnHost = true;
    // No fetch starts between here and the deferred deletion.
    timer.stop();
    ChatService* chat = &service;
    jobs.Start([chat](const BackgroundJobs::Cancel&) {
        chat->Send(NoMessage);
        chat->CloseChat();
        return BackgroundJobs::Continuation();
    });
    ui.MessageBox(NoteCaption, NoteText, UiHost::BoxKind::Information);
    // `closedOnHost` is already set, so the destructor starts no second close job.
    close();
}

void ChatDialog::closeEvent(QCloseEvent* event)
{
    // Stops polling as soon as the window closes, although deletion comes later.
    timer.stop();
    QDialog::closeEvent(event);
}

} // namespace tickvane
