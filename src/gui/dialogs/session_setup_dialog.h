#pragma once

#include "core/data/futures_list.h"
#include "core/data/price_series.h"
#include "core/trading/session_choice.h"
#include "core/trading/setup_rules.h"
#include "core/util/config.h"

#include <QDialog>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace tickvane {

class BitmapButton;
class HyperLink;
class RandomSource;
class SettingsStore;
class TradeButton;
class UiHost;

// What the session setup works with; all of it outlives the dialog.
struct SetupServices {
    SettingsStore& settings;
    UiHost& ui;
    Config config; // the service host futures data comes from
    RandomSource& random; // the mystery draws
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    std::filesystem::path folder = "."; // the data folder: "futureslist.txt" is read from here
};

// The controls of the setup dialog, for the code that drives it (tests, scripts).
struct SetupControls {
    QTabBar* tabs = nullptr;
    QLabel* groupLabel = nullptr;
    QComboBox* groupList = nullptr;
    QComboBox* exchangeList = nullptr;
    QComboBox* contractList = nullptr;
    QLabel* dataLine = nullptr;
    QRadioButton* daily = nullptr;
    QRadioButton* intraday = nullptr;
    QLabel* symbolLabel = nullptr;
    QLineEdit* symbol = nullptr;
    QLabel* fileLabel = nullptr;
    QLineEdit* fileName = nullptr;
    QPushButton* browse = nullptr;
    QLabel* dataTypeLabel = nullptr;
    QRadioButton* stockData = nullptr;
    QRadioButton* futureData = nullptr;
    QLabel* startLabel = nullptr;
    QComboBox* yearList = nullptr;
    QComboBox* quarterList = nullptr;
    QDateEdit* startPicker = nullptr;
    QComboBox* startTime = nullptr;
    QLabel* untilLabel = nullptr;
    QDateEdit* endPicker = nullptr;
    QComboBox* stopTime = nullptr;
    QLabel* durationLabel = nullptr;
    QComboBox* durationList = nullptr;
    QLabel* tickSizeLabel = nullptr;
    QLineEdit* tickSize = nullptr;
    QLabel* tickValueLabel = nullptr;
    QLineEdit* tickValue = nullptr;
    QLabel* marginLabel = nullptr;
    QLineEdit* overnightMargin = nullptr;
    QLabel* overnightNote = nullptr;
    QLineEdit* intradayMargin = nullptr;
    QLabel* intradayNote = nullptr;
    QComboBox* leverageList = nullptr;
    HyperLink* backLink = nullptr;
    TradeButton* trade = nullptr;
    BitmapButton* liveHelp = nullptr;
};

// The session setup ("Tickvane - Welcome"): what to trade, from when and for how long, as a
// mystery stock, a ticker, a futures contract or currency pair, or a price file of the user's
// own. It opens on the remembered choice (or on a prepared one), checks the choice when "Trade"
// is pressed, draws the mystery stock, downloads futures data, remembers the choice and closes
// with Accepted and a filled Choice(). "Go back to the Intro Page" closes it with
// BackToIntroResult. Messages go through the UiHost. UI thread.
class SessionSetupDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int BackToIntroResult = 1112;
    static constexpr const char* Title = "Tickvane - Welcome";
    static constexpr const char* BackToIntroText = "Go back to the Intro Page";
    static constexpr const char* LiveHelpTip = "Press here to chat with a live operator";
    static constexpr const char* BrowseFilter = "Text file (*.txt *.TXT);;All files (*)";

    // Opens on the choice remembered in the settings, or on `prepared` when one is given.
    explicit SessionSetupDialog(
        SetupServices services, std::optional<SessionChoice> prepared = std::nullopt, QWidget* parent = nullptr);
    ~SessionSetupDialog() override;

    // Valid after the dialog closed with Accepted.
    const SessionChoice& Choice() const { return choice; }
    const SetupControls& Controls() const { return controls; }
    // The contracts of the futures tab, as last loaded.
    const FuturesList& Futures() const { return futures; }

    // The file-open dialog of "Browse"; tests replace it.
    void SetOpenFileChooser(std::function<std::optional<std::string>()> chooser);
    // Runs a futures download (address, local path, contract name); true when the file is
    // complete. By default the download window.
    using Downloader = std::function<bool(const std::string&, const std::string&, const std::string&)>;
    void SetDownloader(Downloader downloader);
    // The live-help button is shown only when there is a chat to open.
    void SetLiveHelp(std::function<void()> open);
    // Whether "Go back to the Intro Page" is offered (it is by default).
    void SetBackToIntroShown(bool shown);

    // The start button's handler: checks and completes the choice; closes only when it is valid.
    void accept() override;

private:
    void BuildControls();
    void BuildLayout();
    void FillLists();
    void ShowChoice();
    void ApplyLayout();
    void ShowLayout(const SetupLayout& layout);
    void OnTabChanged();
    void OnExchangeChanged();
    void OnKindChanged();
    void OnContractChanged();
    void LoadFutures();
    void FillContracts();
    void SetFuturesDates();
    void ShowImportMargins();
    void ScanFile(bool force);
    void Browse();
    int CurrentTab() const;
    bool Intraday() const;
    const FuturesContract* ChosenContract() const;
    std::optional<std::pair<DateValue, DateValue>> ReadRange(bool withTime, IntradayFutures intraday);
    void ShowError(const std::string& text);
    double ReadNumber(const QLineEdit* field, double whenUnreadable) const;
    void ShowNumber(QLineEdit* field, double value, int decimals) const;

    bool StartFutures();
    bool StartStock(bool import);
    void AskShortSelling();

    SetupServices services;
    SessionChoice choice;
    SetupControls controls;
    FuturesList futures;
    std::vector<size_t> shownContracts; // contract list entry → index into futures.contracts
    // The file scan's flags, on a series of its own so the session's is never touched.
    std::unique_ptr<PriceSeries> preview;
    bool scanned = false;
    std::string scannedPath;
    std::function<std::optional<std::string>()> chooseOpenFile;
    Downloader download;
    std::function<void()> openLiveHelp;
    QButtonGroup* kindGroup = nullptr;
    QButtonGroup* dataTypeGroup = nullptr;
    QWidget* form = nullptr;
    std::vector<std::pair<QWidget*, std::vector<QWidget*>>> rows; // a row's box and its fields
    bool filling = false;
};

} // namespace tickvane
