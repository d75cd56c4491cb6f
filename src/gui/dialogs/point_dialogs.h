#pragma once

#include "core/trading/trade_points.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace tickvane {

class UiHost;

// The three small price dialogs of the Edit menu. Prices are typed in the user's locale; an empty
// field or text that is no number means no price (0); a negative price is refused through the
// UiHost and the dialog stays open.

// A price as its field shows it: with the instrument's decimals, empty for 0.
QString PointPriceText(float price, int decimals);

// Two prices under a heading, read on OK.
class TwoPricesDialog : public QDialog {
    Q_OBJECT

public:
    float First() const { return prices[0]; }
    float Second() const { return prices[1]; }
    void accept() override;

protected:
    enum class ClearLink { No, Yes };
    TwoPricesDialog(UiHost& ui, const QString& title, const QString& heading, const QString& first,
        const QString& second, ClearLink clearLink, QWidget* parent);

private:
    UiHost& ui;
    QLineEdit* fields[2] {};
    float prices[2] {};
};

// "Set Alarm points...": two prices at which an alarm sounds.
class AlarmPricesDialog : public TwoPricesDialog {
    Q_OBJECT

public:
    AlarmPricesDialog(UiHost& ui, const QString& first, const QString& second, QWidget* parent = nullptr);
};

// "Open Position point...": the side and the price of a pending entry. "(Clear value)" closes the
// dialog at once with price 0.
class OpenPointDialog : public QDialog {
    Q_OBJECT

public:
    OpenPointDialog(UiHost& ui, const QString& price, QWidget* parent = nullptr);

    OpenSide Side() const { return side; }
    float Price() const { return price; }
    void accept() override;

private:
    UiHost& ui;
    QRadioButton* buy = nullptr;
    QLineEdit* field = nullptr;
    OpenSide side = OpenSide::Buy;
    float price = 0;
};

// "Set Close points...": two prices at which the position is closed. "(Clear value)" closes the
// dialog at once with both prices 0.
class ClosePointsDialog : public TwoPricesDialog {
    Q_OBJECT

public:
    ClosePointsDialog(UiHost& ui, const QString& first, const QString& second, QWidget* parent = nullptr);
};

} // namespace tickvane
