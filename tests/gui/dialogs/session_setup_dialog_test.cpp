/*
 * Tests for the session setup dialog, run through SetupHarness, which opens it over remembered
 * settings, a UI host that records message boxes and gives a scripted answer, a recorded download
 * list, and an adjustable clock. Each test seeds remembered values with Remember, or passes a
 * prepared SessionChoice, then opens the dialog and works its controls. Pressing Trade through the
 * harness yields the SessionChoice, and the test checks it along with the boxes shown, the
 * downloads asked for and the values stored. Tab 0 is the mystery stock, 1 a chosen stock, 2
 * futures and forex, and 3 the file import.
 */
#include "core/trading/setup_rules.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/setup_widgets.h"
#include "setup_harness.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

namespace tickvane {
namespace {

using test::SetupHarness;

// Shorthand for a date value parsed from ISO text.
DateValue Day(const char* text)
{
    return ParseDate(text);
}

TEST(SessionSetup, AFirstStartOpensOnMysteryStockWithItsDefaults)
{
    SetupHarness h;
    SessionSetupDialog& dialog = h.Open();
    const SetupControls& c = h.C();
    EXPECT_EQ(dialog.windowTitle(), "Tickvane - Welcome");
    ASSERT_EQ(c.tabs->count(), 4);
    EXPECT_EQ(c.tabs->tabText(3), "Import File");
    EXPECT_EQ(c.tabs->currentIndex(), 0);
    EXPECT_EQ(c.yearList->currentText(), "2012");
    EXPECT_EQ(c.quarterList->currentText(), "Q1");
    EXPECT_EQ(c.durationList->currentText(), "1 year");
    EXPECT_EQ(c.startTime->currentText(), "9:30am");
    // 9:30am is entry 10 of the time list, the index the futures tests below pass to
    // ChooseIntradayEs.
    EXPECT_EQ(c.startTime->currentIndex(), 10);
    EXPECT_EQ(c.stopTime->currentText(), "4:00pm");
    EXPECT_EQ(c.groupList->currentText(), "* Any sector");
    // One "* Any sector" entry followed by one entry per group name.
    EXPECT_EQ(c.groupList->count(), 1 + static_cast<int>(h.settings->Lists().GroupNames().size()));
    EXPECT_EQ(c.leverageList->currentText(), "1:100");
    EXPECT_EQ(c.tickSize->text(), "0.25");
    EXPECT_EQ(c.tickValue->text(), "12.50");
    // What the mystery tab shows and hides.
    EXPECT_TRUE(h.Shown(c.groupList));
    EXPECT_EQ(c.groupLabel->text(), "Stock Sector:");
    EXPECT_TRUE(h.Shown(c.durationList));
    EXPECT_FALSE(h.Shown(c.symbol));
    EXPECT_FALSE(h.Shown(c.yearList));
    EXPECT_FALSE(h.Shown(c.exchangeList));
    EXPECT_FALSE(h.Shown(c.fileName));
    EXPECT_FALSE(h.Shown(c.startPicker));
    EXPECT_TRUE(h.Shown(c.trade));
    EXPECT_EQ(c.trade->size(), QSize(145, 60));
    EXPECT_EQ(c.trade->text(), "Trade");
}

TEST(SessionSetup, TabsShowTheirOwnControls)
{
    SetupHarness h;
    h.Open();
    const SetupControls& c = h.C();
    c.tabs->setCurrentIndex(1);
    EXPECT_TRUE(h.Shown(c.symbol) && h.Shown(c.yearList) && h.Shown(c.quarterList) && h.Shown(c.durationList));
    EXPECT_FALSE(h.Shown(c.groupList) || h.Shown(c.groupLabel) || h.Shown(c.startPicker));
    c.tabs->setCurrentIndex(2);
    EXPECT_EQ(c.groupLabel->text(), "Exchange:");
    EXPECT_TRUE(h.Shown(c.exchangeList) && h.Shown(c.contractList) && h.Shown(c.startPicker) && h.Shown(c.endPicker));
    EXPECT_TRUE(h.Shown(c.overnightMargin));
    EXPECT_FALSE(h.Shown(c.intradayMargin) || h.Shown(c.startTime) || h.Shown(c.durationList));
    c.intraday->click();
    EXPECT_TRUE(h.Shown(c.intradayMargin) && h.Shown(c.startTime) && h.Shown(c.stopTime));
    c.tabs->setCurrentIndex(3);
    EXPECT_TRUE(h.Shown(c.fileName) && h.Shown(c.browse));
    // Nothing scanned yet: no dates, no data type.
    EXPECT_FALSE(h.Shown(c.startPicker) || h.Shown(c.dataTypeLabel) || h.Shown(c.startLabel));
}

TEST(SessionSetup, ARememberedJuneStartSelectsItsYearAndNoQuarterWhichStartsInJanuary)
{
    SetupHarness h;
    // Random and FileImport both 0 put the dialog on the chosen-stock tab.
    h.Remember("Random", 0);
    h.Remember("FileImport", 0);
    h.Remember("StartDate", Day("2009-06-01"));
    h.Remember("Symbol", std::string("ibm"));
    h.Remember("Duration", 24);
    h.Open();
    const SetupControls& c = h.C();
    EXPECT_EQ(c.tabs->currentIndex(), 1);
    EXPECT_EQ(c.yearList->currentText(), "2009");
    // June is no quarter's first month, so no quarter is selected (index -1).
    EXPECT_EQ(c.quarterList->currentIndex(), -1);
    EXPECT_EQ(c.durationList->currentText(), "2 years");
    EXPECT_EQ(c.symbol->text(), "ibm");
    // The scripted answer to the short-selling question that the first Trade asks.
    h.ui.nextAnswer = UiHost::Answer::Yes;
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    // The typed "ibm" comes back upper-case, and the start falls back to the first day of the
    // year: 2009-06-01 becomes 2009-01-01.
    EXPECT_EQ(choice.symbol, "IBM");
    EXPECT_EQ(choice.name, h.settings->Lists().NameBySymbol("IBM"));
    EXPECT_EQ(choice.startDate, Day("2009-01-01"));
    EXPECT_EQ(choice.duration, 24);
    EXPECT_EQ(choice.random, 0);
    EXPECT_EQ(choice.isFutures + choice.isForex, 0);
    // The short-selling question of a first session, answered "Yes".
    ASSERT_EQ(h.ui.Boxes().size(), 1u);
    EXPECT_EQ(h.ui.Boxes()[0].caption, setup_messages::ShortSellingCaption);
    EXPECT_EQ(h.ui.Boxes()[0].text, setup_messages::ShortSellingQuestion);
    EXPECT_EQ(h.settings->shorting, 1);
    EXPECT_EQ(h.StoredDword("Shorting"), 1);
    // Only a successful Trade rewrites the remembered start date.
    EXPECT_EQ(h.StoredDword("StartDate"), Day("2009-01-01"));
    EXPECT_EQ(h.StoredText("Symbol"), "IBM");
}

TEST(SessionSetup, AStartLessThanNinetyDaysAgoIsRefusedAndTheDialogStays)
{
    SetupHarness h;
    h.Remember("Random", 0);
    h.Remember("FileImport", 0);
    h.Remember("StartDate", Day("2026-10-01"));
    h.Remember("Symbol", std::string("IBM"));
    h.Open();
    // A remembered October start selects Q4.
    EXPECT_EQ(h.C().quarterList->currentText(), "Q4");
    EXPECT_FALSE(h.Trade());
    // A refused Trade leaves the dialog open with one "Error" box.
    EXPECT_TRUE(h.dialog->isVisible());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string> { setup_messages::StartTooRecent });
    EXPECT_EQ(h.ui.Boxes()[0].caption, "Error");
    // Nothing was remembered.
    EXPECT_EQ(h.StoredDword("StartDate"), Day("2026-10-01"));
}

TEST(SessionSetup, MysteryStocksStartOnJanuaryFirstOf2001To2004OrAYearBackUntilToday)
{
    for (uint32_t seed : { 1u, 2u, 3u, 99u }) {
        SetupHarness h;
        // Each pass moves the harness clock by a different amount, so the checks must hold for
        // several clocks, not just one.
        h.now = ParseDateTime("2026-12-13 12:00") + static_cast<int>(seed) * 7919;
        h.Open();
        h.C().durationList->setCurrentText("5 years");
        ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
        const SessionChoice& choice = h.dialog->Choice();
        const CalendarRecord start = ToCalendar(choice.startDate);
        EXPECT_GE(start.year, 2001);
        EXPECT_LE(start.year, 2004);
        EXPECT_EQ(start.month, 1);
        EXPECT_EQ(start.day, 1);
        // "5 years" is stored as 60 months.
        EXPECT_EQ(choice.duration, 60);
        EXPECT_EQ(choice.random, 1);
        EXPECT_EQ(choice.sectorId, -1);
        EXPECT_FALSE(choice.symbol.empty());
        EXPECT_FALSE(choice.name.empty());
        EXPECT_EQ(h.StoredDword("Random"), 1);
        EXPECT_EQ(h.StoredDword("Duration"), 60);
        // A mystery session leaves no start date behind.
        EXPECT_FALSE(h.StoredDword("StartDate"));
    }
    SetupHarness h;
    h.Open();
    h.C().durationList->setCurrentText("Until today");
    ASSERT_TRUE(h.Trade());
    // With the harness's default clock, "Until today" starts on 2025-10-01 and is stored with a
    // duration of 0.
    EXPECT_EQ(h.dialog->Choice().startDate, Day("2025-10-01"));
    EXPECT_EQ(h.dialog->Choice().duration, 0);
}

TEST(SessionSetup, AMysteryStockFromOneGroupCarriesThatGroup)
{
    SetupHarness h;
    h.Open();
    const SetupControls& c = h.C();
    // The first group in the whole market, used as a real group name from the lists.
    const std::string group = h.settings->Lists().WholeMarket().front().group;
    ASSERT_FALSE(group.empty());
    c.groupList->setCurrentText(QString::fromStdString(group));
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    EXPECT_EQ(choice.sectorLabel, group);
    EXPECT_EQ(h.settings->Lists().GroupBySymbol(choice.symbol), group);
    EXPECT_EQ(h.StoredDword("SectorId"), choice.sectorId);
    // sectorId counts groups after the "* Any sector" entry, so the list item for it sits at
    // sectorId + 1.
    EXPECT_EQ(c.groupList->itemText(choice.sectorId + 1).toStdString(), group);
}

// Puts the futures tab on @ES intraday from `start` to `end` at the given list entries.
void ChooseIntradayEs(SetupHarness& h, const char* start, int startIndex, const char* end, int stopIndex)
{
    const SetupControls& c = h.C();
    c.tabs->setCurrentIndex(2);
    c.intraday->click();
    c.exchangeList->setCurrentText("CME");
    c.contractList->setCurrentText("E-mini S&P 500");
    c.startPicker->setDate(QDate::fromString(start, Qt::ISODate));
    c.endPicker->setDate(QDate::fromString(end, Qt::ISODate));
    // Indices into the time lists; 10 is 9:30am.
    c.startTime->setCurrentIndex(startIndex);
    c.stopTime->setCurrentIndex(stopIndex);
}

TEST(SessionSetup, AnIntradayFuturesRangeOfThirtyDaysIsTakenAndAnythingLongerRefused)
{
    SetupHarness h;
    h.Open();
    // From 2026-07-01 9:30 to 2026-07-31 at entry 11 runs past thirty days, so the range is
    // refused before anything is downloaded.
    ChooseIntradayEs(h, "2026-07-01", 10, "2026-07-31", 11);
    EXPECT_FALSE(h.Trade());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string> { setup_messages::IntradayTooLong });
    EXPECT_TRUE(h.downloads.empty());

