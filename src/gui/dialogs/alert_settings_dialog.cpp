/*
 * Dialog that edits the conditions under which the simulation pauses automatically. The
 * constructor fills its check boxes and per cent fields from the stored settings. Each per cent
 * field, and the trailing box, is enabled only while the box that governs it is checked. On OK,
 * Entries reads every control into an AlertEntries and hands it to ApplyAlertEntries. If that
 * returns a refusal, the dialog shows it as an error, focuses the named field, and stays open.
 */
#include "gui/dialogs/alert_settings_dialog.h"

#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/dialogs/dialog_parts.h"
#include "gui/dialogs/typed_number.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tickvane {

AlertSettingsDialog::AlertSettingsDialog(SettingsStore& settings, UiHost& ui, QWidget* parent)
    : QDialog(parent)
    , settings(settings)
    , ui(ui)
{
    setWindowTitle(tr("Alert settings"));
    setObjectName("alertSettings");
    const AlertEntries current = CurrentAlertEntries(settings);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Automatically pause when the following conditions are met:")));

    // The conditions sit indented under the heading; the per cent fields line up in one column.
    auto* grid = new QGridLayout;
    // The grid is indented by three average character widths. Column 3 takes all the extra width,
    // so columns 0–2 keep their natural width and the per cent field stays right next to its box.
    grid->setContentsMargins(fontMetrics().averageCharWidth() * 3, 0, 0, 0);
    grid->setColumnStretch(3, 1);
    trendLine = CheckBox(tr("Crossing a trendline"), "trendLine", current.trendLine);
    average = CheckBox(tr("Crossing a moving average"), "average", current.average);
    posToNeg = CheckBox(tr("Trade goes from positive to negative"), "posToNeg", current.posToNeg);
    negToPos = CheckBox(tr("Trade goes from negative to positive"), "negToPos", current.negToPos);
    int row = 0;
    // These boxes span all four columns, so their long labels do not widen column 0 and push the
    // per cent field away from "Stock moves more than".
    for (QCheckBox* box : { trendLine, average, posToNeg, negToPos })
        grid->addWidget(box, row++, 0, 1, 4);

    moveOn = CheckBox(tr("Stock moves more than"), "moveOn", current.moveOn);
    movePercent = NumberField("movePercent", 3);
    // A stored value that is unset is shown as 0.
    movePercent->setText(WholeNumberText(current.movePercent.value_or(0)));
    grid->addWidget(moveOn, row, 0);
    grid->addWidget(movePercent, row, 1);
    grid->addWidget(new QLabel(tr("% in a day")), row++, 2);

    stopOn = CheckBox(tr("Stop loss is hit"), "stopOn", current.stopOn);
    grid->addWidget(stopOn, row++, 0, 1, 4);
    // "Stop loss:" and "Trailing" belong to the box above them.
    auto* stopRow = new QHBoxLayout;
    // This indent comes on top of the grid's own indent, so the stop-loss row sits further right
    // than the "Stop loss is hit" box above it.
    stopRow->setContentsMargins(fontMetrics().averageCharWidth() * 3, 0, 0, 0);
    stopLoss = NumberField("stopLoss", 3);
    stopLoss->setText(WholeNumberText(current.stopLoss.value_or(0)));
    auto* stopLabel = new QLabel(tr("Stop loss:"));
    stopLabel->setBuddy(stopLoss);
    stopRow->addWidget(stopLabel);
    stopRow->addWidget(stopLoss);
    stopRow->addWidget(new QLabel(tr("%")));
    stopRow->addSpacing(fontMetrics().averageCharWidth() * 2);
    trailing = CheckBox(tr("Trailing"), "trailing", current.trailing);
    stopRow->addWidget(trailing);
    stopRow->addStretch(1);
    grid->addLayout(stopRow, row++, 0, 1, 4);
    layout->addLayout(grid);

    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(OkCancelButtons(this, tr("&OK")));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Calling UpdateEnabled once here sets the starting state, because the boxes got their checked
    // values before these connections existed.
    connect(moveOn, &QCheckBox::toggled, this, &AlertSettingsDialog::UpdateEnabled);
    connect(stopOn, &QCheckBox::toggled, this, &AlertSettingsDialog::UpdateEnabled);
    UpdateEnabled();
}

void AlertSettingsDialog::UpdateEnabled()
{
    // Disabling a field keeps its text, and Entries still reads it.
    movePercent->setEnabled(moveOn->isChecked());
    stopLoss->setEnabled(stopOn->isChecked());
    trailing->setEnabled(stopOn->isChecked());
}

AlertEntries AlertSettingsDialog::Entries() const
{
    AlertEntries entries;
    entries.trendLine = trendLine->isChecked();
    entries.average = average->isChecked();
    entries.posToNeg = posToNeg->isChecked();
    entries.negToPos = negToPos->isChecked();
    entries.moveOn = moveOn->isChecked();
    // Both numbers are read whether or not their fields are enabled, so a refused number can come
    // from a disabled field.
    entries.movePercent = ReadWholeNumber(movePercent->text());
    entries.stopOn = stopOn->isChecked();
    entries.stopLoss = ReadWholeNumber(stopLoss->text());
    entries.trailing = trailing->isChecked();
    return entries;
}

void AlertSettingsDialog::accept()
{
    if (const auto refusal = ApplyAlertEntries(settings, Entries())) {
        ui.MessageBox(alert_settings_messages::Caption, refusal->text, UiHost::BoxKind::Error);
        // Only a MovePercent refusal focuses movePercent; any other field named in the refusal
        // sends focus to stopLoss.
        FocusForCorrection(refusal->field == AlertField::MovePercent ? movePercent : stopLoss);
        return;
    }
    // This is reached only when nothing was refused, and the base accept then closes the dialog
    // with the Accepted result.
    QDialog::accept();
}

} // namespace tickvane
