/*
 * Tests the trades list dialog against a fixture series of three trades. They cover its titles,
 * the rows and colour codes it builds, the painted text colours, the futures layout without a gain
 * column, the tab-separated clipboard text, column sorting and the Close button. Each test builds
 * its own DialogFixture, so the Qt application exists before any dialog.
 */
#include "gui/dialogs/trades_list_dialog.h"

#include "core/data/price_series.h"
#include "gui/controls/grid_ctrl.h"
#include "gui/controls/grid_header_window.h"
#include "gui/controls/grid_sub_ctrl.h"
#include "gui/controls/hyper_link.h"
#include "support/qt_test_app.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Builds a trade from two dates parsed by ParseDate and the two prices; a negative quantity is
// what the dialog lists as "Short".
TradeRecord Trade(const char* open, const char* close, float openPrice, float closePrice, int32_t quantity)
{
    TradeRecord trade;
    trade.openTime = ParseDate(open);
    trade.closeTime = ParseDate(close);
    trade.openPrice = openPrice;
    trade.closePrice = closePrice;
    trade.quantity = quantity;
    return trade;
}

// The three trades, in order: a long one rising 20 to 22, a short one falling 50 to 40, and a long
// one falling 9 to 8. The application is made first because the dialog is a widget.
struct DialogFixture {
    PriceSeries series;

    DialogFixture()
    {
        test::TestApplication();
        series.trades = { Trade("2012-03-05", "2012-03-12", 20, 22, 100), Trade("2012-03-13", "2012-03-20", 50, 40, -50),
            Trade("2012-03-21", "2012-03-30", 9, 8, 10) };
    }
};

// Reads one row's texts column by column through CellText, so the texts are the ones the grid
// shows.
QStringList Row(const GridCtrl& grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.Model().ColumnCount(); ++c)
        texts.append(grid.CellText(row, c));
    return texts;
}

TEST(TradesListDialog, ShowsEveryTradeUnderTheTitlesWithItsColour)
{
    DialogFixture f;
    TradesListDialog dialog(f.series, "IBM - from 2012-03-05 to 2012-03-30");
    EXPECT_EQ(dialog.windowTitle(), "View Trades");
    EXPECT_EQ(dialog.TitleLabel()->text(), "IBM - from 2012-03-05 to 2012-03-30");
    EXPECT_EQ(dialog.TitleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.CloseButton()->text(), "&Close");
    const GridCtrl& grid = *dialog.Grid();
    ASSERT_EQ(grid.Model().ColumnCount(), 7);
    EXPECT_EQ(grid.Model().columns[6].title, "Gain/Loss");
    ASSERT_EQ(grid.Model().RowCount(), 3);
    // Row 1 traced: 2012-03-13 to 2012-03-20 is 7 days, and (40 - 50) / 50 gives -20.00%. Its
    // negative quantity shows as "Short".
    EXPECT_EQ(Row(grid, 1), (QStringList { "Short", "2012-03-13", "50.00", "7 days", "2012-03-20", "40.00", "-20.00%" }));
    // Rows 0 and 1 share one code and row 2, the long trade that fell, has another; the next test
    // checks how rows 0 and 2 are painted.
    EXPECT_EQ(grid.Model().rows[0].colourCode, 4);
    EXPECT_EQ(grid.Model().rows[1].colourCode, 4);
    EXPECT_EQ(grid.Model().rows[2].colourCode, 2);

    // Every column is wide enough for its texts in bold.
    const QFontMetrics bold(grid.BoldFont());
    for (int c = 0; c < grid.Model().ColumnCount(); ++c)
        for (int r = 0; r < grid.Model().RowCount(); ++r)
            EXPECT_GT(grid.Model().columns[c].width, bold.horizontalAdvance(grid.CellText(r, c))) << r << "," << c;
}