    // Ending at entry 10, the same 9:30, makes the range exactly thirty days, which is accepted.
    h.C().stopTime->setCurrentIndex(10);
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    EXPECT_EQ(choice.futStart, ParseDateTime("2026-07-01 09:30"));
    EXPECT_EQ(choice.futEnd, ParseDateTime("2026-07-31 09:30"));
    EXPECT_EQ(choice.symbol, "@ES");
    EXPECT_EQ(choice.name, "E-mini S&P 500");
    EXPECT_EQ(choice.isFutures, 1);
    EXPECT_EQ(choice.isForex, 0);
    EXPECT_EQ(choice.daySessionEnd, 975);
    ASSERT_EQ(h.downloads.size(), 1u);
    EXPECT_NE(h.downloads[0].url.find("tc?action=GlintGetIntraday&name=@ES&startDate=2026-06-06&endDate=2026-07-31"),
        std::string::npos)
        << h.downloads[0].url;
    // The cache file name is built from the start and end values of the choice.
    EXPECT_EQ(h.downloads[0].path,
        "cache/data/futures/@ES-" + std::to_string(choice.futStart) + "-" + std::to_string(choice.futEnd) + ".raw");
    EXPECT_EQ(choice.fileName, h.downloads[0].path);
    // Futures sessions turn short selling on without asking.
    EXPECT_EQ(h.settings->shorting, 1);
    EXPECT_EQ(h.StoredText("FtIntraStartDate"), "2026-07-01");
    EXPECT_EQ(h.StoredText("FtIntraStopDate"), "2026-07-31");
    // 570 is what the list stores for the 9:30am entry; the next test shows 570 and 960 bringing
    // back 9:30am and 4:00pm.
    EXPECT_EQ(h.StoredDword("FtStartTime"), 570);
    EXPECT_EQ(h.StoredDword("FtStopTime"), 570);
}

