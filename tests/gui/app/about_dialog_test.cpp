#include "app_harness.h"
#include "gui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace tickvane {
namespace {

using test::WindowHarness;

TEST(AboutDialog, NamesTheProgramItsVersionAsBuiltAndItsMaker)
{
    // Makes sure the QApplication exists before any widget is built.
    test::App();
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Tickvane");
    EXPECT_EQ(dialog.nameLabel->text(), "Tickvane");
    // The version is the project's as the build gave it, and agrees with the settings' texts.
    EXPECT_EQ(dialog.versionLabel->text(),
        QString("Version %1.%2").arg(QString::fromLatin1(SettingsStore::VersionMajor), QString::fromLatin1(SettingsStore::VersionMinor)));
    EXPECT_TRUE(QRegularExpression("^Copyright \u00A9 20\\d\\d Morrowgate$")
                    .match(dialog.copyrightLabel->text())
                    .hasMatch())
        << dialog.copyrightLabel->text().toStdString();
}

TEST(AboutDialog, OpensFromTheHelpMenuOnceAndClosesWithOk)
{
    WindowHarness h;
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    // Triggering the action and calling RunCommand further down both go through the same command
    // id.
    h.window->Action(40011)->trigger();
    AboutDialog* about = h.window->About();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    // A second time raises the same dialog.
    h.window->RunCommand(40011);
    EXPECT_EQ(h.window->About(), about);
    // Only one AboutDialog child exists, so the second run raised the first dialog rather than
    // building another.
    EXPECT_EQ(h.window->findChildren<AboutDialog*>().size(), 1);
    // No message box was recorded on the way.
    EXPECT_TRUE(h.ui.Boxes().empty());

    // Fixed in size, large enough for its texts.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_GE(about->width(), about->copyrightLabel->sizeHint().width());

    QPushButton* ok = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Deferred deletions are flushed so the closed dialog is really destroyed before About() is
    // expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(h.window->About(), nullptr);
}

} // namespace
} // namespace tickvane
