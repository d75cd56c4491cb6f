/*
 * Tests for the grid control, its cell area, its column header and the model behind them.
 * GridFixture builds a grid with an optional title row and a given number of data rows, sizes it
 * and shows it. Its helpers click and press keys on the cell area at cell centres. The tests cover
 * the empty grid, cursor keys and scrolling into view, row selection with Ctrl and Shift around an
 * anchor, the marker column, and bold drawing of selected rows. They also cover header sorting and
 * column resizing, editing in place, wheel and touchpad scrolling, AutoSize and a last column that
 * stretches. The last ones check a grid with no title row and the size of the paint buffer.
 */
#include "gui/controls/grid_ctrl.h"
#include "gui/controls/grid_header_window.h"
#include "gui/controls/grid_sub_ctrl.h"
#include "support/qt_test_app.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// A grid with titles and four rows of three cells, shown at a size that holds all of it.
struct GridFixture {
    // Declared first, so the application object exists before the window is built.
    QApplication& app = test::TestApplication();
    QWidget window;
    GridCtrl* grid;

    // By default the first text row holds the titles, so four data rows follow it.
    explicit GridFixture(int rows = 4, GridCtrl::Header header = GridCtrl::Header::FirstRow)
    {
        grid = new GridCtrl(7, header, &window);
        std::vector<QStringList> texts;
        if (header == GridCtrl::Header::FirstRow)
            texts.push_back({ "Name", "Price", "Change" });
        for (int r = 0; r < rows; ++r)
            texts.push_back({ QString("Row %1").arg(r), QString::number(10 + r), QString("%1%").arg(r) });
        grid->SetRows(texts);
        // Columns and row height are fitted to the text before the grid gets its final geometry.
        grid->AutoSize();
        window.resize(420, 300);
        grid->setGeometry(0, 0, 420, 300);
        window.show();
    }

    GridSubCtrl* Cells() const { return grid->Cells(); }
    // The middle of a cell in the cell area's viewport.
    QPoint CellPoint(int row, int column) const { return Cells()->CellRect(row, column).center(); }
    void Click(int row, int column = 0, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Cells()->viewport(), Qt::LeftButton, modifiers, CellPoint(row, column));
    }
    // Keys go to the cell area widget, the one that handles navigation.
    void Key(int key) { QTest::keyClick(Cells(), static_cast<Qt::Key>(key)); }
};

// Returns at the first pixel darker than gray 160. Both bounds are inclusive, matching QRect's
// bottom() and right().
bool HasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

