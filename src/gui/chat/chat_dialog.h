#pragma once

#include "core/net/chat_service.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tickvane {

class BackgroundJobs;
class ChatMessageView;
class SoundPlayer;
class UiHost;

// The chat window ("IDD_LIVEHELP"): not modal, one per chat. Every 5 s (and right after a send)
// a background job fetches the chat's new messages; the window itself is only touched on the UI
// thread. When the host reports the chat ended, "Chat Closed" is shown and only the close button
// stays. Closing the window closes the chat on the host. Deletes itself when closed.
class ChatDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int PollMilliseconds = 5'000;
    static constexpr int MessageEditId = 1065;
    static constexpr const char* Sound = "BeepBeep.wav";
    static constexpr const char* YesText = "Yes I have a question";
    static constexpr const char* NoText = "Not right now, just looking";
    static constexpr const char* NoMessage = "No just looking";
    static constexpr const char* NoteCaption = "Press LiveHelp button";
    static constexpr const char* NoteText
        = "If you find you need assistance later, just press the LiveHelp button to chat with me again.";
    static constexpr const char* EmptyCaption = "Error";
    static constexpr const char* EmptyText = "Please supply a message before pressing send";
    static constexpr const char* ClosedLine = "na\t0\t<i>Chat Closed</i>";

    ChatDialog(ChatService& service, BackgroundJobs& jobs, UiHost& ui, SoundPlayer* sounds,
        const std::vector<ChatLine>& opening, QWidget* parent = nullptr);
    ~ChatDialog() override;

    // Fetches new messages now (what the 5 s timer does).
    void PollNow();
    void Send();
    void AnswerYes();
    void AnswerNo();
    bool Ended() const { return ended; }
    bool Polling() const { return polling; }

    ChatMessageView* messages;
    QPlainTextEdit* edit;
    QPushButton* sendButton;
    QPushButton* yesButton;
    QPushButton* noButton;
    QPushButton* closeButton;
    QTimer timer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SendText(const std::string& text);
    void Arrived(const ChatService::Messages& fetched);
    void EndChat();
    void ShowConversation();

    ChatService& service;
    BackgroundJobs& jobs;
    UiHost& ui;
    bool ended = false;
    bool polling = false;
    bool closedOnHost = false;
};

} // namespace tickvane
