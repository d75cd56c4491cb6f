/*
 * Builds the price-point dialogs: a two-price base used for the alarm and close points, and a
 * dialog for an open position's side and price. Each OK reads its fields through ReadPrices, which
 * turns typed text into a price with PointPrice and refuses the OK at the first bad field. The
 * "(Clear value)" link skips the fields, sets the price or prices to 0 and accepts, so callers see
 * 0 as a cleared point. PointPriceText in turn shows 0 as an empty field.
 */
#include "gui/dialogs/point_dialogs.h"

#include "core/platform/ui_host.h"
#include "core/trading/point_entries.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/dialog_parts.h"
#include "gui/dialogs/typed_number.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

constexpr int ClearValueLink = 1;

// Reads every field; false (with the refusal shown and the field focused) when one is refused.
bool ReadPrices(UiHost& ui, QLineEdit* const* fields, float* prices, int count)
{
    // Prices fill the given array in order, so on a refusal the entries before the refused one are
    // already written while the dialog stays open.
    for (int i = 0; i < count; ++i) {
        const std::optional<float> price = PointPrice(ReadDecimal(fields[i]->text()));
        if (!price) {
            // One range message serves every field; FocusForCorrection then selects the bad text.
            ui.MessageBox(point_messages::Caption, point_messages::PriceRange, UiHost::BoxKind::Error);
            FocusForCorrection(fields[i]);
            return false;
        }
        prices[i] = *price;
    }
    return true;
}

// Two "Price:" rows under a heading.
void AddPriceRows(QVBoxLayout* layout, QLineEdit** fields, const QString& first, const QString& second)
{
    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    // Rows 0 and 1 get the first and second text; the fields are named price1 and price2.
    const QString texts[2] = { first, second };
    for (int i = 0; i < 2; ++i) {
        // Ten characters wide and created without a parent; adding the grid to the dialog's layout
        // gives them one.
        fields[i] = NumberField(i == 0 ? "price1" : "price2", 10);
        fields[i]->setText(texts[i]);
        auto* label = new QLabel(QObject::tr("Price:"));
        label->setBuddy(fields[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    layout->addLayout(grid);
}

HyperLink* ClearValue(QDialog* dialog)
{
    // The link carries ClearValueLink as its id; the dialogs connect to its Command signal.
    auto* link = new HyperLink(ClearValueLink, QObject::tr("(Clear value)"), {}, dialog);
    link->setObjectName("clearValue");
    return link;
}

void Finish(QVBoxLayout* layout, QDialog* dialog, const QString& okText)
{
    layout->addSpacing(dialog->fontMetrics().height() / 2);
    layout->addWidget(OkCancelButtons(dialog, okText));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace

QString PointPriceText(float price, int decimals)
{
    // Zero stands for no point, so it shows as empty. For example, 0 gives an empty string, while
    // 12.5 with 2 decimals goes through DecimalText.
    if (price == 0)
        return {};
    return DecimalText(price, decimals);
}

TwoPricesDialog::TwoPricesDialog(UiHost& ui, const QString& title, const QString& heading,
    const QString& first, const QString& second, ClearLink clearLink, QWidget* parent)
    : QDialog(parent)
    , ui(ui)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(heading));
    AddPriceRows(layout, fields, first, second);
    // Only ClearLink::Yes adds the link: the close points use it and the alarm points do not.
    if (clearLink == ClearLink::Yes) {
        HyperLink* clear = ClearValue(this);
        layout->addWidget(clear, 0, Qt::AlignRight);
        connect(clear, &HyperLink::Command, this, [this] {
            // Both prices become 0 and QDialog::accept is called directly, bypassing the field
            // checks in accept.
            prices[0] = prices[1] = 0;
            QDialog::accept();
        });
    }
    Finish(layout, this, tr("OK"));
    // The first field starts focused with its text selected, so typing replaces it.
    fields[0]->setFocus();
    fields[0]->selectAll();
}

void TwoPricesDialog::accept()
{
    // Closes only when both fields read as prices.
    if (ReadPrices(ui, fields, prices, 2))
        QDialog::accept();
}

AlarmPricesDialog::AlarmPricesDialog(UiHost& ui, const QString& first, const QString& second, QWidget* parent)
    : TwoPricesDialog(ui, tr("Set Alarm points..."),
        tr("Sound an alarm if either of these points are crossed:"), first, second, ClearLink::No, parent)
{
    setObjectName("setAlarm");
}

OpenPointDialog::OpenPointDialog(UiHost& ui, const QString& price, QWidget* parent)
    : QDialog(parent)
    , ui(ui)
{
    setWindowTitle(tr("Open Position point..."));
    setObjectName("setOpenPoint");
    auto* layout = new QVBoxLayout(this);
    buy = new QRadioButton(tr("Buy at this price"));
    buy->setObjectName("buy");
    // Buy starts checked. Both radios end up children of the dialog, so they exclude each other.
    buy->setChecked(true);
    auto* shortSide = new QRadioButton(tr("Short at this price"));
    shortSide->setObjectName("short");
    layout->addWidget(buy);
    layout->addWidget(shortSide);

    auto* row = new QGridLayout;
    // Column 4 takes the spare width, so the field and the link stay to the left.
    row->setColumnStretch(4, 1);
    field = NumberField("price", 10);
    field->setText(price);
    auto* label = new QLabel(tr("Price:"));
    label->setBuddy(field);
    row->addWidget(label, 0, 0);
    row->addWidget(field, 0, 1);
    HyperLink* clear = ClearValue(this);
    // The link stands apart from the field, so it does not read as the field's unit.
    row->setColumnMinimumWidth(2, fontMetrics().averageCharWidth());
    row->addWidget(clear, 0, 3);
    layout->addLayout(row);
    connect(clear, &HyperLink::Command, this, [this] {
        // Clearing still records the chosen side; only the price becomes 0.
        side = buy->isChecked() ? OpenSide::Buy : OpenSide::Short;
        // `this->` is needed because the constructor's `price` parameter hides the member inside
        // the lambda.
        this->price = 0;
        QDialog::accept();
    });
    Finish(layout, this, tr("OK"));
    field->setFocus();
    field->selectAll();
}

void OpenPointDialog::accept()
{
    // A one-element array lets the shared ReadPrices serve the single field.
    QLineEdit* fields[1] = { field };
    float prices[1] {};
    if (!ReadPrices(ui, fields, prices, 1))
        return;
    // Side and price are set only after the price was read, so a refused OK changes neither.
    side = buy->isChecked() ? OpenSide::Buy : OpenSide::Short;
    price = prices[0];
    QDialog::accept();
}

ClosePointsDialog::ClosePointsDialog(UiHost& ui, const QString& first, const QString& second, QWidget* parent)
    : TwoPricesDialog(ui, tr("Set Close points..."), tr("Close my position if these prices are crossed:"),
        first, second, ClearLink::Yes, parent)
{
    setObjectName("setClosePoints");
}

} // namespace tickvane