TEST(SessionSetup, TheRememberedTimesOfDayComeBackOnTheirEntries)
{
    SetupHarness h;
    h.Remember("Random", 0);
    h.Remember("FileImport", 0);
    // These remembered values reopen the futures tab in intraday mode with both dates and times
    // restored.
    h.Remember("FutureTab", 1);
    h.Remember("FtIntraday", 1);
    h.Remember("FtStartTime", 570);
    h.Remember("FtStopTime", 960);
    h.Remember("FtIntraStartDate", std::string("2026-08-03"));
    h.Remember("FtIntraStopDate", std::string("2026-08-07"));
    h.Open();
    const SetupControls& c = h.C();
    EXPECT_EQ(c.tabs->currentIndex(), 2);
    EXPECT_TRUE(c.intraday->isChecked());
    EXPECT_EQ(c.startTime->currentIndex(), 10);
    EXPECT_EQ(c.stopTime->currentText(), "4:00pm");
    EXPECT_EQ(c.startPicker->date(), QDate(2026, 8, 3));
    EXPECT_EQ(c.endPicker->date(), QDate(2026, 8, 7));
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    EXPECT_EQ(h.StoredDword("FtStartTime"), 570);
    EXPECT_EQ(h.StoredDword("FtStopTime"), 960);
    // The remembered stop time of 960 puts the end at 16:00 on the last day.
    EXPECT_EQ(h.dialog->Choice().futEnd, ParseDateTime("2026-08-07 16:00"));
}

