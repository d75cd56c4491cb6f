/*
 * Builds a trade table from the series once and keeps an unsorted copy of it. The table is shown
 * in a grid whose first row holds the headings. A click on a heading rebuilds the table from the
 * unsorted copy, sorts it and refills the grid through `ShowRows`. Copying reads the texts the
 * grid shows, so the clipboard follows the current sort and includes the headings the grid shows.
 */
#include "gui/dialogs/trades_list_dialog.h"

#include "core/data/price_series.h"
#include "core/trading/session_clock.h"
#include "gui/controls/grid_ctrl.h"
#include "gui/controls/grid_sub_ctrl.h"
#include "gui/controls/hyper_link.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace tickvane {

namespace {

constexpr int GridId = 1000;
constexpr int CopyLinkId = 1001;
constexpr int GridFontHeight = 12;

QString WithoutMnemonic(QString text)
{
    // `remove` works on the copy passed in, so the link text loses its mnemonic marker while
    // `CopyText` keeps it.
    return text.remove('&');
}

} // namespace

// Members start in declaration order (`trades`, `table`, `unsorted`), so `unsorted` copies the
// table after it is built.
TradesListDialog::TradesListDialog(const PriceSeries& series, const std::string& title, QWidget* parent)
    : QDialog(parent)
    , trades(series.trades)
    , table(BuildTradeTable(series))
    , unsorted(table)
{
    setWindowTitle(Title);
    titleLabel = new QLabel(ToQString(title), this);
    // Instrument names come from files and lists: shown as they stand, never as markup.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(MappedFont("MS Sans Serif", GridFontHeight, FontWeight::Bold));

    grid = new GridCtrl(GridId, GridCtrl::Header::FirstRow, this);
    grid->SetGridFont(MappedFont("MS Sans Serif", GridFontHeight));
    grid->SetStretchLastColumn(true);
    ShowRows();
    for (int c = 0; c < static_cast<int>(table.columns.size()); ++c)
        grid->SetSortable(c, c + 1);
    grid->AutoSize();
    // Only the column of the clicked heading matters; the row argument is dropped.
    connect(grid, &GridCtrl::HeaderClicked, this, [this](int, int column) { Sort(column); });

    copyLink = new HyperLink(CopyLinkId, WithoutMnemonic(CopyText), {}, this);
    copyLink->SetLinkFont(MappedFont("MS Sans Serif", GridFontHeight));
    connect(copyLink, &HyperLink::Command, this, [this] { CopyToClipboard(); });
    // Alt+C belongs to "&Close"; the list copies with the desktop's copy keys as well.
    auto* copyKey = new QShortcut(QKeySequence::Copy, this);
    connect(copyKey, &QShortcut::activated, this, [this] { CopyToClipboard(); });
    closeButton = new QPushButton(CloseText, this);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyLink, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // Wide enough for every column and tall enough for the first rows; the dialog keeps within
    // the screen when it first shows.
    grid->SetPreferredRows(std::clamp(grid->Model().RowCount(), 3, VisibleRows));
}

std::string TradesListDialog::ClipboardText() const
{
    std::vector<std::vector<std::string>> rows;
    // Reads the texts the grid shows rather than `table`, so the copied order is the order on
    // screen.
    for (const QStringList& texts : grid->AllTexts()) {
        std::vector<std::string> cells;
        for (const QString& text : texts)
            cells.push_back(ToStdString(text));
        rows.push_back(std::move(cells));
    }
    return TabSeparatedText(rows);
}

void TradesListDialog::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(ToQString(ClipboardText()));
}

void TradesListDialog::ShowRows()
{
    std::vector<QStringList> rows;
    QStringList titles;
    for (const std::string& heading : table.headings)
        titles.append(ToQString(heading));
    rows.push_back(titles);
    for (const TradeTableRow& row : table.rows) {
        QStringList cells;
        for (const std::string& cell : row.cells)
            cells.append(ToQString(cell));
        rows.push_back(cells);
    }
    grid->SetRows(rows);
    // Colours are applied again after every `SetRows`, so each one follows its row through a sort.
    for (size_t r = 0; r < table.rows.size(); ++r)
        grid->SetRowColour(static_cast<int>(r), table.rows[r].colourCode);
}

void TradesListDialog::Sort(int column)
{
    const GridModel& model = grid->Model();
    // Clicks outside the grid's columns are ignored.
    if (column < 0 || column >= model.ColumnCount())
        return;
    // Starting each time from the unsorted copy means sorts never stack: only `sortState` 1 sorts,
    // and any other state shows the trades in their original order.
    table = unsorted;
    // A second click on the sorting column puts the trades back in the order they were made.
    if (model.columns[static_cast<size_t>(column)].sortState == 1)
        SortTradeTable(table, static_cast<size_t>(column), trades);
    ShowRows();
}

void ShowTradesList(QWidget* parent, const PriceSeries& series, const std::string& title)
{
    TradesListDialog dialog(series, title, parent);
    // The dialog's result is not used: it only shows the list.
    dialog.exec();
}

void ShowTradesList(QWidget* parent, const TradingSession& session, const std::string& title)
{
    // A session shows the trades of its series.
    ShowTradesList(parent, session.Series(), title);
}

} // namespace tickvane
