/*
 * Checks three things: how a link's text becomes the address it opens, what a click on a HyperLink
 * or a BitmapButton sends, and how each control sizes and draws itself. UrlCatcher takes over the
 * http, https and mailto handlers for as long as it lives, so any address a control opens is
 * recorded in its list and no browser starts. Each test first calls test::TestApplication, then
 * parents its controls to a shown window so that the QTest mouse events reach them. A command is
 * observed through a QSignalSpy on the control's Command signal, and an opened address through the
 * catcher's list.
 */
#include "gui/controls/bitmap_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/platform/pictures.h"
#include "support/qt_test_app.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Catches what a link would open, so no browser starts during the tests.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the slot named "Open" on this object for every address with one of
    // these schemes, so that name must stay a slot and keep this spelling.
    UrlCatcher()
    {
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Removes the handlers again, so that an address opened after this test cannot reach a catcher
    // that no longer exists.
    ~UrlCatcher() override
    {
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Holds every address handed over, in the order it came, as text; the tests compare it with
    // the list they expect.
    QStringList opened;

public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

TEST(LinkTarget, PutsHttpInFrontOnlyWithoutAScheme)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "www.example.com/manual", "http://www.example.com/manual" },
        { "example.com", "http://example.com" },
        { "localhost:8470/help", "http://localhost:8470/help" },
        { "http://example.com", "http://example.com" },
        { "HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM" },
        { "https://example.com/a?b=c", "https://example.com/a?b=c" },
        { "mailto:support@example.com", "mailto:support@example.com" },
        { "MailTo:x@example.com", "MailTo:x@example.com" },
        { "  example.com  ", "http://example.com" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkTarget(c.text).toStdString(), c.expected) << "text \"" << c.text << "\"";
}

TEST(HyperLink, APositiveIdSendsItsCommandAndOpensNothingWithoutATarget)
{
    test::TestApplication();
    UrlCatcher catcher;
    QWidget window;
    // An empty target with the positive id 106: a click should emit Command(106) and open no
    // address.
    auto* link = new HyperLink(106, "Set Open Point", {}, &window);
    window.show();
    QSignalSpy commands(link, &HyperLink::Command);
    // Point (3, 3) sits inside the link whatever its text, so the click lands on it.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 106);
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST(HyperLink, ATargetOpensWithHttpInFrontAndIdZeroSendsNothing)
{
    test::TestApplication();
    UrlCatcher catcher;
    QWidget window;
    // Id 0 together with a target: a click opens the target with http in front and sends no
    // command.
    auto* link = new HyperLink(0, "User manual", "www.example.com/manual", &window);
    window.show();
    QSignalSpy commands(link, &HyperLink::Command);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(catcher.opened, QStringList { "http://www.example.com/manual" });

    // A release outside the link (the press began on it) opens nothing.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
    // The count stays at 1, the address opened by the full click above, because a press on the
    // link followed by a release outside it does not count as a click.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 3));
    EXPECT_EQ(catcher.opened.size(), 1);
}

TEST(HyperLink, IsSizedToItsMeasuredText)
{
    test::TestApplication();
    HyperLink shortLink(1, "Go");
    HyperLink longLink(1, "Press here to read the whole manual");
    const QFontMetrics metrics(shortLink.font());
    EXPECT_LT(shortLink.width(), longLink.width());
    // The long link is at least as wide as its first two words measured in its own font, which
    // shows that its width comes from the measured text.
    EXPECT_GE(longLink.width(), QFontMetrics(longLink.fontMetrics()).horizontalAdvance("Press here"));
    EXPECT_GT(shortLink.height(), 8);
}

TEST(BitmapButton, TakesItsPicturesSizeAndSendsOnReleaseInside)
{
    test::TestApplication();
    QWidget window;
    window.resize(300, 100);
    // 1104 is the command id and "IDB_LIVEHELP" the picture. The button should take exactly that
    // picture's size and never take keyboard focus.
    auto* help = new BitmapButton(1104, "IDB_LIVEHELP", &window);
    window.show();
    EXPECT_EQ(help->size(), PictureSize("IDB_LIVEHELP"));
    EXPECT_EQ(help->focusPolicy(), Qt::NoFocus);
    QSignalSpy commands(help, &BitmapButton::Command);
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 1104);

    // IsPressed holds while the button is down. Moving off the button and releasing there adds no
    // second command.
    QTest::mousePress(help, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(help->IsPressed());
    QTest::mouseMove(help, QPoint(help->width() + 5, 10));
    QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(help->width() + 5, 10));
    EXPECT_EQ(commands.count(), 1);
}

TEST(BitmapButton, ThePressedPictureShowsWhilePressed)
{
    test::TestApplication();
    QWidget window;
    auto* help = new BitmapButton(1104, "IDB_LIVEHELP", &window);
    window.show();
    // grab renders the button. The pressed image must differ from the raised one, and after the
    // release the raised image must come back exactly.
    const QImage up = help->grab().toImage();
    QTest::mousePress(help, Qt::LeftButton, {}, QPoint(10, 10));
    const QImage down = help->grab().toImage();
    QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NE(up, down);
    EXPECT_EQ(help->grab().toImage(), up);
}

TEST(BitmapButtonHyper, OpensItsTargetAndSendsOnlyAPositiveId)
{
    test::TestApplication();
    UrlCatcher catcher;
    QWidget window;
    auto* withId = new BitmapButtonHyper(1104, "IDB_LIVEHELP", {}, &window);
    auto* withTarget = new BitmapButtonHyper(0, "IDB_LOGO", "example.com", &window);
    // Moves the second button 50 pixels down, so the two buttons do not sit on top of each other
    // in the window.
    withTarget->move(0, 50);
    window.show();
    QSignalSpy idCommands(withId, &BitmapButton::Command);
    QSignalSpy targetCommands(withTarget, &BitmapButton::Command);
    QTest::mouseClick(withId, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(withTarget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(idCommands.count(), 1);
    EXPECT_EQ(targetCommands.count(), 0);
    EXPECT_EQ(catcher.opened, QStringList { "http://example.com" });
    // A button with a target shows the pointing-hand cursor.
    EXPECT_EQ(withTarget->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
} // namespace tickvane

#include "link_and_bitmap_test.moc"
