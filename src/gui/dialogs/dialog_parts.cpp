/*
 * Small widget factories shared by the settings dialogs: an OK/Cancel row already wired to a
 * dialog's accept and reject, a named check box, a right-aligned number field sized by its own
 * font, and a helper that sends focus back to a field the user must fix. Buttons, boxes and fields
 * get object names so tests can find them.
 */
#include "gui/dialogs/dialog_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

namespace tickvane {

QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& okText)
{
    // Standard buttons keep the platform's button order; only the OK text is replaced.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QCheckBox* CheckBox(const QString& text, const QString& objectName, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    box->setChecked(checked);
    return box;
}

QLineEdit* NumberField(const QString& objectName, int characters, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics metrics(field->font());
    // Room for the digits, a separator or two, and the frame's margins.
    const int width = metrics.horizontalAdvance(QString(characters + 2, QChar('0'))) + 12;
    // For example, 10 characters give the advance of twelve '0's plus 12 pixels.
    field->setFixedWidth(width);
    return field;
}

void FocusForCorrection(QWidget* field)
{
    // A null field is ignored. Only line edits get their text selected; other widgets just take
    // focus.
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

} // namespace tickvane