TEST(Grid, AnEmptyGridSaysSoKeepsARowHeightAndReportsNothing)
{
    GridFixture f(0);
    EXPECT_TRUE(f.grid->Model().Empty());
    EXPECT_GT(f.grid->Model().rowHeight, 0);
    QSignalSpy moved(f.grid, &GridCtrl::CurrentCellMoved);
    QSignalSpy selected(f.grid, &GridCtrl::SelectionChanged);
    // With no rows, none of these keys may move the current cell or change the selection.
    for (int key : { Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return })
        f.Key(key);
    // Clicks where the first row would be.
    QTest::mouseClick(f.Cells()->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(f.grid->Model().currentRow, -1);

    const QImage picture = f.Cells()->viewport()->grab().toImage();
    // The message is expected inside a band two row heights tall at the top.
    const QRect message(0, 0, picture.width(), 2 * f.grid->Model().rowHeight);
    EXPECT_TRUE(HasInk(picture, message)) << "\"No items to display\" at the top";
    // The band below, starting two pixels under the message area and 40 pixels tall, has to stay
    // blank.
    EXPECT_FALSE(HasInk(picture, QRect(0, message.bottom() + 2, picture.width(), 40)));

    // Emptied after having rows: the same.
    GridFixture full;
    // Clear has to drop the selection and the anchor as well as the rows.
    full.grid->Clear();
    EXPECT_TRUE(full.grid->Model().Empty());
    EXPECT_TRUE(full.grid->SelectedRows().empty());
    EXPECT_EQ(full.grid->Model().anchor, -1);
}

TEST(Grid, CursorKeysMoveTheCurrentCellAndStopAtTheEdges)
{
    GridFixture f;
    QSignalSpy moved(f.grid, &GridCtrl::CurrentCellMoved);
    struct Step {
        int key;
        int row;
        int column;
    };
    // Each step gives a key and the current cell expected after it.
    const Step steps[] = {
        { Qt::Key_Up, 0, 0 }, // no current cell yet: the first cell
        { Qt::Key_Up, 0, 0 }, // up on the first row stays there
        { Qt::Key_Left, 0, 0 },
        { Qt::Key_Right, 0, 1 },
        { Qt::Key_Right, 0, 2 },
        { Qt::Key_Right, 0, 2 }, // right on the last column stays there
        { Qt::Key_Down, 1, 2 },
        { Qt::Key_Down, 2, 2 },
        { Qt::Key_Down, 3, 2 },
        { Qt::Key_Down, 3, 2 }, // the last row
        { Qt::Key_Left, 3, 1 },
    };
    for (const Step& step : steps) {
        f.Key(step.key);
        EXPECT_EQ(f.grid->Model().currentRow, step.row) << QTest::toString(QKeySequence(step.key));
        EXPECT_EQ(f.grid->Model().currentColumn, step.column);
        // Every key press sends CurrentCellMoved, even one that stays on the same cell at an edge.
        ASSERT_FALSE(moved.isEmpty());
        const QList<QVariant> last = moved.takeLast();
        EXPECT_EQ(last.at(0).toInt(), step.row);
        EXPECT_EQ(last.at(1).toInt(), step.column);
    }
}

TEST(Grid, KeysScrollTheCurrentCellIntoView)
{
    // Forty rows are taller than the 300-pixel grid, so there is something to scroll.
    GridFixture f(40);
    QScrollBar* vertical = f.Cells()->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    // The first Down goes to row 0, and the other 39 reach row 39.
    for (int i = 0; i < 40; ++i) // the first press goes to the first cell
        f.Key(Qt::Key_Down);
    EXPECT_EQ(f.grid->Model().currentRow, 39);
    const QRect cell = f.Cells()->CellRect(39, 0);
    EXPECT_GE(cell.top(), 0);
    EXPECT_LE(cell.bottom(), f.Cells()->viewport()->height() - 1);
    for (int i = 0; i < 39; ++i)
        f.Key(Qt::Key_Up);
    // Going back to row 0 has to scroll all the way up.
    EXPECT_EQ(vertical->value(), 0);
}

TEST(Grid, ClicksSelectRowsWithCtrlAndShift)
{
    GridFixture f;
    QSignalSpy selected(f.grid, &GridCtrl::SelectionChanged);
    struct Step {
        const char* name;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selection;
        int anchor;
    };
    // A plain click and a Ctrl click move the anchor to the clicked row. Shift and Ctrl+Shift keep
    // it. Shift replaces the selection with the span from the anchor, while Ctrl+Shift adds that
    // span: anchor 2 to row 0 added to {2, 3} gives {0, 1, 2, 3}.
    const Step steps[] = {
        { "plain click", 3, {}, { 3 }, 3 },
        { "Shift-click above the anchor selects upwards", 1, Qt::ShiftModifier, { 1, 2, 3 }, 3 },
        { "Ctrl adds a row", 0, Qt::ControlModifier, { 0, 1, 2, 3 }, 0 },
        { "Ctrl on a selected row takes it out", 2, Qt::ControlModifier, { 0, 1, 3 }, 2 },
        { "plain click clears the rest", 2, {}, { 2 }, 2 },
        { "plain click on the selected row keeps it alone", 2, {}, { 2 }, 2 },
        { "Shift-click below the anchor", 3, Qt::ShiftModifier, { 2, 3 }, 2 },
        { "Ctrl+Shift adds the range", 0, Qt::ControlModifier | Qt::ShiftModifier, { 0, 1, 2, 3 }, 2 },
    };
    for (const Step& step : steps) {
        f.Click(step.row, 0, step.modifiers);
        EXPECT_EQ(f.grid->SelectedRows(), step.selection) << step.name;
        EXPECT_EQ(f.grid->Model().anchor, step.anchor) << step.name;
        ASSERT_FALSE(selected.isEmpty()) << step.name;
        // The signal carries the row that was clicked.
        EXPECT_EQ(selected.takeLast().at(0).toInt(), step.row) << step.name;
    }
}

TEST(Grid, ShiftClickWithoutAnAnchorSelectsTheRowAlone)
{
    GridFixture f;
    ASSERT_EQ(f.grid->Model().anchor, -1);
    // With no anchor, a Shift click acts as a plain click and makes the row the anchor.
    f.Click(2, 1, Qt::ShiftModifier);
    EXPECT_EQ(f.grid->SelectedRows(), (std::vector<int> { 2 }));
    EXPECT_EQ(f.grid->Model().anchor, 2);

    // New rows take away an anchor that would point past them.
    f.Click(3);
    // Only one data row is left, so the old anchor of 3 would point past it and is cleared.
    f.grid->SetRows({ { "Name", "Price", "Change" }, { "Only", "1", "0%" } });
    EXPECT_EQ(f.grid->Model().anchor, -1);
    f.Click(0, 0, Qt::ShiftModifier);
    EXPECT_EQ(f.grid->SelectedRows(), (std::vector<int> { 0 }));
}

TEST(Grid, AClickBelowTheLastRowChangesNothing)
{
    GridFixture f;
    f.Click(1);
    QSignalSpy selected(f.grid, &GridCtrl::SelectionChanged);
    QSignalSpy marks(f.grid, &GridCtrl::MarkToggled);
    const QRect last = f.Cells()->CellRect(3, 0);
    // Five pixels below the last row: empty space that belongs to no row.
    QTest::mouseClick(f.Cells()->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 5));
    f.grid->SetMarkerColumn(true);
    // Also inside the marker column, but still below the rows.
    QTest::mouseClick(f.Cells()->viewport(), Qt::LeftButton, {}, QPoint(5, last.bottom() + 5));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(marks.count(), 0);
    EXPECT_EQ(f.grid->SelectedRows(), (std::vector<int> { 1 }));
}