TEST(TradesListDialog, DrawsGainsGreenAndLossesRed)
{
    DialogFixture f;
    TradesListDialog dialog(f.series, "IBM");
    dialog.show();
    GridSubCtrl* cells = dialog.Grid()->Cells();
    const QImage picture = cells->viewport()->grab().toImage();
    const auto inkColour = [&](int row) {
        // The cell is shrunk a few pixels on each side to keep its borders out. The first pixel
        // darker than grey 150 is taken as the text's ink, and an invalid colour means no ink was
        // found.
        const QRect cell = cells->CellRect(row, 0).adjusted(3, 2, -3, -3);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 150)
                    return picture.pixelColor(x, y);
        return QColor();
    };
    const QColor gain = inkColour(0);
    const QColor loss = inkColour(2);
    ASSERT_TRUE(gain.isValid() && loss.isValid());
    EXPECT_GT(gain.green(), gain.red());
    EXPECT_GT(loss.red(), loss.green());
}

TEST(TradesListDialog, FuturesHaveNoGainColumnAndAnEmptyListSaysSo)
{
    DialogFixture f;
    f.series.isFutures = true;
    TradesListDialog futures(f.series, "@ES");
    // With isFutures set, the last column is the close price and there is no gain/loss column, so
    // six columns remain.
    EXPECT_EQ(futures.Grid()->Model().ColumnCount(), 6);
    EXPECT_EQ(futures.Grid()->Model().columns.back().title, "Close Price");

    f.series.trades.clear();
    TradesListDialog empty(f.series, "@ES");
    EXPECT_TRUE(empty.Grid()->Model().Empty());
    // An empty list still copies its title line. It begins with a tab because the first column's
    // title is empty, and it ends in a newline.
    EXPECT_EQ(empty.ClipboardText(), "\tOpen Date\tOpen Price\tHeld\tClose Date\tClose Price\n");
}

TEST(TradesListDialog, CopiesTheWholeListAsTabSeparatedLines)
{
    DialogFixture f;
    f.series.trades.resize(1);
    TradesListDialog dialog(f.series, "IBM");
    dialog.show();
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog.CopyLink(), Qt::LeftButton, {}, QPoint(5, 5));
    // One trade: (22 - 20) / 20 gives 10.00%, and 5 to 12 March gives 7 days; each line, titles
    // included, ends in a newline.
    const QString expected = "\tOpen Date\tOpen Price\tHeld\tClose Date\tClose Price\tGain/Loss\n"
                             "Long\t2012-03-05\t20.00\t7 days\t2012-03-12\t22.00\t10.00%\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(dialog.ClipboardText(), expected.toStdString());

    QGuiApplication::clipboard()->clear();
    QApplication::setActiveWindow(&dialog); // shortcuts reach the active window only
    // The same text must come from the standard copy keys as from the link.
    QTest::keySequence(&dialog, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << "the copy keys";
}

TEST(TradesListDialog, AClickOnATitleSortsAndASecondPutsTheOrderBack)
{
    DialogFixture f;
    TradesListDialog dialog(f.series, "IBM");
    dialog.show();
    GridCtrl& grid = *dialog.Grid();
    // Clicks the middle of a column's title, 8 pixels down, in the header window.
    const auto clickTitle = [&](int column) {
        const GridModel& model = grid.Model();
        QTest::mouseClick(grid.HeaderWindow(), Qt::LeftButton, {},
            QPoint(model.ColumnLeft(column) + model.columns[column].width / 2, 8));
    };
    clickTitle(2); // open price: 9, 20, 50
    EXPECT_EQ(grid.CellText(0, 2), "9.00");
    EXPECT_EQ(grid.CellText(1, 2), "20.00");
    EXPECT_EQ(grid.CellText(2, 2), "50.00");
    EXPECT_EQ(grid.Model().rows[0].colourCode, 2) << "colours move with their rows";
    // A second click on the same title restores the fixture's order 20, 50, 9, and row 0 again
    // carries its first colour code.
    clickTitle(2);
    EXPECT_EQ(grid.CellText(0, 2), "20.00");
    EXPECT_EQ(grid.Model().rows[0].colourCode, 4);
}

TEST(TradesListDialog, CloseEndsTheDialog)
{
    DialogFixture f;
    TradesListDialog dialog(f.series, "IBM");
    dialog.show();
    // Close ends the dialog as accepted and hides it.
    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace tickvane
