/*
 * Builds a modal one-field dialog that edits the alias kept in the settings store. The field
 * starts with the current alias fully selected, and OK writes the typed text to the in-memory
 * settings and to the stored value `Alias` before closing.
 */
#include "gui/dialogs/alias_dialog.h"

#include "core/trading/settings_store.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

AliasDialog::AliasDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent)
    , settings(settings)
{
    setWindowTitle(Title);
    setModal(true);
    setFont(MappedFont("MS Sans Serif", 0));

    field = new QLineEdit(ToQString(settings.alias), this);
    field->setMaxLength(MaxLength);
    // The width is about 28 average characters of the mapped font, so it follows the font rather
    // than a fixed pixel count.
    field->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 28);
    field->selectAll();

    auto* form = new QFormLayout;
    form->addRow(new QLabel("Alias:", this), field);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &AliasDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AliasDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Fixed at the layout's preferred size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void AliasDialog::accept()
{
    const std::string alias = ToStdString(field->text());
    // Nothing trims or refuses the text, so an empty field is stored as it is.
    settings.alias = alias;
    settings.WriteText("Alias", alias);
    QDialog::accept();
}

} // namespace tickvane
