/*
 * Checks the price dialogs for alarm, open and close points, each built from price texts already
 * formatted. OK reads each field in the user's locale. An empty or unreadable field gives 0, while
 * a negative price is refused with the PriceRange message and focus on that field. The
 * "clearValue" link accepts at once with zero prices. ClosePointStartPrices and PointPriceText
 * work out the starting texts of the close-point dialog from the series' points and the price now.
 */
#include "core/trading/point_entries.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/point_dialogs.h"
#include "settings_dialog_fixture.h"

#include <QRadioButton>

namespace tickvane {
namespace {

using test::SettingsDialogTest;

using PointDialogsTest = SettingsDialogTest;

void ClickLink(QDialog& dialog)
{
    // Finds the link by its object name and clicks near its left end, at half its height, so the
    // click lands on the text.
    auto* link = dialog.findChild<HyperLink*>("clearValue");
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
}

TEST_F(PointDialogsTest, AlarmPricesReadEmptyOrUnreadableTextAsZero)
{
    struct Case {
        const char* first;
        const char* second;
        float one, two;
    };
    // "abc" reads as 0 rather than being refused, and "1,234.5" reads with its group separator as
    // 1234.5.
    const Case cases[]
        = { { "51.25", "", 51.25F, 0 }, { "", "48", 0, 48 }, { "abc", "1,234.5", 0, 1234.5F } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        AlarmPricesDialog dialog(ui, "50.00", "");
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Set Alarm points...");
        EXPECT_EQ(Find<QLineEdit>(&dialog, "price1")->text(), "50.00");
        EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, "price1"));
        Type(&dialog, "price1", c.first);
        Type(&dialog, "price2", c.second);
        ASSERT_TRUE(PressOk(dialog));
        EXPECT_FLOAT_EQ(dialog.First(), c.one);
        EXPECT_FLOAT_EQ(dialog.Second(), c.two);
    }
    // Empty or unreadable prices never raise a box.
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(PointDialogsTest, NegativePricesAreRefused)
{
    AlarmPricesDialog alarms(ui, "", "");
    alarms.show();
    Type(&alarms, "price2", "-1");
    EXPECT_FALSE(PressOk(alarms));
    EXPECT_EQ(alarms.focusWidget(), Find<QLineEdit>(&alarms, "price2"));

    // The open-point and close-point dialogs refuse a negative price in the same way.
    OpenPointDialog open(ui, "10.00");
    open.show();
    Type(&open, "price", "-0.5");
    EXPECT_FALSE(PressOk(open));

    ClosePointsDialog close(ui, "10.00", "");
    close.show();
    Type(&close, "price1", "-3");
    EXPECT_FALSE(PressOk(close));

    const std::string refusal = std::string("Error: ") + point_messages::PriceRange;
    // The fixture's host records each refusal as "Error: " plus its message, so three refusals
    // give three equal entries.
    EXPECT_EQ(Messages(), (std::vector<std::string> { refusal, refusal, refusal }));
}

TEST_F(PointDialogsTest, OpenPointReturnsTheSideAndThePrice)
{
    OpenPointDialog dialog(ui, "50.00");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Open Position point...");
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "buy")->isChecked());
    EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, "price"));
    Click(&dialog, "short");
    Type(&dialog, "price", "48.5");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(dialog.Side(), OpenSide::Short);
    EXPECT_FLOAT_EQ(dialog.Price(), 48.5F);

    OpenPointDialog buy(ui, "50.00");
    buy.show();
    // OK without edits returns the preset Buy side and the prefilled 50.
    ASSERT_TRUE(PressOk(buy));
    EXPECT_EQ(buy.Side(), OpenSide::Buy);
    EXPECT_FLOAT_EQ(buy.Price(), 50);
}

TEST_F(PointDialogsTest, ClearValueClosesAtOnceWithNoPrice)
{
    OpenPointDialog open(ui, "50.00");
    open.show();
    Type(&open, "price", "-7"); // what the field holds does not matter
    // The link accepts even with the invalid -7 in the field and returns a price of 0.
    ClickLink(open);
    EXPECT_EQ(open.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(open.Price(), 0);

    ClosePointsDialog close(ui, "55.00", "45.00");
    close.show();
    ClickLink(close);
    EXPECT_EQ(close.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(close.First(), 0);
    EXPECT_FLOAT_EQ(close.Second(), 0);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(PointDialogsTest, ClosePointsStartAtThePointsOrThePriceNow)
{
    struct Case {
        const char* name;
        float point1, point2;
        QString first, second;
    };
    // No point set gives the price now once, with the second field empty. One point set puts the
    // price now into the other field. A second point equal to the price now comes out empty, like
    // an unset one.
    const Case cases[] = {
        { "none set: the price now, once", 0, 0, "50.00", "" },
        { "both set", 55, 45, "55.00", "45.00" },
        { "the first set", 55, 0, "55.00", "50.00" },
        { "the second set", 0, 45, "50.00", "45.00" },
        { "the second equal to the price now", 0, 50, "50.00", "" },
    };
    // Every case below expects the price now to be shown as 50.00.
    HoldPosition(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.series.closePoint1 = c.point1;
        settings.series.closePoint2 = c.point2;
        const ClosePointStart start = ClosePointStartPrices(settings.series);
        const int decimals = settings.series.PriceDecimals();
        EXPECT_EQ(PointPriceText(start.first, decimals), c.first);
        EXPECT_EQ(PointPriceText(start.second, decimals), c.second);
    }
}

TEST_F(PointDialogsTest, PricesAreShownWithTheInstrumentsDecimalsInTheUsersLocale)
{
    // 1.23456 rounded to 4 decimals gives "1.2346", and a price of 0 gives an empty text, which is
    // why unset points show blank.
    EXPECT_EQ(PointPriceText(1.23456F, 4), "1.2346");
    EXPECT_EQ(PointPriceText(0, 2), "");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German uses a decimal comma and no grouping in the shown text. A typed "1.200,25", with "."
    // as the group separator, reads as 1200.25.
    EXPECT_EQ(PointPriceText(1234.5F, 2), "1234,50");
    ClosePointsDialog dialog(ui, "1234,50", "");
    dialog.show();
    Type(&dialog, "price2", "1.200,25");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_FLOAT_EQ(dialog.First(), 1234.5F);
    EXPECT_FLOAT_EQ(dialog.Second(), 1200.25F);
}

} // namespace
} // namespace tickvane
