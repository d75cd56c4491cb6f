#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

namespace tickvane {

// Pieces the small settings dialogs share.

// The OK and Cancel row, wired to the dialog's accept and reject; `okText` keeps the dialog's own
// mnemonic ("&OK", "&Ok", "OK").
QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& okText);
// A check box with its name for tests and its state.
QCheckBox* CheckBox(const QString& text, const QString& objectName, bool checked);
// A field for a number: wide enough for `characters` digits by the font in use, text right-aligned.
QLineEdit* NumberField(const QString& objectName, int characters, QWidget* parent = nullptr);
// Puts the focus on a field the user must correct, with its text selected.
void FocusForCorrection(QWidget* field);

} // namespace tickvane
