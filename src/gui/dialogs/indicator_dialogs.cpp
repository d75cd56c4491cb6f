/*
 * Builds and runs the indicator settings dialogs. IndicatorDialog lays out a Show box and the
 * fields that IndicatorDialogFor lists for a kind, adding slow and fast radios for the
 * stochastics. On OK it checks each field with CheckField before replacing `values`.
 * MovingAverageDialog does the same for three editable period lists with exponential boxes.
 * RunIndicatorDialog maps a menu command to its dialog, reads the current parameters from the
 * settings, and stores the result only when the dialog was accepted. Refused input shows an error
 * box and keeps the dialog open with the bad field selected.
 */
#include "gui/dialogs/indicator_dialogs.h"

#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/app/command_ids.h"
#include "gui/platform/qt_adapters.h"
#include "gui/platform/typed_number.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

constexpr const char* OkText = "&OK";
constexpr const char* CancelText = "&Cancel";
constexpr const char* ErrorCaption = "Error";
constexpr const char* SlowText = "Slow Stochastics";
constexpr const char* FastText = "Fast Stochastics";

// Wide enough for the longest number a field takes, with room to spare.
int FieldWidth(const QWidget& field)
{
    // Five zeros plus 16 pixels, measured in the field's own font, so the width follows that font.
    return field.fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
}

