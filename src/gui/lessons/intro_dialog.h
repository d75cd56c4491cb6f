#pragma once

#include "core/util/config.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace tickvane {

class BitmapButton;
class ListRefresher;
class SettingsStore;
class UiHost;

// What the intro and the welcome pages work with; all of it outlives them.
struct DoorServices {
    SettingsStore& settings;
    UiHost& ui;
    Config config;
    std::filesystem::path folder = "."; // the data folder
    // Refresh the lists from the hosts when the dialog opens (tests turn it off).
    bool refreshLists = true;
};

// The intro: "Lesson Modules" or "Virtual Trading". It ends with the pressed button's identifier
// as its result. Its four corners hide switches for whoever writes lessons and for support: a
// click within CornerSize pixels of one toggles a setting and shows a note (the bottom right asks
// for the alias). Opening it refreshes the futures list in the background.
class IntroDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int LessonModulesResult = 1122;
    static constexpr int VirtualTradingResult = 1123;
    static constexpr int CornerSize = 7;
    static constexpr const char* Title = "Tickvane";
    static constexpr const char* Motto = "Zidov Avuzo Viraziro Zuvovi";
    static constexpr const char* LessonText = "Lesson modules are interactive courses combined with trading excerises "
                                              "that are designed to teach you the basics of trading and technical "
                                              "analysis.";
    static constexpr const char* TradingText
        = "Practice your technical analysis and charting skills in a virtual trading environment.";
    static constexpr const char* QuestionsText = "Questions? Click here:";
    static constexpr const char* LiveHelpTip = "Press here to chat with a live operator";

    explicit IntroDialog(DoorServices services, QWidget* parent = nullptr);
    ~IntroDialog() override;

    // The live-help button is shown only when there is a chat to open.
    void SetLiveHelp(std::function<void()> open);
    // The alias dialog of the bottom right corner; tests replace it.
    void SetAliasEditor(std::function<void()> edit) { editAlias = std::move(edit); }

    bool LocalModules() const { return localModules; }
    bool TestModules() const { return testModules; }
    // The last note a corner showed; empty before any.
    QString Note() const;
    QPushButton* LessonButton() const { return lessonButton; }
    QPushButton* TradingButton() const { return tradingButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ToggleCorner(bool top, bool left);
    void ShowNote(const char* text);

    DoorServices services;
    bool localModules = false;
    bool testModules = false;
    std::function<void()> editAlias;
    std::function<void()> openLiveHelp;
    std::unique_ptr<ListRefresher> futuresRefresher;
    QPushButton* lessonButton = nullptr;
    QPushButton* tradingButton = nullptr;
    QLabel* questions = nullptr;
    BitmapButton* liveHelp = nullptr;
    QLabel* note = nullptr;
};

} // namespace tickvane
