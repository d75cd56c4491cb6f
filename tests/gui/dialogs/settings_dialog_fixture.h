#pragma once

#include "core/data/price_bar.h"
#include "core/data/trade_record.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane::test {

// Where a click hits the button: a check box or radio button takes clicks only on its mark and
// its text, which sit at its left when a layout makes it wider.
inline QPoint ClickPoint(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return QPoint(6, button->height() / 2);
    return button->rect().center();
}

// Settings over a registry in a fresh folder, a UiHost that records the messages, and helpers that
// work a dialog through its real controls: typing replaces a field's text, OK is clicked.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The tests type numbers the way an English-speaking user does unless they choose a locale.
    SettingsDialogTest()
    {
        TestApplication();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~SettingsDialogTest() override { QLocale::setDefault(QLocale::c()); }

    template <typename Widget> static Widget* Find(QWidget* dialog, const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void Type(QWidget* dialog, const char* field, const QString& text)
    {
        auto* edit = Find<QLineEdit>(dialog, field);
        if (!edit)
            return;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static void Click(QWidget* dialog, const char* button)
    {
        auto* widget = Find<QAbstractButton>(dialog, button);
        if (widget)
            QTest::mouseClick(widget, Qt::LeftButton, {}, ClickPoint(widget));
    }

    // Clicks OK; true when the dialog closed with OK.
    static bool PressOk(QDialog& dialog)
    {
        dialog.setResult(QDialog::Rejected);
        Click(&dialog, "ok");
        return dialog.result() == QDialog::Accepted && !dialog.isVisible();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // One daily bar closing at `close`, shown whole, and an open position of `quantity` taken at it.
    void HoldPosition(int32_t quantity, float close = 50)
    {
        PriceBar bar;
        bar.time = 1'331'000'000;
        bar.open = bar.high = bar.low = bar.close = close;
        settings.series.bars = { bar };
        settings.series.current = 0;
        settings.series.phase = 1;
        TradeRecord trade;
        trade.openTime = bar.time;
        trade.openPrice = close;
        trade.quantity = quantity;
        settings.series.trades = { trade };
    }

    TempDir dir;
    RegistryStore registry { dir / "user.reg" };
    SettingsStore settings { registry, dir.Path() };
    RecordingUiHost ui;
};

} // namespace tickvane::test
