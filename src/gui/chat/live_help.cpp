#include "gui/chat/live_help.h"

#include "gui/chat/chat_connect_dialog.h"
#include "gui/chat/chat_dialog.h"

#include <QWidget>

namespace tickvane {

LiveHelp::LiveHelp(std::string serviceHost, std::function<int32_t()> sessionNumber, std::string supportEmail,
    UiHost& ui, SoundPlayer* sounds, QWidget* window, TransferLimits limits)
    : ui(ui)
    , sounds(sounds)
    , window(window)
    , supportEmail(std::move(supportEmail))
{
    // The polling thread only hands the invitation over; the window is made on the UI thread.
    service = std::make_unique<ChatService>(std::move(serviceHost), std::move(sessionNumber),
        [this](const ChatService::Invitation& invitation) {
            QMetaObject::invokeMethod(this, [this, invitation] { Open(invitation); }, Qt::QueuedConnection);
        },
        limits);
    service->Start();
}

LiveHelp::~LiveHelp()
{
    service->Stop();
    delete connecting;
    // The chat window closes the chat on the host through a job, which the jobs' end waits for.
    delete chat;
}

void LiveHelp::Request()
{
    if (chat) {
        chat->show();
        chat->raise();
        chat->activateWindow();
        return;
    }
    if (connecting) {
        connecting->raise();
        return;
    }
    service->RequestChat();
    ChatService* polling = service.get();
    connecting = new ChatConnectDialog(
        supportEmail, [polling] { return polling->ChatId() != -1; },
        [polling](bool waiting) { polling->SetWaiting(waiting); }, window);
    connecting->show();
}

void LiveHelp::Open(const ChatService::Invitation& invitation)
{
    if (chat)
        return;
    if (connecting)
        connecting->close();
    chat = new ChatDialog(*service, jobs, ui, sounds, invitation.messages, window);
    chat->show();
}

} // namespace tickvane