TEST(Grid, TheMarkerColumnFlipsMarksAndDrawsDots)
{
    GridFixture f;
    f.grid->SetMarkerColumn(true);
    // The marker column pushes the cells right by its width.
    EXPECT_EQ(f.Cells()->CellRect(0, 0).left(), GridModel::MarkerWidth);
    QSignalSpy marks(f.grid, &GridCtrl::MarkToggled);
    QSignalSpy selected(f.grid, &GridCtrl::SelectionChanged);
    const int y = f.CellPoint(2, 0).y();
    // x = 10 falls inside the marker column, left of the first cell.
    QTest::mouseClick(f.Cells()->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selected.count(), 0) << "a mark is not a selection";
    EXPECT_TRUE(f.grid->Model().rows[2].mark);
    EXPECT_FALSE(f.grid->Model().rows[1].mark);

    const QImage picture = f.Cells()->viewport()->grab().toImage();
    const int rowTop = f.Cells()->CellRect(2, 0).top();
    // x = 9 hits the marker dot: green for a marked row, red for an unmarked one.
    const QColor marked = picture.pixelColor(9, rowTop + 10);
    const QColor unmarked = picture.pixelColor(9, f.Cells()->CellRect(1, 0).top() + 10);
    EXPECT_GT(marked.green(), marked.red()) << "green dot";
    EXPECT_GT(unmarked.red(), unmarked.green()) << "red dot";

    QTest::mouseClick(f.Cells()->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    EXPECT_FALSE(f.grid->Model().rows[2].mark);
}

TEST(Grid, SelectedRowsAreDrawnBold)
{
    GridFixture f;
    const auto ink = [&](int row) {
        const QImage picture = f.Cells()->viewport()->grab().toImage();
        // Inside the cell, clear of the lines and the current cell's frame.
        const QRect cell = f.Cells()->CellRect(row, 0).adjusted(3, 2, -3, -3);
        int dark = 0;
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        return dark;
    };
    // Counts row 1 before the click; once selected, its bold text should darken more pixels.
    const int plain = ink(1);
    f.Click(1);
    EXPECT_GT(ink(1), plain);
}

TEST(Grid, HeaderClicksSortOrBeep)
{
    GridFixture f;
    // Column 1 becomes sortable; HeaderClicked is expected to carry 55 first and the column
    // second.
    f.grid->SetSortable(1, 55);
    int beeps = 0;
    f.grid->SetBeep([&] { ++beeps; });
    QSignalSpy clicked(f.grid, &GridCtrl::HeaderClicked);
    ColumnHeaderWindow* header = f.grid->HeaderWindow();
    const auto titleCentre = [&](int column) {
        const GridModel& model = f.grid->Model();
        return QPoint(model.ColumnLeft(column) + model.columns[column].width / 2, 10);
    };
    QTest::mouseClick(header, Qt::LeftButton, {}, titleCentre(1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 55);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    // The first click sets the sort state to 1 and the second one sets it back to 0.
    EXPECT_EQ(f.grid->Model().columns[1].sortState, 1);
    QTest::mouseClick(header, Qt::LeftButton, {}, titleCentre(1));
    EXPECT_EQ(f.grid->Model().columns[1].sortState, 0) << "a second click flips it back";

    // Column 0 is not sortable, so it beeps, yet HeaderClicked is still sent, which makes two
    // signals in all.
    QTest::mouseClick(header, Qt::LeftButton, {}, titleCentre(0));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(Grid, DraggingATitlesRightEdgeResizesItsColumn)
{
    GridFixture f;
    ColumnHeaderWindow* header = f.grid->HeaderWindow();
    const int before = f.grid->Model().columns[0].width;
    // The last pixel of column 0, where a resize drag can start.
    const int edge = f.grid->Model().ColumnLeft(1) - 1;
    EXPECT_EQ(header->ResizeColumnAt(edge), 0);
    // Twenty pixels left of the edge is an ordinary title click, so there is no column to resize.
    EXPECT_EQ(header->ResizeColumnAt(edge - 20), -1);
    QSignalSpy clicked(f.grid, &GridCtrl::HeaderClicked);
    int beeps = 0;
    f.grid->SetBeep([&] { ++beeps; });
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, 10));
    // The move event lists the left button as held, so the header treats it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, 10), header->mapToGlobal(QPointF(edge + 30, 10)),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(header, &move);
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(edge + 30, 10));
    // The column grows by exactly the 30 pixels dragged.
    EXPECT_EQ(f.grid->Model().columns[0].width, before + 30);
    // The cell area follows the new column width as well as the header.
    EXPECT_EQ(f.Cells()->CellRect(0, 1).left(), f.grid->Model().ColumnLeft(1));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(beeps, 0) << "a resize is not a click";
}

