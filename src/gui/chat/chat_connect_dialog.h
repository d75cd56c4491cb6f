#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tickvane {

// "Calling LiveHelp...": shown while the user waits for an operator after pressing LiveHelp. A
// timer ticks every 450 ms: when a chat has begun meanwhile the window closes (the chat window
// follows through the invitation), otherwise the bar moves on; at the 100th tick, or when the
// button is pressed before, it gives up and offers the support address instead. `chatStarted`
// tells whether a chat has begun; `waiting` is told when the wait starts and ends. Not modal.
class ChatConnectDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int TickMilliseconds = 450;
    static constexpr int GiveUpTicks = 100;
    static constexpr const char* Caption = "Calling LiveHelp...";
    static constexpr const char* CallingText = "Calling LiveHelp operator....";
    static constexpr const char* SorryText = "Sorry there are no operators available right now.\r\n"
                                             "Please try again later or send us an email instead:";

    ChatConnectDialog(std::string supportEmail, std::function<bool()> chatStarted,
        std::function<void(bool)> waiting, QWidget* parent = nullptr);
    ~ChatConnectDialog() override;

    // One timer tick (tests call it instead of waiting).
    void Tick();
    bool GaveUp() const { return gaveUp; }

    QLabel* calling;
    QProgressBar* progress;
    QLabel* sorry;
    QLabel* email;
    QPushButton* button;
    QTimer timer;

private:
    void GiveUp();
    void Pressed();

    std::function<bool()> chatStarted;
    std::function<void(bool)> waiting;
    int ticks = 0;
    bool gaveUp = false;
};

} // namespace tickvane
