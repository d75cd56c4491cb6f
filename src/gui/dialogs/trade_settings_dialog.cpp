/*
 * A form whose rows depend on the instrument kind, which the constructor takes once from the
 * series. Widgets for rows that kind does not use are never created and stay null, and `Entries`
 * and `FieldFor` test those pointers rather than the kind. `accept` hands the entries to
 * `ApplyTradeSettings`, which either stores them in the settings or returns a refusal naming a
 * field. `FieldFor` turns that field back into its widget so the focus lands on the entry to
 * correct.
 */
#include "gui/dialogs/trade_settings_dialog.h"

#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/dialogs/dialog_parts.h"
#include "gui/dialogs/typed_number.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

QLabel* RowLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    // The buddy lets a mnemonic in the label's text move the focus to the field.
    label->setBuddy(buddy);
    return label;
}

// A field with a short text after it ("pips"), kept together at the field's width.
QWidget* FieldWithUnit(QLineEdit* field, const QString& unit)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    // No margins, so a wrapped field lines up with the bare fields in the same grid column.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    row->addWidget(new QLabel(unit));
    row->addStretch(1);
    return holder;
}

} // namespace

TradeSettingsDialog::TradeSettingsDialog(SettingsStore& settings, UiHost& ui, QWidget* parent)
    : QDialog(parent)
    , settings(settings)
    , ui(ui)
    , kind(TradeSettingsKindOf(settings.series))
{
    setWindowTitle(QString::fromLatin1(TradeSettingsTitle(kind)));
    setObjectName("tradeSettings");

    auto* layout = new QVBoxLayout(this);
    // Any nonzero `twicePerDay` shows as checked, but `shorting` only when it is positive.
    twicePerDay = CheckBox(
        tr("Allow trading 2x per bar (on Open and Close)"), "twicePerDay", settings.twicePerDay != 0);
    layout->addWidget(twicePerDay);
    // Futures have no short-selling box; `Entries` then passes the stored `shorting` value on
    // unchanged.
    if (kind != TradeSettingsKind::Futures) {
        shorting = CheckBox(tr("Enable Short-selling"), "shorting", settings.shorting > 0);
        layout->addWidget(shorting);
    }

    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    int row = 0;
    // The label goes in column 0 and the field, or the wrapper holding it, in column 1. Column 2
    // takes all spare width so the fields keep to the left. The label's buddy is always the field
    // itself, even when a wrapper is shown.
    const auto addRow = [&](const QString& label, QWidget* field, QWidget* shown = nullptr) {
        grid->addWidget(RowLabel(label, field), row, 0);
        grid->addWidget(shown ? shown : field, row, 1);
        ++row;
    };

    startCash = NumberField("startCash", 10);
    startCash->setText(WholeNumberText(settings.startCash));
    addRow(tr("Starting Cash:"), startCash);

    if (kind != TradeSettingsKind::Futures) {
        leverage = new QComboBox;
        leverage->setObjectName("leverage");
        // As wide as the number fields above and below it, so the column reads as one.
        leverage->setFixedWidth(startCash->width());
        // Each choice is shown as "1:N", with N kept as the item's data, which `Entries` reads
        // back.
        for (int32_t choice : LeverageChoices(kind))
            leverage->addItem(QStringLiteral("1:%1").arg(choice), choice);
        // Forex and stocks keep separate leverage values, and the combo selects whichever belongs
        // to this kind.
        const double current
            = kind == TradeSettingsKind::Forex ? settings.forexLeverage : settings.stockLeverage;
        leverage->setCurrentIndex(LeverageChoiceIndex(kind, current));
        addRow(tr("Leverage:"), leverage);
    }
    if (kind != TradeSettingsKind::Forex) {
        commission = NumberField("commission", 10);
        // The field shows the stored commission divided by 100, to two decimals. `Entries` passes
        // the typed decimal on as read, without scaling.
        commission->setText(DecimalText(settings.commission / 100, 2));
        addRow(tr("Trade Commission:"), commission);
    }
    if (kind == TradeSettingsKind::Forex) {
        spread = NumberField("spread", 4);
        spread->setText(WholeNumberText(settings.forexSpread));
        // The label and entry order use `spread`, while the row shows it together with its "pips"
        // text.
        addRow(tr("Spread:"), spread, FieldWithUnit(spread, tr("pips")));
        units = NumberField("units", 10);
        units->setText(WholeNumberText(settings.numForex));
        addRow(tr("Purchase:"), units, FieldWithUnit(units, tr("currency units at a time.")));
    }
    layout->addLayout(grid);

    if (kind == TradeSettingsKind::Futures) {
        asManyContracts = new QRadioButton(tr("Purchase as many contracts as possible"));
        asManyContracts->setObjectName("asManyContracts");
        fixedContracts = new QRadioButton(tr("Purchase"));
        fixedContracts->setObjectName("fixedContracts");
        // The group, owned by the dialog, makes the two choices exclusive.
        auto* group = new QButtonGroup(this);
        group->addButton(asManyContracts);
        group->addButton(fixedContracts);
        contracts = NumberField("contracts", 6);
        // A stored count of -1 means as many contracts as possible. In that case the count field
        // shows 1 and stays disabled. The connection below enables it only while "Purchase" is
        // checked.
        const bool asMany = settings.numContracts == -1;
        contracts->setText(WholeNumberText(asMany ? 1 : settings.numContracts));
        asManyContracts->setChecked(asMany);
        fixedContracts->setChecked(!asMany);
        contracts->setEnabled(!asMany);
        connect(fixedContracts, &QRadioButton::toggled, contracts, &QLineEdit::setEnabled);
        layout->addWidget(asManyContracts);
        auto* fixedRow = new QHBoxLayout;
        fixedRow->addWidget(fixedContracts);
        fixedRow->addWidget(contracts);
        fixedRow->addWidget(new QLabel(tr("contract(s) at a time")));
        fixedRow->addStretch(1);
        layout->addLayout(fixedRow);
    }

    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(OkCancelButtons(this, tr("&OK")));
    // The dialog takes exactly its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    startCash->setFocus();
}

