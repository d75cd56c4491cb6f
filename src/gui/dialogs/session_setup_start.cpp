// The start button of the session setup: checking the choice and completing it.

#include "core/data/data_sources.h"
#include "core/data/instrument_lists.h"
#include "core/data/price_file_messages.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "core/util/random_source.h"
#include "gui/dialogs/session_setup_dialog.h"
#include "gui/platform/qt_adapters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>

namespace tickvane {

namespace {

constexpr const char* ForexExchange = "Forex";

// Each byte goes through unsigned char so std::toupper never sees a negative value; "msft" becomes
// "MSFT".
std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// Sets the three tab flags from the current tab (a ticker session leaves all three at 0), then
// starts a futures or stock session; when the start fails the dialog stays open, and the
// short-selling question comes only after a successful start.
void SessionSetupDialog::accept()
{
    const SetupTab tab = static_cast<SetupTab>(CurrentTab());
    choice.random = tab == SetupTab::Mystery ? 1 : 0;
    choice.fileImport = tab == SetupTab::Import ? 1 : 0;
    choice.futureTab = tab == SetupTab::Futures ? 1 : 0;
    const bool started = tab == SetupTab::Futures ? StartFutures() : StartStock(tab == SetupTab::Import);
    if (!started)
        return;
    AskShortSelling();
    QDialog::accept();
}

// Reads the two date pickers as day values and, for timed data, adds each time list's index; an
// empty list (index -1) counts as 0. When CheckRange returns a message, it is shown and nothing is
// returned.
std::optional<std::pair<DateValue, DateValue>> SessionSetupDialog::ReadRange(
    bool withTime, IntradayFutures intraday)
{
    const SetupControls& c = controls;
    DateValue start = ToDayValue(c.startPicker->date());
    DateValue end = ToDayValue(c.endPicker->date());
    if (withTime) {
        start = AtTimeIndex(start, std::max(0, c.startTime->currentIndex()));
        end = AtTimeIndex(end, std::max(0, c.stopTime->currentIndex()));
    }
    if (const auto message = CheckRange(start, end, intraday)) {
        ShowError(*message);
        return std::nullopt;
    }
    return std::make_pair(start, end);
}

// The contract is found by matching the contract list's text to a contract name. With no match the
// symbol stays empty, tick size, tick value and session hours keep their earlier values, and the
// margins fall back to 0.
bool SessionSetupDialog::StartFutures()
{
    const SetupControls& c = controls;
    SettingsStore& settings = services.settings;
    choice.exchange = c.exchangeList->currentText().toStdString();
    choice.future = c.contractList->currentText().toStdString();
    choice.name = choice.future;
    choice.symbol.clear();
    const FuturesContract* contract = nullptr;
    for (const FuturesContract& candidate : futures.contracts) {
        if (candidate.name == choice.future) {
            contract = &candidate;
            choice.symbol = candidate.code;
            break;
        }
    }
    choice.ftIntraday = Intraday() ? 1 : 0;
    const bool intraday = choice.ftIntraday != 0;
    // Only intraday futures carry start and stop times in the range.
    const auto range = ReadRange(intraday, intraday ? IntradayFutures::Yes : IntradayFutures::No);
    if (!range)
        return false;
    choice.futStart = range->first;
    choice.futEnd = range->second;

    if (contract) {
        choice.tickSize = contract->tickSize;
        choice.tickValue = contract->tickValue;
        choice.daySessionStart = contract->sessionStart;
        choice.daySessionEnd = contract->sessionEnd;
    }
    // An unreadable margin field falls back to the contract's own margin.
    choice.dayMargin = ReadNumber(c.intradayMargin, contract ? contract->intradayMargin : 0);
    choice.nightMargin = ReadNumber(c.overnightMargin, contract ? contract->overnightMargin : 0);
    if (choice.exchange == ForexExchange) {
        // A leverage that is not in the list keeps the current one.
        if (const auto leverage = LeverageForIndex(c.leverageList->currentIndex()))
            settings.forexLeverage = *leverage;
    }
    if (intraday) {
        // Intraday and daily dates are stored in separate fields, so each kind keeps its own
        // remembered range.
        choice.ftIntraStartDate = FormatDate(choice.futStart, 2);
        choice.ftIntraStopDate = FormatDate(choice.futEnd, 2);
        choice.ftStartTime = MinutesForTimeIndex(std::max(0, c.startTime->currentIndex()));
        choice.ftStopTime = MinutesForTimeIndex(std::max(0, c.stopTime->currentIndex()));
    } else {
        choice.ftDailyStartDate = FormatDate(choice.futStart, 2);
        choice.ftDailyStopDate = FormatDate(choice.futEnd, 2);
    }
    // Turning shorting on here when it is still unset (-1) means AskShortSelling never asks for a
    // futures session.
    if (settings.shorting == -1) {
        settings.shorting = 1;
        settings.SaveTradeSettings();
    }
    // The choice is saved before the download, so it is remembered even when the download fails or
    // is cancelled.
    SaveChoice(settings, choice);

    const FuturesDownload source = intraday
        ? FuturesIntradayDownload(services.config, choice.symbol, choice.futStart, choice.futEnd)
        : FuturesDailyDownload(services.config, choice.symbol);
    choice.fileName = source.path;
    // With no downloader set, or a download that does not complete, the dialog stays open.
    if (!download || !download(source.url, source.path, choice.name))
        return false;
    // The forex and futures flags are set only after the data file is complete.
    choice.isForex = choice.exchange == ForexExchange ? 1 : 0;
    choice.isFutures = choice.isForex ? 0 : 1;
    choice.sectorLabel.clear();
    choice.sectorId = -1;
    return true;
}

// Covers the mystery, ticker and import tabs; import first reads the file's range and tick data,
// then every kind picks a symbol and a start date.
bool SessionSetupDialog::StartStock(bool import)
{
    const SetupControls& c = controls;
    SettingsStore& settings = services.settings;
    const InstrumentLists& lists = settings.Lists();
    UiHost& ui = services.ui;
    const std::time_t now = services.now();

    if (import) {
        // A path typed without leaving the field has not been read yet.
        ScanFile(false);
        // An unscanned but non-empty path returns without a message from this method.
        if (!scanned) {
            if (c.fileName->text().trimmed().isEmpty())
                ShowError(price_messages::UnableToOpenFile);
            return false;
        }
        choice.fileName = c.fileName->text().trimmed().toStdString();
        choice.importFutures = c.futureData->isChecked();
        settings.fileImportFutures = choice.importFutures ? 1 : 0;
        // The range carries times only when the scanned file has them.
        const auto range = ReadRange(preview->hasTime, IntradayFutures::No);
        if (!range)
            return false;
        choice.fileStartDate = range->first;
        choice.fileEndDate = range->second;
        // An unreadable field keeps the previous value of that setting.
        choice.fileDayMargin = ReadNumber(c.intradayMargin, choice.fileDayMargin);
        choice.fileNightMargin = ReadNumber(c.overnightMargin, choice.fileNightMargin);
        choice.fileMinTickIncr = ReadNumber(c.tickSize, choice.fileMinTickIncr);
        choice.fileTickValue = ReadNumber(c.tickValue, choice.fileTickValue);
        choice.tickSize = choice.fileMinTickIncr;
        choice.tickValue = choice.fileTickValue;
        choice.dayMargin = choice.fileDayMargin;
        choice.nightMargin = choice.fileNightMargin;
        if (settings.shorting == -1) {
            settings.shorting = 1;
            settings.SaveTradeSettings();
        }
    }

    const bool random = choice.random != 0;
    // The group list's first entry means any group: index 0 gives -1, index 3 gives sector 2.
    choice.sectorId = random ? std::max(-1, c.groupList->currentIndex() - 1) : -1;
    choice.name.clear();
    choice.sectorLabel.clear();
    if (choice.sectorId == -1) {
        if (random) {
            // A draw over all groups also yields the group label, so the later lookup by symbol is
            // skipped.
            const std::optional<MysteryPick> pick = lists.DrawMystery(services.random, now, ui);
            if (!pick)
                return false;
            choice.symbol = pick->symbol;
            choice.name = pick->name;
            choice.sectorLabel = pick->group;
        } else {
            choice.symbol = c.symbol->text().trimmed().toStdString();
            // An imported file has no name from the instrument lists.
            choice.name = import ? std::string() : lists.NameBySymbol(choice.symbol);
        }
    } else {
        // A draw limited to the chosen group; the group label is filled in later from the list's
        // text.
        const std::optional<MysteryPick> pick
            = lists.DrawFromGroup(c.groupList->currentText().toStdString(), services.random, ui);
        if (!pick)
            return false;
        choice.symbol = pick->symbol;
        choice.name = pick->name;
    }
    choice.symbol = UpperCase(choice.symbol);
    choice.duration = MonthsForDurationLabel(c.durationList->currentText().toStdString());

    // A ticker starts at the chosen year and quarter, with DefaultStartYear when the year text is
    // not a number and no quarter when none is selected; a mystery with a duration starts on a
    // random date; a mystery with duration 0 uses MysteryUntilTodayStart.
    DateValue start = 0;
    if (!random) {
        bool yearRead = false;
        const int year = c.yearList->currentText().toInt(&yearRead);
        const int quarter = c.quarterList->currentIndex();
        start = TickerStartDate(
            yearRead ? year : DefaultStartYear, quarter >= 0 ? std::optional<int>(quarter) : std::nullopt);
    } else if (choice.duration != 0) {
        // The first draw is discarded; the start date is made from the second.
        services.random.Next();
        start = MysteryStartDate(services.random.Next());
    } else {
        start = MysteryUntilTodayStart(now);
    }
    // An import trades the range chosen in its file: the ticker's start is only remembered.
    if (!import) {
        // For an import the start date is not checked against today.
        if (const auto message = CheckStartDate(start, now)) {
            ShowError(*message);
            return false;
        }
    }
    choice.startDate = start;
    SaveChoice(settings, choice);
    // The name and group are completed after saving, so the saved choice holds them only as they
    // stood before these lookups.
    if (!import) {
        if (choice.name.empty())
            choice.name = lists.NameBySymbol(choice.symbol);
        if (choice.sectorLabel.empty())
            choice.sectorLabel
                = choice.sectorId == -1 ? lists.GroupBySymbol(choice.symbol) : c.groupList->currentText().toStdString();
    }
    choice.isFutures = 0;
    choice.isForex = 0;
    return true;
}

// Asks only while shorting is unset (-1); any answer but Yes turns it off, and saving at once
// keeps the question from coming back.
void SessionSetupDialog::AskShortSelling()
{
    SettingsStore& settings = services.settings;
    if (settings.shorting != -1)
        return;
    const UiHost::Answer answer = services.ui.MessageBox(
        setup_messages::ShortSellingCaption, setup_messages::ShortSellingQuestion, UiHost::BoxKind::Question);
    settings.shorting = answer == UiHost::Answer::Yes ? 1 : 0;
    settings.SaveTradeSettings();
}

} // namespace tickvane