TEST(Grid, EditsACellInPlace)
{
    GridFixture f;
    f.grid->SetEditable(true);
    QSignalSpy committed(f.grid, &GridCtrl::CellCommitted);
    // The first Down lands on (0, 0), the second moves to (1, 0), and Right to (1, 1).
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Right); // row 1, column 1
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.Cells()->Editing());
    QLineEdit* editor = f.Cells()->Editor();
    const QRect cell = f.Cells()->CellRect(1, 1);
    // The editor covers the cell, one pixel lower than the cell's top.
    EXPECT_EQ(editor->geometry(), QRect(cell.left(), cell.top() + 1, cell.width(), cell.height()));
    EXPECT_EQ(editor->text(), "11");
    QTest::keyClicks(editor, "42");
    // The typed text replaces the "11" the editor opened with.
    EXPECT_EQ(editor->text(), "42");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(f.Cells()->Editing());
    EXPECT_EQ(f.grid->CellText(1, 1), "42");
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(committed.at(0).at(1).toInt(), 1);

    // Escape leaves the cell as it was.
    f.Key(Qt::Key_F2);
    QTest::keyClicks(editor, "99");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(f.Cells()->Editing());
    EXPECT_EQ(f.grid->CellText(1, 1), "42");
    EXPECT_EQ(committed.count(), 1);

    // A grid that is not editable never opens the editor.
    f.grid->SetEditable(false);
    f.Key(Qt::Key_F2);
    EXPECT_FALSE(f.Cells()->Editing());
}