TEST(SessionSetup, AStoredMarginOfNoughtAndTwoHundredFiftyKeepsTheOvernightMarginOnly)
{
    SetupHarness h;
    // A stored overnight margin of 0 is replaced by the contract's own 22500.00, while the
    // intraday 250 is kept.
    h.Remember("Margin-@ES", std::string("0|250"));
    h.Open();
    ChooseIntradayEs(h, "2026-07-01", 10, "2026-07-02", 17);
    const SetupControls& c = h.C();
    EXPECT_EQ(c.overnightMargin->text(), "22500.00");
    EXPECT_EQ(c.intradayMargin->text(), "250.00");
    // The data range of @ES also bounds both date pickers.
    EXPECT_EQ(c.dataLine->text(), "Data available 2026-06-01 to 2026-11-27");
    EXPECT_EQ(c.startPicker->minimumDate(), QDate(2026, 6, 1));
    EXPECT_EQ(c.endPicker->maximumDate(), QDate(2026, 11, 27));
    ASSERT_TRUE(h.Trade());
    EXPECT_EQ(h.dialog->Choice().dayMargin, 250);
    EXPECT_EQ(h.dialog->Choice().nightMargin, 22500);
    // Trade stores the overnight margin that replaced the 0, next to the unchanged intraday one.
    EXPECT_EQ(h.StoredText("Margin-@ES"), "22500.00|250");
}

