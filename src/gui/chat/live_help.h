#pragma once

#include "core/net/chat_service.h"
#include "gui/chat/chat_connect_dialog.h"
#include "gui/chat/chat_dialog.h"
#include "gui/platform/background_jobs.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tickvane {

class SoundPlayer;
class UiHost;

// The program's live help: the chat service with its polling thread, the LiveHelp button's
// request with its connect window, and at most one chat window at a time, opened on the UI
// thread whether the user asked or an operator invited. Create on the UI thread; everything
// stops and closes when it goes.
class LiveHelp : public QObject {
    Q_OBJECT

public:
    LiveHelp(std::string serviceHost, std::function<int32_t()> sessionNumber, std::string supportEmail,
        UiHost& ui, SoundPlayer* sounds, QWidget* window, TransferLimits limits = {});
    ~LiveHelp() override;

    // The LiveHelp button: asks for a chat and shows the connect window; when a chat is on
    // already, its window comes to the front instead.
    void Request();
    ChatService& Service() { return *service; }
    ChatDialog* Chat() const { return chat; }
    ChatConnectDialog* Connect() const { return connecting; }

private:
    void Open(const ChatService::Invitation& invitation);

    UiHost& ui;
    SoundPlayer* sounds;
    QWidget* window;
    std::string supportEmail;
    std::unique_ptr<ChatService> service;
    // After the service: its jobs end before the service goes.
    BackgroundJobs jobs;
    QPointer<ChatDialog> chat;
    QPointer<ChatConnectDialog> connecting;
};

} // namespace tickvane
