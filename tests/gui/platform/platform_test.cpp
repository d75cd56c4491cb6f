/*
 * Checks the Qt platform layer: face and size mapping for fonts, text, colour and time
 * conversions, pictures drawn at a device pixel ratio, QtUiHost's posting, repaint and beep
 * behaviour, and QtSoundPlayer's cache of effects. Each test first calls test::TestApplication,
 * because fonts, pixmaps and posted events need an application object. ProcessUntil stands in for
 * the UI thread's event loop, so work that the host queued runs on the test's own thread.
 */
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"
#include "gui/platform/qt_adapters.h"
#include "gui/platform/qt_sound_player.h"
#include "gui/platform/qt_ui_host.h"
#include "support/qt_test_app.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFontInfo>
#include <QSoundEffect>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tickvane {
namespace {

// Runs the UI thread's queue until `done` holds; bounded by a count of rounds, not by time.
template <typename Done> bool ProcessUntil(Done done)
{
    // The condition is checked before each round, so a condition that already holds returns at
    // once. The final call re-checks it, so a condition reached during the last round still counts
    // as success.
    for (int round = 0; round < 2000 && !done(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(MappedFont, GivesInstalledFacesAtTheRightPixelSizes)
{
    test::TestApplication();
    struct Case {
        const char* face;
        int height;
        FontWeight weight;
        int pixels;
        const char* family;
        bool bold;
    };
    // Across the rows, a negative height is the pixel size itself (-12 gives 12, -14 gives 14). A
    // positive height gives a smaller size (20 gives 18, 16 gives 14, 12 gives 11). A lower-case
    // face name still matches, and a weight word in the name turns bold on even with
    // FontWeight::Normal.
    const Case cases[] = {
        // The bitmap face's smallest size (cell 13) serves every smaller request.
        { "MS Sans Serif", 10, FontWeight::Normal, 12, "Liberation Sans", false },
        { "MS Sans Serif", 10, FontWeight::Bold, 12, "Liberation Sans", true },
        { "MS Sans Serif", -12, FontWeight::Normal, 12, "Liberation Sans", false },
        { "MS Sans Serif", 16, FontWeight::Normal, 14, "Liberation Sans", false },
        { "Arial", -12, FontWeight::Normal, 12, "Liberation Sans", false },
        { "Arial", 20, FontWeight::Normal, 18, "Liberation Sans", false },
        { "arial bold", 12, FontWeight::Normal, 11, "Liberation Sans", true },
        { "Arial Black", -14, FontWeight::Normal, 14, "DejaVu Sans", true },
        { "Some Other Face", -13, FontWeight::Normal, 13, "Liberation Sans", false },
    };
    for (const Case& c : cases) {
        // Labels any failure with the face and height, so the failing row can be found.
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        const QFont font = MappedFont(c.face, c.height, c.weight);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
        // QFontInfo reports what the font system actually matched, so these checks catch a
        // substituted family or a rescaled size that the QFont alone would hide.
        const QFontInfo installed(font);
        EXPECT_EQ(installed.family().toStdString(), c.family) << "the face is installed and used";
        EXPECT_EQ(installed.pixelSize(), c.pixels);
    }
}

TEST(QtAdapters, ConvertTextColoursAndTimes)
{
    // The literal is split because a hex escape would otherwise swallow the following "5" as
    // another hex digit. The UTF-8 bytes must arrive unchanged in the QString.
    EXPECT_EQ(ToQString("Margin Use: \xe2\x88\x92"
                        "5"),
        QString::fromUtf8("Margin Use: \xe2\x88\x92"
                          "5"));
    EXPECT_EQ(ToStdString(QStringLiteral("Buy")), "Buy");
    EXPECT_EQ(DisplayText("Open\r\nWP/20"), "Open\nWP/20");
    // A lone CR or a lone LF is left as it is; only the CR LF pair becomes LF.
    EXPECT_EQ(DisplayText("a\rb\nc"), "a\rb\nc") << "only the pair is a line break";
    EXPECT_EQ(ToQColor(EntryGreen), QColor(0, 192, 0));
    EXPECT_EQ(ToButtonColour(QColor(192, 0, 0)), ExitRed);
    // A date value of 0 means no time: it gives an invalid QDateTime, and an invalid one converts
    // back to 0. The round trip with 1,000,000,000 shows that whole seconds survive.
    EXPECT_FALSE(ToQDateTime(0).isValid());
    EXPECT_EQ(ToDateValue(ToQDateTime(1'000'000'000)), 1'000'000'000);
    EXPECT_EQ(ToDateValue(QDateTime()), 0);
}

TEST(Pictures, AreDrawnAtTheDevicePixelRatio)
{
    test::TestApplication();
    for (const char* name : { "IDB_NEXT", "IDB_NEXTSEL", "IDB_NOWARROW", "IDB_NOWBUBBLE", "IDB_LIVEHELP",
             "IDB_LIVEHELPSEL", "IDB_LOGO", "IDB_ARROWBUTTON", "IDB_ARROWBUTTONSEL" }) {
        SCOPED_TRACE(name);
        const QSize logical = PictureSize(name);
        ASSERT_FALSE(logical.isEmpty());
        const QPixmap one = Picture(name, 1.0);
        const QPixmap two = Picture(name, 2.0);
        EXPECT_EQ(one.size(), logical);
        // At ratio 2 the pixmap has twice the pixels but the same device-independent size, so it
        // is drawn sharper rather than shown larger.
        EXPECT_EQ(two.size(), logical * 2);
        EXPECT_EQ(two.deviceIndependentSize().toSize(), logical);
        // Something is drawn: the picture is not one flat colour.
        const QImage image = two.toImage();
        bool varied = false;
        // Each pixel is compared with the top-left one; both loops stop at the first difference.
        for (int y = 0; y < image.height() && !varied; ++y)
            for (int x = 0; x < image.width() && !varied; ++x)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varied);
    }
    // An unknown name yields a null pixmap and an empty size rather than an error.
    EXPECT_TRUE(Picture("IDB_NOSUCH").isNull());
    EXPECT_TRUE(PictureSize("IDB_NOSUCH").isEmpty());

    // The now-arrow points left: its tip is at the left edge, half way down.
    const QImage arrow = Picture("IDB_NOWARROW", 2.0).toImage();
    // At ratio 2, column 2 lies near the left edge. It is mostly opaque at mid-height and fully
    // transparent near the top, which places the tip at the left middle.
    EXPECT_GT(qAlpha(arrow.pixel(2, arrow.height() / 2)), 128);
    EXPECT_EQ(qAlpha(arrow.pixel(2, 1)), 0);
}

TEST(QtUiHost, PostRunsTasksFromAnyThreadOnTheUiThread)
{
    test::TestApplication();
    QtUiHost host;
    std::atomic<int> ran = 0;
    // Starts true; any task that runs off the UI thread clears it, so a single stray task fails
    // the test.
    std::atomic<bool> onUiThread = true;
    QThread* ui = QThread::currentThread();
    std::thread worker([&] {
        for (int i = 0; i < 10; ++i)
            host.Post([&] {
                if (QThread::currentThread() != ui)
                    onUiThread = false;
                ++ran;
            });
    });
    worker.join();
    // All ten posts are complete once the worker has joined, yet none has run, because Post only
    // queues work for the UI thread.
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the UI thread gets to it";
    EXPECT_TRUE(ProcessUntil([&] { return ran.load() == 10; }));
    EXPECT_TRUE(onUiThread.load());
}

TEST(QtUiHost, TasksStillQueuedWhenTheHostGoesNeverRun)
{
    test::TestApplication();
    bool ran = false;
    {
        QtUiHost host;
        host.Post([&] { ran = true; });
    }
    // Both calls flush anything still pending after the host's destruction; the task must still
    // not run.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

TEST(QtUiHost, KeepsWorkingAfterItsWindowIsGone)
{
    test::TestApplication();
    auto* window = new QWidget;
    QtUiHost host(window);
    // The window is gone before any Post or Repaint, so neither may rely on it.
    delete window;
    bool ran = false;
    host.Post([&] { ran = true; });
    host.Repaint();
    EXPECT_TRUE(ProcessUntil([&] { return ran; }));
}

TEST(QtUiHost, BeepsAudiblyWhereTheSystemBeepIsSilent)
{
    test::TestApplication();
    int fallbacks = 0;
    // The second argument is called when the system beep makes no sound; counting its calls shows
    // that Beep fell back exactly once.
    QtUiHost host(nullptr, [&] { ++fallbacks; });
    host.Beep();
    // The tests run on the offscreen platform, which has no bell of its own.
    ASSERT_TRUE(QtUiHost::SystemBeepIsSilent());
    EXPECT_EQ(fallbacks, 1);
}

TEST(QtUiHost, TheBuiltInWarningToneIsPartOfTheProgram)
{
    test::TestApplication();
    // Nothing is played: a test machine may have a sound system that never answers.
    QtUiHost::LoadBuiltInSounds();
    // The ":/" path reads from Qt's compiled-in resources, not from a file on disk.
    QFile tone(":/sounds/warning.wav");
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    const QByteArray bytes = tone.readAll();
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    // A wave file is a RIFF container whose form type sits at bytes 8 to 11; the size check rules
    // out a header with no sound data.
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
    EXPECT_GT(bytes.size(), 1000);
}

TEST(QtUiHost, RepaintFromAWorkerIsCarriedToTheUiThread)
{
    test::TestApplication();
    QtUiHost host;
    std::atomic<int> repaints = 0;
    std::atomic<bool> onUiThread = true;
    QThread* ui = QThread::currentThread();
    host.SetRepaint([&] {
        if (QThread::currentThread() != ui)
            onUiThread = false;
        ++repaints;
    });
    // Repaint is called off the UI thread. The callback set by SetRepaint must still run only on
    // the UI thread, and only once.
    std::thread worker([&] { host.Repaint(); });
    worker.join();
    EXPECT_TRUE(ProcessUntil([&] { return repaints.load() == 1; }));
    EXPECT_TRUE(onUiThread.load());
}

TEST(QtSoundPlayer, KeepsOneEffectPerFileAndIsSilentForMissingFiles)
{
    test::TestApplication();
    test::TempDir folder;
    // A valid, tiny wave file: 8 kHz, 8-bit, mono, 8 samples of silence.
    const char header[]
        = "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\x08\0\0\0";
    {
        std::ofstream out(folder.Path() / "DeriZEntry.wav", std::ios::binary);
        // sizeof counts the literal's terminating null, which must not be written.
        out.write(header, sizeof header - 1);
        out.write("\x80\x80\x80\x80\x80\x80\x80\x80", 8);
    }
    QtSoundPlayer player(folder.Path());
    player.Play("NoSuchSound.wav");
    player.Play("");
    // A missing file and an empty name both leave the cache empty rather than holding a failed
    // effect.
    EXPECT_EQ(player.EffectCount(), 0u);
    EXPECT_EQ(player.EffectFor("NoSuchSound.wav"), nullptr);

    player.Play("DeriZEntry.wav");
    const QSoundEffect* first = player.EffectFor("DeriZEntry.wav");
    ASSERT_NE(first, nullptr);
    player.Play("DeriZEntry.wav");
    player.Play("DeriZEntry.wav");
    // Repeated plays of one name reuse the cached effect, so the count stays at one.
    EXPECT_EQ(player.EffectFor("DeriZEntry.wav"), first) << "the same effect object plays it again";
    EXPECT_EQ(player.EffectCount(), 1u);
}

} // namespace
} // namespace tickvane