TEST(SessionSetup, ACurrencyPairTakesALeverageInsteadOfMargins)
{
    SetupHarness h;
    h.Open();
    const SetupControls& c = h.C();
    c.tabs->setCurrentIndex(2);
    c.exchangeList->setCurrentText("Forex");
    // Forex swaps the two margin fields for a leverage list under the same label.
    EXPECT_EQ(c.marginLabel->text(), "Leverage:");
    EXPECT_TRUE(h.Shown(c.leverageList));
    EXPECT_FALSE(h.Shown(c.overnightMargin) || h.Shown(c.intradayMargin));
    EXPECT_EQ(c.contractList->itemText(0), "Euro / US Dollar");
    c.leverageList->setCurrentText("1:50");
    c.startPicker->setDate(QDate(2010, 1, 4));
    c.endPicker->setDate(QDate(2010, 6, 30));
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    EXPECT_EQ(choice.isForex, 1);
    EXPECT_EQ(choice.isFutures, 0);
    EXPECT_EQ(choice.symbol, "@EURUSD");
    EXPECT_EQ(h.settings->forexLeverage, 50);
    // The leverage is stored as text with six decimals.
    EXPECT_EQ(h.StoredText("ForexLeverage"), "50.000000");
    ASSERT_EQ(h.downloads.size(), 1u);
    EXPECT_NE(h.downloads[0].url.find("/data/futures/@EURUSD-daily.txt"), std::string::npos);
    EXPECT_EQ(h.downloads[0].path, "data/futures/@EURUSD-daily.txt");
}

TEST(SessionSetup, AFailedDownloadKeepsTheDialogOpen)
{
    SetupHarness h;
    // Every download now fails, so Trade on the futures tab cannot finish.
    h.downloadSucceeds = false;
    h.Open();
    h.C().tabs->setCurrentIndex(2);
    EXPECT_FALSE(h.Trade());
    EXPECT_TRUE(h.dialog->isVisible());
    EXPECT_EQ(h.downloads.size(), 1u);
}

TEST(SessionSetup, AnImportClampsTheRememberedRangeToTheFile)
{
    SetupHarness h;
    h.Remember("Random", 0);
    // With no FileImport flag remembered, a remembered file name alone opens the import tab.
    h.Remember("FileName", test::Fixture("main_window/daily.csv"));
    h.Remember("FileStartDate", Day("2012-05-01"));
    h.Remember("FileEndDate", Day("2014-01-01"));
    h.Open();
    const SetupControls& c = h.C();
    EXPECT_EQ(c.tabs->currentIndex(), 3);
    EXPECT_TRUE(h.Shown(c.startPicker) && h.Shown(c.endPicker) && h.Shown(c.dataTypeLabel));
    EXPECT_FALSE(h.Shown(c.startTime)); // a daily file has no time column
    // The remembered 2012-05-01 to 2014-01-01 is clamped to the file's own range, 2013-01-02 to
    // 2013-02-12.
    EXPECT_EQ(c.startPicker->date(), QDate(2013, 1, 2));
    EXPECT_EQ(c.endPicker->date(), QDate(2013, 2, 12));
    EXPECT_FALSE(h.Shown(c.tickSize));
    // Marking the data as futures shows the tick and margin fields with their defaults, 400.00
    // intraday and 5000.00 overnight.
    c.futureData->click();
    EXPECT_TRUE(h.Shown(c.tickSize) && h.Shown(c.overnightMargin) && h.Shown(c.intradayMargin));
    EXPECT_EQ(c.intradayMargin->text(), "400.00");
    EXPECT_EQ(c.overnightMargin->text(), "5000.00");
    c.startPicker->setDate(QDate(2013, 1, 10));
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    EXPECT_EQ(choice.fileImport, 1);
    EXPECT_EQ(choice.fileStartDate, Day("2013-01-10"));
    EXPECT_EQ(choice.fileEndDate, Day("2013-02-12"));
    EXPECT_TRUE(choice.importFutures);
    EXPECT_EQ(choice.dayMargin, 400);
    EXPECT_EQ(h.StoredDword("FileImportFutures"), 1);
    EXPECT_EQ(h.StoredDword("FileStartDate"), Day("2013-01-10"));
    // The day margin is stored as text with six decimals.
    EXPECT_EQ(h.StoredText("FileDayMargin"), "400.000000");
    // Imports turn short selling on without asking.
    EXPECT_TRUE(h.ui.Boxes().empty());
}

