#pragma once

#include "core/trading/trade_table.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace tickvane {

class GridCtrl;
class HyperLink;
class PriceSeries;
class TradingSession;

// "View Trades": every trade of the session in a grid under a title line, coloured by what the
// trade made; the columns sort on a click on their titles and the whole list copies to the
// clipboard as tab-separated text.
class TradesListDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* Title = "View Trades";
    static constexpr const char* CopyText = "&Copy to Clipboard";
    static constexpr const char* CloseText = "&Close";
    // Rows shown without scrolling at most, before the list scrolls.
    static constexpr int VisibleRows = 16;

    TradesListDialog(const PriceSeries& series, const std::string& title, QWidget* parent = nullptr);

    GridCtrl* Grid() const { return grid; }
    HyperLink* CopyLink() const { return copyLink; }
    QPushButton* CloseButton() const { return closeButton; }
    QLabel* TitleLabel() const { return titleLabel; }
    // The list as the clipboard gets it.
    std::string ClipboardText() const;
    void CopyToClipboard();

private:
    void ShowRows();
    void Sort(int column);

    std::vector<TradeRecord> trades;
    TradeTable table;
    TradeTable unsorted;
    GridCtrl* grid = nullptr;
    QLabel* titleLabel = nullptr;
    HyperLink* copyLink = nullptr;
    QPushButton* closeButton = nullptr;
};

// Shows the trades of the session modally; `title` is the results dialog's list title.
void ShowTradesList(QWidget* parent, const PriceSeries& series, const std::string& title);
void ShowTradesList(QWidget* parent, const TradingSession& session, const std::string& title);

} // namespace tickvane
