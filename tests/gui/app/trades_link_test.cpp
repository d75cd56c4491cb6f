/*
 * Runs a whole trading session in the main window from an imported daily price file. It then swaps
 * in a results presenter that builds the results dialog, clicks its trades link and catches the
 * trades list dialog that the click opens. The checks after the Return key read the title and
 * first row that the presenter copied out, so they rely on that key having run the presenter.
 */
#include "app_harness.h"
#include "core/trading/account_queries.h"
#include "gui/controls/grid_ctrl.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/trades_list_dialog.h"

#include <QLabel>
#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;
using test::WithNextDialog;

TEST(TradesLink, TheResultsOpenTheListOfTheSessionsTrades)
{
    WindowHarness h;
    QObject context;
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    h.window->RunCommand(40006);
    ASSERT_TRUE(HasOpenPosition(h.Series()));
    // The cap of 40 steps means a session that never ends fails the assertion below instead of
    // hanging.
    for (int i = 0; i < 40 && !h.window->Session().SessionOver(); ++i)
        h.window->RunCommand(40001);
    ASSERT_TRUE(h.window->Session().SessionOver());

    QString title;
    QStringList firstRow;
    h.window->SetResultsPresenter([&](const ResultsFacts& facts, ResultsServices services) {
        ResultsDialog dialog(facts, std::move(services), h.window.get());
        dialog.show();
        EXPECT_TRUE(dialog.TradesLink()->isEnabled());
        // This is registered before the click, because the list dialog opens and is accepted while
        // the click is being handled.
        WithNextDialog<TradesListDialog>(context, [&](TradesListDialog& list) {
            title = list.TitleLabel()->text();
            for (int c = 0; c < list.Grid()->Model().ColumnCount(); ++c)
                firstRow.append(list.Grid()->CellText(0, c));
            list.accept();
        });
        QTest::mouseClick(dialog.TradesLink(), Qt::LeftButton, {}, QPoint(5, 5));
        return static_cast<int>(ResultsDialog::ContinueResult);
    });
    h.Press(Qt::Key_Return);
    h.Release(Qt::Key_Return);
    EXPECT_TRUE(title.contains(" - from ")) << title.toStdString();
    ASSERT_EQ(firstRow.size(), 7);
    EXPECT_EQ(firstRow[0], "Long");
    // A closed trade's last cell ends in a percentage.
    EXPECT_TRUE(firstRow[6].endsWith('%')) << "the trade was closed when the session ended";
}

} // namespace
} // namespace tickvane
