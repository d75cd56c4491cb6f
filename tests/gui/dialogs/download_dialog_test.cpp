/*
 * Runs whole downloads through DownloadWithDialog and DownloadDialog against a ScriptedServer, a
 * local HTTP server that plays one scripted reply per connection, and writes the files into a
 * TempDir. RecordingUiHost records any message box instead of showing it. DownloadWithDialog
 * returns 1 on success and 0 on failure or cancel. Tests that need to look at a download halfway
 * through let the server hold back the rest of the reply until an atomic flag is set. Meanwhile
 * ProcessUntil keeps the event loop turning, so the dialog's timer and its job can move on.
 */
#include "gui/dialogs/download_dialog.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <atomic>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::RecordingUiHost;
using test::ScriptedServer;
using test::TempDir;
using namespace std::chrono_literals;

// Runs the event loop until `done` holds, at most the tests' patience.
template <typename Done> bool ProcessUntil(Done done)
{
    // test::Patience bounds the wait, so a stuck download fails the ASSERT that calls this instead
    // of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + test::Patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // qWait processes pending events while it waits. Without it, the dialog's timer and the
        // job's signals would never run in this thread.
        QTest::qWait(5);
    }
    return true;
}

TEST(DownloadWindow, ACompleteDownloadClosesWithSuccessAndAFullBar)
{
    test::TestApplication();
    TempDir dir;
    RecordingUiHost ui;
    // A 200 reply with a 3000-byte body: the call returns 1, the file holds all 3000 bytes and no
    // box is shown.
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(200, std::string(3000, 'd'))); });
    const auto target = dir / "data/futures/@ES-daily.txt";
    EXPECT_EQ(DownloadWithDialog(nullptr, ui, server.Url("data/futures/@ES-daily.txt"), target.string(), "E-mini S&P 500"), 1);
    EXPECT_EQ(TempDir::Read(target).size(), 3000u);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(DownloadWindow, ANotFoundReplySaysSoWithTwoBlanksAndLeavesNoFile)
{
    test::TestApplication();
    TempDir dir;
    RecordingUiHost ui;
    ScriptedServer server([](auto& c) { c.Send(ScriptedServer::Reply(404, "<title>404 Not Found</title>")); });
    const auto target = dir / "data/futures/@XX-daily.txt";
    EXPECT_EQ(DownloadWithDialog(nullptr, ui, server.Url("data/futures/@XX-daily.txt"), target.string(), ""), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    // The text has two blanks between its two sentences.
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to download file.  File not found.");
    EXPECT_FALSE(std::filesystem::exists(target));
    // Neither the target nor a ".part" file beside it may be left behind after the failure.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/futures/@XX-daily.txt.part"));
}

TEST(DownloadWindow, NamesTheFileAndShowsNoProgressUntilTheEndWithoutALength)
{
    test::TestApplication();
    TempDir dir;
    RecordingUiHost ui;
    // Atomic because the server script reads it in its hold loop while the test sets it.
    std::atomic<bool> release { false };
    ScriptedServer server([&](auto& c) {
        // A raw reply with no Content-Length, so the total size is unknown until the server closes
        // the connection.
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(2000, 'a'));
        // Holds for at most 3000 × 10 ms, about 30 s, or until the test sets release.
        for (int i = 0; i < 3000 && !release; ++i)
            c.Hold(10ms);
        c.Send(std::string(2000, 'b'));
    });
    DownloadJob::Request request;
    request.url = server.Url("list.txt");
    request.localPath = dir / "list.txt";
    DownloadDialog dialog(ui, std::move(request), "");
    // With an empty description the title is "Downloading: " followed by the URL, and the caption
    // label repeats the title.
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Downloading: " + server.Url("list.txt"));
    EXPECT_EQ(dialog.Caption()->text(), dialog.windowTitle());
    dialog.show();
    ASSERT_TRUE(ProcessUntil([&] { return dialog.Job()->Progress() >= 2000; }));
    // Waits two timer periods after the first 2000 bytes arrive, so the dialog has had time to
    // update. The bar still shows 0 because, without a length, there is no fraction to show.
    QTest::qWait(DownloadDialog::TimerMs * 2);
    EXPECT_EQ(dialog.Bar()->value(), 0);
    release = true;
    ASSERT_TRUE(ProcessUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Once the download ends, a bar that had no length is filled as 100 out of 100.
    EXPECT_EQ(dialog.Bar()->maximum(), 100);
    EXPECT_EQ(dialog.Bar()->value(), 100);
    EXPECT_EQ(TempDir::Read(dir / "list.txt").size(), 4000u);
}

TEST(DownloadWindow, ShowsTheBytesSoFarAgainstTheLength)
{
    test::TestApplication();
    TempDir dir;
    RecordingUiHost ui;
    std::atomic<bool> release { false };
    ScriptedServer server([&](auto& c) {
        // With Content-Length 4000 the bar counts bytes. Its maximum is 4000, and after the first
        // chunk its value is 1000.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nConnection: close\r\n\r\n" + std::string(1000, 'a'));
        for (int i = 0; i < 3000 && !release; ++i)
            c.Hold(10ms);
        c.Send(std::string(3000, 'b'));
    });
    DownloadJob::Request request;
    request.url = server.Url("x.txt");
    request.localPath = dir / "x.txt";
    DownloadDialog dialog(ui, std::move(request), "x");
    dialog.show();
    ASSERT_TRUE(ProcessUntil([&] { return dialog.Bar()->value() == 1000; }));
    EXPECT_EQ(dialog.Bar()->maximum(), 4000);
    release = true;
    ASSERT_TRUE(ProcessUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DownloadWindow, CancelStopsAStalledServerKeepsTheCachedFileAndSaysNothing)
{
    test::TestApplication();
    TempDir dir;
    RecordingUiHost ui;
    const auto target = dir.Write("data/futures/@ES-daily.txt", "cached\n");
    ScriptedServer server([](auto& c) {
        // Declares 100000 bytes, sends only 500 and then stalls for two minutes, so only a cancel
        // can end the download within the test's patience.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(500, 'x'));
        c.Hold(120s);
    });
    int result = -1;
    // A zero-delay timer runs only once the dialog's modal loop inside DownloadWithDialog is
    // turning. The dialog is found as the active modal widget, or else as a visible top-level
    // DownloadDialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DownloadDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<DownloadDialog*>(widget); found && found->isVisible())
                    dialog = found;
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return dialog->Job()->Progress() >= 500; }));
        // Escape cancels. The dialog should hide at once, although the worker is still blocked on
        // the stalled server.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The window goes at once, before the worker has ended.
        EXPECT_FALSE(dialog->isVisible());
    });
    // Blocks until the dialog closes, so the timer above does all the clicking.
    result = DownloadWithDialog(nullptr, ui, server.Url("data/futures/@ES-daily.txt"), target.string(), "E-mini");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui.Boxes().empty());
    // Cancelling leaves the cached file exactly as it was, shows no box and leaves no ".part"
    // file.
    EXPECT_EQ(TempDir::Read(target), "cached\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "data/futures/@ES-daily.txt.part"));
}

} // namespace
} // namespace tickvane