TEST(Grid, WheelAndTouchpadScroll)
{
    GridFixture f(60);
    QScrollBar* vertical = f.Cells()->verticalScrollBar();
    const int rowHeight = f.grid->Model().rowHeight;
    // Sends a wheel event with both pixel and angle deltas straight to the viewport, at (50, 50).
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(50, 50);
        QWheelEvent event(at, f.Cells()->viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Cells()->viewport(), &event);
    };
    wheel({}, QPoint(0, -120)); // one notch down
    // One notch of 120 scrolls three rows; a negative angle scrolls down.
    EXPECT_EQ(vertical->value(), 3 * rowHeight);
    wheel({}, QPoint(0, -40)); // a fine wheel's third of a notch: one row
    // A third of a notch, 40, scrolls one row.
    EXPECT_EQ(vertical->value(), 4 * rowHeight);
    wheel(QPoint(0, 17), QPoint(0, 20)); // a touchpad's pixels win over its angle
    // The 17-pixel delta is used as it stands and the angle is ignored, so the view moves up by 17
    // pixels.
    EXPECT_EQ(vertical->value(), 4 * rowHeight - 17);
    wheel({}, QPoint(0, 120 * 1000));
    // A very large delta stops at the top rather than going below 0.
    EXPECT_EQ(vertical->value(), 0) << "stops at the top";

    // Sideways: a horizontal swipe, or the wheel with Shift.
    f.grid->SetRows({ { "A", "B", "C" }, { QString(300, 'x'), "1", "2" } });
    f.grid->AutoSize();
    QScrollBar* horizontal = f.Cells()->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 30);
    // A pixel delta of -25 on x scrolls 25 pixels to the right.
    wheel(QPoint(-25, 0), {});
    EXPECT_EQ(horizontal->value(), 25);
    EXPECT_EQ(f.grid->HeaderWindow()->Offset(), 25) << "the titles move with the cells";
    // With Shift, a vertical notch scrolls sideways; going back 25 pixels reaches the left edge.
    wheel({}, QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 0);
}

TEST(Grid, AutoSizeFitsTheWidestTextAndStretchesTheLastColumn)
{
    GridFixture f;
    const GridModel& model = f.grid->Model();
    const QFontMetrics bold(f.grid->BoldFont());
    // Column 0 is at least as wide as the widest text, "Row 3", in bold, plus 8 pixels.
    EXPECT_GE(model.columns[0].width, bold.horizontalAdvance("Row 3") + 8);
    // The row height is one and a half font heights, with integer division; for example, 13 gives
    // 19.
    EXPECT_EQ(model.rowHeight, QFontMetrics(f.grid->GridFont()).height() * 3 / 2);
    EXPECT_LT(model.TotalWidth(), 420);
    f.grid->SetStretchLastColumn(true);
    // When stretched, the last column fills the viewport exactly and keeps doing so after a
    // resize.
    EXPECT_EQ(model.TotalWidth(), f.Cells()->viewport()->width());
    f.grid->resize(600, 300);
    EXPECT_EQ(model.TotalWidth(), f.Cells()->viewport()->width());
}

TEST(Grid, GridWithoutHeaderShowsEveryRowAsData)
{
    // Without a title row, the header is hidden with a height of 0, and all three rows are data.
    GridFixture f(3, GridCtrl::Header::None);
    EXPECT_FALSE(f.grid->HeaderWindow()->isVisible());
    EXPECT_EQ(f.grid->HeaderHeight(), 0);
    EXPECT_EQ(f.grid->Model().RowCount(), 3);
    EXPECT_EQ(f.grid->CellText(0, 0), "Row 0");
    EXPECT_EQ(f.grid->AllTexts().size(), 3u);
}

TEST(Grid, PaintsIntoABufferOfTheScreensPixels)
{
    GridFixture f;
    // Grabbing forces a paint, so the buffer exists and has its size.
    f.Cells()->viewport()->grab();
    const qreal ratio = f.Cells()->viewport()->devicePixelRatioF();
    // The buffer is sized in device pixels; for example, a 400 by 280 viewport at ratio 2 gives
    // 800 by 560.
    EXPECT_EQ(f.Cells()->BufferSize(), f.Cells()->viewport()->size() * ratio);
}

} // namespace
} // namespace tickvane