TEST(SessionSetup, BrowseScansTheChosenFileAndForgetsTheOldRange)
{
    SetupHarness h;
    h.Remember("Random", 0);
    h.Remember("FileStartDate", Day("2013-01-20"));
    h.Open();
    const SetupControls& c = h.C();
    EXPECT_FALSE(h.Shown(c.startPicker));
    // The chooser is replaced, so Browse picks the fixture without opening a real file dialog.
    h.dialog->SetOpenFileChooser([] { return std::optional<std::string>(test::Fixture("main_window/intraday_two_weeks.csv")); });
    c.browse->click();
    EXPECT_EQ(c.fileName->text().toStdString(), test::Fixture("main_window/intraday_two_weeks.csv"));
    // An intraday file shows the time lists as well as the dates, and the old remembered start is
    // ignored.
    EXPECT_TRUE(h.Shown(c.startPicker) && h.Shown(c.startTime) && h.Shown(c.stopTime));
    ASSERT_TRUE(h.Trade()) << ::testing::PrintToString(h.BoxTexts());
    const SessionChoice& choice = h.dialog->Choice();
    // The whole file, its last bar's time rounded up to the next entry of the time list.
    EXPECT_EQ(choice.fileStartDate, ParseDateTime("2013-03-04 09:30"));
    EXPECT_EQ(choice.fileEndDate, ParseDateTime("2013-03-15 16:00"));
    EXPECT_EQ(c.stopTime->currentText(), "4:00pm");
}

TEST(SessionSetup, AnUnreadableImportFileShowsTheReadersMessageAndStays)
{
    SetupHarness h;
    h.Remember("Random", 0);
    // A name in the temporary folder that was never created.
    h.Remember("FileName", (h.dir / "missing.txt").string());
    h.Open();
    // An unreadable file gives no range, so no date pickers are shown.
    EXPECT_FALSE(h.Shown(h.C().startPicker));
    EXPECT_FALSE(h.Trade());
    EXPECT_FALSE(h.ui.Boxes().empty());
    EXPECT_EQ(h.ui.Boxes()[0].caption, "Error");
}

TEST(SessionSetup, TheIntroLinkClosesWithItsOwnResultAndCancelSavesNothing)
{
    SetupHarness h;
    h.Open();
    HyperLink* link = h.C().backLink;
    EXPECT_EQ(link->Text(), "Go back to the Intro Page");
    // Clicks near the link's top-left corner, inside its text.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(h.dialog->isVisible());
    EXPECT_EQ(h.dialog->result(), SessionSetupDialog::BackToIntroResult);
    // Leaving through the link stores nothing.
    EXPECT_FALSE(h.StoredDword("Random"));

    SetupHarness closed;
    closed.Open();
    QTest::keyClick(closed.dialog.get(), Qt::Key_Escape);
    // Escape closes with the plain rejected result rather than the link's result, and stores
    // nothing.
    EXPECT_EQ(closed.dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(closed.StoredDword("Random"));
}

TEST(SessionSetup, APreparedChoiceOpensInsteadOfTheRememberedOne)
{
    SetupHarness h;
    SessionChoice prepared;
    // The prepared choice overrides what is remembered: a chosen stock, KO, from 2005-04-01.
    prepared.random = 0;
    prepared.fileImport = 0;
    prepared.futureTab = 0;
    prepared.symbol = "KO";
    prepared.startDate = Day("2005-04-01");
    prepared.duration = 12;
    h.Open(prepared);
    const SetupControls& c = h.C();
    EXPECT_EQ(c.tabs->currentIndex(), 1);
    EXPECT_EQ(c.symbol->text(), "KO");
    EXPECT_EQ(c.yearList->currentText(), "2005");
    // An April start selects Q2.
    EXPECT_EQ(c.quarterList->currentText(), "Q2");
}

} // namespace
} // namespace tickvane
