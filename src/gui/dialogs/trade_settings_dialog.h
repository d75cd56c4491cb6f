#pragma once

#include "core/trading/trade_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tickvane {

class SettingsStore;
class UiHost;

// The trade settings, in the form for the loaded instrument's kind: stocks, futures or forex.
// OK checks the entries in order and stores them in the settings (not in the registry: the caller
// saves them); a refusal is shown through the UiHost and leaves the dialog open with the entries
// as typed.
class TradeSettingsDialog : public QDialog {
    Q_OBJECT

public:
    TradeSettingsDialog(SettingsStore& settings, UiHost& ui, QWidget* parent = nullptr);

    TradeSettingsKind Kind() const { return kind; }
    TradeSettingsEntries Entries() const;

    void accept() override;

private:
    QWidget* FieldFor(TradeSettingsField field) const;

    SettingsStore& settings;
    UiHost& ui;
    TradeSettingsKind kind;
    QCheckBox* twicePerDay = nullptr;
    QCheckBox* shorting = nullptr;
    QLineEdit* startCash = nullptr;
    QComboBox* leverage = nullptr;
    QLineEdit* commission = nullptr;
    QLineEdit* spread = nullptr;
    QLineEdit* units = nullptr;
    QRadioButton* asManyContracts = nullptr;
    QRadioButton* fixedContracts = nullptr;
    QLineEdit* contracts = nullptr;
};

} // namespace tickvane