TradeSettingsEntries TradeSettingsDialog::Entries() const
{
    TradeSettingsEntries entries;
    entries.twicePerDay = twicePerDay->isChecked();
    // `Entries` reads only the widgets this kind created; any other entry keeps its default value.
    entries.shorting = shorting ? shorting->isChecked() : settings.shorting > 0;
    entries.startCash = ReadWholeNumber(startCash->text());
    // An empty combo has index -1, and then no leverage is passed on.
    if (leverage && leverage->currentIndex() >= 0)
        entries.leverage = leverage->currentData().toInt();
    if (commission)
        entries.commission = ReadDecimal(commission->text());
    if (spread)
        entries.spread = ReadWholeNumber(spread->text());
    if (units)
        entries.units = ReadWholeNumber(units->text());
    if (asManyContracts) {
        entries.asManyContractsAsPossible = asManyContracts->isChecked();
        // The count is read even when "as many as possible" is chosen. `asManyContractsAsPossible`
        // tells the two cases apart.
        entries.contracts = ReadWholeNumber(contracts->text());
    }
    return entries;
}

QWidget* TradeSettingsDialog::FieldFor(TradeSettingsField field) const
{
    switch (field) {
    case TradeSettingsField::Shorting:
        return shorting;
    case TradeSettingsField::StartCash:
        return startCash;
    case TradeSettingsField::Leverage:
        return leverage;
    case TradeSettingsField::Commission:
        return commission;
    case TradeSettingsField::Spread:
        return spread;
    case TradeSettingsField::Units:
        return units;
    case TradeSettingsField::Contracts:
        return contracts;
    }
    // Reached only for a value outside the listed fields, which maps to no widget.
    return nullptr;
}

void TradeSettingsDialog::accept()
{
    // On a refusal, the message is shown, the named field gets the focus, and the dialog returns
    // without `QDialog::accept`, so it stays open with the entries as typed.
    if (const auto refusal = ApplyTradeSettings(settings, kind, Entries())) {
        ui.MessageBox(trade_settings_messages::Caption, refusal->text, UiHost::BoxKind::Error);
        FocusForCorrection(FieldFor(refusal->field));
        return;
    }
    QDialog::accept();
}

} // namespace tickvane
