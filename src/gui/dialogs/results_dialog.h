#pragma once

#include "core/net/score_protocol.h"
#include "core/net/transfer_limits.h"
#include "core/trading/results_texts.h"
#include "gui/platform/background_jobs.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QScrollArea;

namespace tickvane {

class CircleButton;
class HyperLink;
class ResultsCanvas;
class SettingsStore;

// What the results dialog needs besides the session's facts. Everything must outlive the dialog.
struct ResultsServices {
    ResultsServices(SettingsStore& settings, BackgroundJobs& jobs, std::string serviceBase)
        : settings(settings)
        , jobs(jobs)
        , serviceBase(std::move(serviceBase))
    {
    }

    SettingsStore& settings; // `Alias` is read and, when changed, stored
    BackgroundJobs& jobs; // the score exchange and the alias update run here
    std::string serviceBase; // "http://host[:port]"
    TransferLimits limits;
    // How long the list keeps the waiting circle after the reply came.
    std::chrono::milliseconds settle { 1'000 };
    // The clock the row dates are shown against.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    // Opens the list of the session's trades over the dialog (the parent it is given), titled
    // with the list title; without it "View your trades" is disabled.
    std::function<void(QWidget* parent)> showTrades;
};

// One thing the canvas draws, at logical pixels of the canvas.
struct ResultsPaintItem {
    enum class Kind { Text, Picture, Separator, Band, WaitingCircle };
    Kind kind = Kind::Text;
    QRect rect;
    QString text; // the text, or the picture's name
    QFont font;
    QColor colour;
};

// The results of an ended session, "Tickvane Trading Results": the gain against the starting cash
// and against buy and hold, and for a daily session on a chosen instrument (the long form) the
// high-score list from the service host, which the dialog fetches while it shows a waiting circle.
// The exchange runs on BackgroundJobs and never holds the dialog: Continue while it loads, or
// closing the dialog, cancels it at once. Closes with ContinueResult or ClosedResult; both first
// store a changed alias and, once the service host gave the score an id, send the new alias.
class ResultsDialog : public QDialog {
    Q_OBJECT

public:
    enum class Form { WithHighScores, Short };
    static constexpr int ContinueResult = 1;
    static constexpr int ClosedResult = 2;
    static constexpr std::chrono::milliseconds FrameInterval { 300 };
    static constexpr int FirstFrame = -8;

    ResultsDialog(ResultsFacts facts, ResultsServices services, QWidget* parent = nullptr);
    ~ResultsDialog() override;

    Form DialogForm() const { return form; }
    bool Waiting() const { return waiting; }
    int Frame() const { return frame; }
    const ScoreReply& Reply() const { return reply; }
    const ResultsFacts& Facts() const { return facts; }
    // The alias field, shown on one's own high-score row only.
    QLineEdit* AliasField() const { return aliasField; }
    CircleButton* ContinueButton() const { return continueButton; }
    HyperLink* TradesLink() const { return tradesLink; }
    HyperLink* FriendLink() const { return friendLink; }
    QWidget* Canvas() const;
    QScrollArea* ScrollArea() const { return scroll; }
    const std::vector<ResultsPaintItem>& Items() const { return items; }
    // The drawn texts, top to bottom in drawing order.
    QStringList PaintedTexts() const;
    // The step between high-score rows and lines, from the body font.
    int LineStep() const { return lineStep; }
    // The top of high-score row `index` (0-based) on the canvas; -1 without rows.
    int RowTop(int index) const;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartExchange();
    void OnReply(ScoreReply answer);
    void OnFrameTick();
    void Finish(int result);
    void SaveAlias();
    void Relayout();
    void FitToScreen();
    int AddText(int x, int y, const std::string& text, const QFont& font, QColor colour = Qt::black);
    void AddPicture(int x, int y, const QString& name);
    int AddFaceLine(int y, const FaceLine& line, int textX);
    int LayOutHighScores(int top);
    int LayOutRows(int top);

    const ResultsFacts facts;
    ResultsServices services;
    const Form form;
    bool waiting = false;
    int frame = FirstFrame;
    ScoreReply reply;
    std::shared_ptr<BackgroundJobs::Cancel> exchange;
    QTimer frameTimer;
    bool finished = false;

    QFont bodyFont;
    QFont boldBodyFont;
    QFont headingFont;
    QFont instrumentFont;
    QFont sectionFont;
    int lineStep = 15;
    int firstRowTop = -1;
    std::vector<ResultsPaintItem> items;

    QScrollArea* scroll = nullptr;
    ResultsCanvas* canvas = nullptr;
    QLineEdit* aliasField = nullptr;
    HyperLink* tradesLink = nullptr;
    HyperLink* friendLink = nullptr;
    CircleButton* continueButton = nullptr;
};

// Shows the results modally: the long form for a daily session that is not an imported file, the
// short one otherwise. The dialog's result.
int ShowResultsDialog(QWidget* parent, const ResultsFacts& facts, ResultsServices services);

} // namespace tickvane