// Hands the created buttons back through `ok` and `cancel` so the dialog can expose them. OK is
// the default button, so Enter accepts.
QDialogButtonBox* OkCancel(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    ok = buttons->addButton(OkText, QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(CancelText, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// Shows the message in an error box, then focuses the refused field with its text selected, so the
// next typing replaces it.
void Refuse(UiHost& ui, QLineEdit* field, const std::string& message)
{
    ui.MessageBox(ErrorCaption, message, UiHost::BoxKind::Error);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

IndicatorDialog::IndicatorDialog(
    IndicatorKind kind, const std::vector<int32_t>& parameters, UiHost& ui, QWidget* parent)
    : QDialog(parent)
    , kind(kind)
    , ui(ui)
    , values(parameters)
{
    const IndicatorDialogText& text = IndicatorDialogFor(kind);
    // Whether the indicator is on is judged from the stored parameters. When it is off, each field
    // shows its offDefault and the fields start disabled.
    const bool shown = IndicatorShown(kind, parameters);
    setWindowTitle(text.title);

    auto* layout = new QVBoxLayout(this);
    showBox = new QCheckBox(text.box, this);
    showBox->setChecked(shown);
    layout->addWidget(showBox);

    auto* form = new QGridLayout;
    // Indented 20 pixels so the fields sit under the Show box; column 2 takes the spare width.
    form->setContentsMargins(20, 4, 0, 4);
    form->setColumnStretch(2, 1);
    int line = 0;
    if (kind == IndicatorKind::Stochastics) {
        slowRadio = new QRadioButton(SlowText, this);
        fastRadio = new QRadioButton(FastText, this);
        // The radios span all three columns and take the first rows, so the fields start below
        // them.
        form->addWidget(slowRadio, line++, 0, 1, 3);
        form->addWidget(fastRadio, line++, 0, 1, 3);
        connect(slowRadio, &QRadioButton::clicked, this, [this] { FillPreset(SlowStochastics); });
        connect(fastRadio, &QRadioButton::clicked, this, [this] { FillPreset(FastStochastics); });
    }
    for (size_t i = 0; i < text.fields.size(); ++i) {
        const IndicatorField& field = text.fields[i];
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(FieldWidth(*edit));
        // A stored list shorter than the field list falls back to the default for the missing
        // entries. For example, with two stored values a third field shows its offDefault.
        const int32_t value = shown && i < parameters.size() ? parameters[i] : field.offDefault;
        edit->setText(QString::number(value));
        auto* label = new QLabel(field.label, this);
        // The buddy lets a mnemonic in the label move focus to the field.
        label->setBuddy(edit);
        form->addWidget(label, line, 0);
        form->addWidget(edit, line, 1);
        ++line;
        fields.push_back(edit);
    }
    if (kind == IndicatorKind::Stochastics) {
        // The parameter at index 2 is the fast flag: nonzero picks Fast. A zero flag, a list too
        // short to hold it, or an indicator that is off all pick Slow.
        const bool fast = shown && parameters.size() > 2 && parameters[2] != 0;
        (fast ? fastRadio : slowRadio)->setChecked(true);
    }
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(OkCancel(*this, okButton, cancelButton));

    connect(showBox, &QCheckBox::toggled, this, &IndicatorDialog::EnableFields);
    // Called once by hand because toggled fires only on a change, and the box was checked before
    // the connection was made.
    EnableFields(shown);
    // Widened when needed so the whole title fits: the title's width plus 80 pixels, if that
    // exceeds the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(fontMetrics().horizontalAdvance(text.title) + 80, 0)));
}

void IndicatorDialog::EnableFields(bool enabled)
{
    for (QLineEdit* field : fields)
        field->setEnabled(enabled);
    // Both radios are created together and only for the stochastics, so testing one pointer covers
    // both.
    if (slowRadio) {
        slowRadio->setEnabled(enabled);
        fastRadio->setEnabled(enabled);
    }
}

void IndicatorDialog::FillPreset(StochasticPreset preset)
{
    // The first two fields take the preset's kPeriod and dPeriod; any other field is left
    // unchanged.
    fields[0]->setText(QString::number(preset.kPeriod));
    fields[1]->setText(QString::number(preset.dPeriod));
}

void IndicatorDialog::accept()
{
    const IndicatorDialogText& text = IndicatorDialogFor(kind);
    // The stochastics carry one parameter more than their fields, the fast flag at index 2. With
    // Show cleared the whole vector stays zero, which is how an indicator is stored as off.
    const size_t count = text.fields.size() + (kind == IndicatorKind::Stochastics ? 1 : 0);
    std::vector<int32_t> result(count, 0);
    if (showBox->isChecked()) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // Fields are checked in order, and CheckField gives either the value or the message to
            // show. The first refused field ends accept, leaving `values` unchanged.
            const FieldCheck check = CheckField(text.fields[i], ReadTypedWholeNumber(fields[i]->text()));
            if (!check.value) {
                Refuse(ui, fields[i], check.message);
                return;
            }
            result[i] = *check.value;
        }
        if (kind == IndicatorKind::Stochastics)
            result[2] = fastRadio->isChecked() ? 1 : 0;
    }
    // Replaced only after every field passed.
    values = result;
    QDialog::accept();
}

MovingAverageDialog::MovingAverageDialog(const MovingAverageChoice& choice, UiHost& ui, QWidget* parent)
    : QDialog(parent)
    , ui(ui)
    , choice(choice)
{
    setWindowTitle(Title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    // One row per moving average. Each list offers None followed by MovingAveragePeriods and also
    // takes typed text.
    for (int i = 0; i < 3; ++i) {
        auto* list = new QComboBox(this);
        list->setEditable(true);
        // NoInsert keeps typed periods out of the list itself; accept reads them from the edit
        // text.
        list->setInsertPolicy(QComboBox::NoInsert);
        list->addItem(MovingAverageNone);
        for (int32_t period : MovingAveragePeriods)
            list->addItem(QString::number(period));
        const int32_t period = choice.periods[i];
        // A zero or negative period shows None. Any other period is set as edit text, so a period
        // the list does not offer still shows.
        if (period <= 0)
            list->setCurrentIndex(0);
        else
            list->setEditText(QString::number(period));
        // Wide enough for "None" and four digits, plus 40 pixels.
        list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QStringLiteral("None0000")) + 40);
        auto* label = new QLabel(QString("Moving Average #%1:").arg(i + 1), this);
        label->setBuddy(list);
        auto* box = new QCheckBox(ExponentialText, this);
        box->setChecked(choice.exponential[i]);
        form->addWidget(label, i, 0);
        form->addWidget(list, i, 1);
        form->addWidget(box, i, 2);
        periodLists[i] = list;
        exponentialBoxes[i] = box;
    }
    layout->addLayout(form);
    layout->addStretch(1);
    // The Cancel button is not kept, so it goes into a throwaway pointer.
    QPushButton* cancel = nullptr;
    layout->addWidget(OkCancel(*this, okButton, cancel));
    setFixedSize(sizeHint());
}

void MovingAverageDialog::accept()
{
    MovingAverageChoice result;
    for (int i = 0; i < 3; ++i) {
        const QString typed = periodLists[i]->currentText().trimmed();
        // Blank text and "None" in any letter case both mean no average, stored as 0.
        if (typed.isEmpty() || typed.compare(MovingAverageNone, Qt::CaseInsensitive) == 0) {
            result.periods[i] = 0;
        } else {
            const std::optional<int64_t> number = ReadTypedWholeNumber(typed);
            // 0 typed is "None" as well.
            const FieldCheck check
                = number == 0 ? FieldCheck { 0, {} } : CheckField(MovingAverageField, number);
            // The combo's lineEdit is passed so the refusal focuses and selects the typed text.
            if (!check.value) {
                Refuse(ui, periodLists[i]->lineEdit(), check.message);
                return;
            }
            result.periods[i] = *check.value;
        }
        result.exponential[i] = exponentialBoxes[i]->isChecked();
    }
    // Replaced as a whole only after all three rows passed.
    choice = result;
    QDialog::accept();
}

std::optional<IndicatorKind> IndicatorForCommand(int commandId)
{
    // Each indicator command maps to one kind; MovingAverages and every other id give nullopt.
    switch (commandId) {
    case command::Macd:
        return IndicatorKind::Macd;
    case command::Stochastics:
        return IndicatorKind::Stochastics;
    case command::Bollinger:
        return IndicatorKind::Bollinger;
    case command::Rsi:
        return IndicatorKind::Rsi;
    case command::Dmi:
        return IndicatorKind::Dmi;
    case command::Keltner:
        return IndicatorKind::Keltner;
    case command::SwingHighLow:
        return IndicatorKind::Swing;
    default:
        return std::nullopt;
    }
}

bool IsIndicatorDialogCommand(int commandId)
{
    // True for exactly the commands RunIndicatorDialog handles.
    return commandId == command::MovingAverages || IndicatorForCommand(commandId).has_value();
}

bool RunIndicatorDialog(int commandId, QWidget* parent, SettingsStore& settings, UiHost& ui)
{
    if (commandId == command::MovingAverages) {
        // The moving averages have their own dialog and storage, so they are handled before the
        // indicator lookup.
        MovingAverageDialog dialog(MovingAverageParameters(settings), ui, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        StoreMovingAverages(settings, dialog.Choice());
        return true;
    }
    const std::optional<IndicatorKind> kind = IndicatorForCommand(commandId);
    // An unknown command opens nothing and reports no change.
    if (!kind)
        return false;
    IndicatorDialog dialog(*kind, IndicatorParameters(settings, *kind), ui, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Stored only on OK. Values then holds either all zeros (Show cleared) or the checked field
    // values.
    StoreIndicatorParameters(settings, *kind, dialog.Values());
    return true;
}

} // namespace tickvane
