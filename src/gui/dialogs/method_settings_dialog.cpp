/*
 * Shows the Sorvik session settings: two time drop-downs for the daily start and end, a list of
 * attack rates from MinAttkRate to MaxAttkRate, and two check boxes, all filled from
 * CurrentMethodEntries. Entries reads the controls back into a MethodSettingsEntries. accept
 * passes that to ApplyMethodEntries, which writes into the referenced record and returns the value
 * stored into the referenced `skipAfterHours`. Cancel leaves both references untouched.
 */
#include "gui/dialogs/method_settings_dialog.h"

#include "gui/controls/time_sel_drop_down.h"
#include "gui/dialogs/dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tickvane {

namespace {

constexpr int StartTimeId = 1;
constexpr int EndTimeId = 2;

QLabel* Prompt(const QString& text)
{
    auto* prompt = new QLabel(text);
    // Drawn in the placeholder colour so the hints read as secondary to the labels.
    prompt->setForegroundRole(QPalette::PlaceholderText);
    return prompt;
}

} // namespace

MethodSettingsDialog::MethodSettingsDialog(SorvikSettings& method, int32_t& skipAfterHours, QWidget* parent)
    : QDialog(parent)
    , method(method)
    , skipAfterHours(skipAfterHours)
{
    setWindowTitle(tr("Sorvik Settings"));
    setObjectName("sorvikSettings");
    const MethodSettingsEntries current = CurrentMethodEntries(method, skipAfterHours);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // A gap of two average characters keeps the column spacing in step with the font.
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 2);
    grid->setColumnStretch(2, 1);

    startTime = new TimeSelDropDown(StartTimeId);
    startTime->setObjectName("startTime");
    startTime->SetSecondsOfDay(current.startSeconds);
    grid->addWidget(new QLabel(tr("Session Start Time:")), 0, 0);
    grid->addWidget(startTime, 0, 1);
    grid->addWidget(Prompt(tr("Select a start time for the daily session.")), 0, 2);

    endTime = new TimeSelDropDown(EndTimeId);
    endTime->setObjectName("endTime");
    endTime->SetSecondsOfDay(current.endSeconds);
    grid->addWidget(new QLabel(tr("End Time:")), 1, 0);
    grid->addWidget(endTime, 1, 1);
    grid->addWidget(Prompt(tr("Select an end time for the daily session.")), 1, 2);

    attkRate = new QComboBox;
    attkRate->setObjectName("attkRate");
    for (int32_t rate = MinAttkRate; rate <= MaxAttkRate; ++rate)
        attkRate->addItem(QString::number(rate));
    // Row 0 holds MinAttkRate rather than 0, so the current rate goes through AttkRateIndex to
    // find its row.
    attkRate->setCurrentIndex(AttkRateIndex(current.attkRate));
    auto* rateLabel = new QLabel(tr("Attk Rate:"));
    rateLabel->setBuddy(attkRate);
    grid->addWidget(rateLabel, 2, 0);
    // Left-aligned so the short list does not stretch to the column's width.
    grid->addWidget(attkRate, 2, 1, Qt::AlignLeft);
    layout->addLayout(grid);

    attkExtra = CheckBox(tr("AH and AL (ATTK) lines"), "attkExtra", current.attkExtra);
    layout->addWidget(attkExtra);
    skipAfterHoursBox = CheckBox(tr("Skip past after hours data"), "skipAfterHours", current.skipAfterHours);
    layout->addWidget(skipAfterHoursBox);

    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(OkCancelButtons(this, tr("&Ok")));
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

MethodSettingsEntries MethodSettingsDialog::Entries() const
{
    MethodSettingsEntries entries;
    entries.startSeconds = startTime->SecondsOfDay();
    entries.endSeconds = endTime->SecondsOfDay();
    // No entry chosen reads as 0; the next start turns a stored 0 into 60.
    entries.attkRate = attkRate->currentIndex() >= 0 ? attkRate->currentText().toInt() : 0;
    entries.attkExtra = attkExtra->isChecked();
    entries.skipAfterHours = skipAfterHoursBox->isChecked();
    return entries;
}

void MethodSettingsDialog::accept()
{
    // Entries is read once and applied to the record. The returned skip value replaces the
    // caller's before the dialog closes.
    skipAfterHours = ApplyMethodEntries(method, Entries());
    QDialog::accept();
}

} // namespace tickvane
