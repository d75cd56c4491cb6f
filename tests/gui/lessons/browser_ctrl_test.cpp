/*
 * Tests the lesson browser control through its public calls and through Qt mouse, key and wheel
 * events sent to its viewport. Covered: local pages, the messages shown for pages it cannot open,
 * marked pages, variables and replacements, link clicks and the notices they raise, hover blocks,
 * scrolling and the slide between pages. BrowserTest makes one shown 420 by 400 control with id 7.
 * Notices are read from its Notify signal with QSignalSpy, and the helpers in
 * browser_test_support.h find links and send events.
 */
#include "browser_test_support.h"
#include "core/lessons/page_source.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::BrowserFixture;
using test::FileAddress;
using test::RecordingUiHost;
using test::TempDir;

// One Notify signal, reduced to its code and text.
struct Notice {
    int code;
    std::string text;
};

// Each Notify carries the code, the control id and the text, in that order. Every signal is
// expected to come from controlId, so a notice from the wrong control fails the test here.
std::vector<Notice> Notices(const QSignalSpy& spy, int controlId)
{
    std::vector<Notice> notices;
    for (const QList<QVariant>& signal : spy) {
        EXPECT_EQ(signal.at(1).toInt(), controlId);
        notices.push_back({ signal.at(0).toInt(), signal.at(2).toString().toStdString() });
    }
    return notices;
}

// Every test starts with a shown control of fixed size, so layouts, scroll ranges and grabbed
// pictures are repeatable.
class BrowserTest : public testing::Test {
protected:
    BrowserTest()
    {
        browser.resize(420, 400);
        browser.show();
    }

    // Made before any widget.
    QApplication& application = test::TestApplication();
    RecordingUiHost host;
    // Id 7 is what the Notices calls in these tests check for.
    BrowserCtrl browser { 7, host };
};

TEST_F(BrowserTest, ShowsALocalPageAndTakesItsFolderAsTheBase)
{
    const auto file = BrowserFixture("links.txt");
    browser.Navigate(FileAddress(file));
    EXPECT_EQ(browser.Address(), FileAddress(file));
    // The base is the page's folder with a trailing slash, so relative links such as next.txt
    // resolve beside the page.
    EXPECT_EQ(browser.Base(), FileAddress(file.parent_path()) + "/");
    EXPECT_FALSE(browser.Loading());
    // White space between the blocks makes empty blocks that take no room.
    const auto& blocks = browser.Document().blocks;
    // Only blocks of type "Text" are counted; the empty ones the comment above mentions are
    // counted with them.
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(), [](const MarkupBlock& b) { return BlockTypeName(b) == "Text"; }), 7);
    EXPECT_EQ(browser.Document().background, (MarkupColour { 255, 255, 255 }));
    EXPECT_TRUE(test::LinkPoint(browser, "next.txt").has_value());
    // The page starts where the window starts, whatever was scrolled before.
    EXPECT_EQ(browser.ScrollPosition(), QPoint(0, 0));
}

TEST_F(BrowserTest, ShowsItsMessagesInPlaceOfPagesItCannotOpen)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string address;
        const char* shown;
    };
    const Case cases[] = {
        { "MissingFile", FileAddress(dir / "absent.txt"), LocalFileMissing },
        { "AFolderIsNoPage", FileAddress(dir.Path()), LocalFileMissing },
        { "ClimbingOut", "../links.txt", NoCacheForAddress },
        { "RemoteWithoutCache", "http://127.0.0.1:9/Modules/a.txt", NoCacheForAddress },
    };
    for (const Case& c : cases) {
        // Each case starts from a page that opened, so its message must replace a page that was
        // shown.
        browser.Navigate(FileAddress(BrowserFixture("links.txt")));
        browser.Navigate(c.address);
        EXPECT_EQ(browser.PageText(), c.shown) << c.name;
        EXPECT_FALSE(browser.Loading()) << c.name;
        // A short message is a plain-text page of one block.
        EXPECT_EQ(browser.Document().blocks.size(), 1u) << c.name;
    }
}

TEST_F(BrowserTest, AMarkedPageIsShownDeciphered)
{
    TempDir dir;
    const std::string page = "<body><p>Only for the learner</p></body>";
    // MarkPage stores the page in its marked form; the browser must give back the original text
    // and lay it out.
    const auto file = dir.Write("marked.txt", MarkPage(page));
    browser.Navigate(FileAddress(file));
    EXPECT_EQ(browser.PageText(), page);
    const auto* text = std::get_if<TextBlock>(&browser.Document().blocks.at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->runs.at(0).words.at(0), "Only");
}

TEST_F(BrowserTest, VariablesAndReplacementsApplyToEveryPage)
{
    // The second SetVariable replaces the first, so "Bea" is shown.
    browser.SetVariable("name", "Ann");
    browser.SetVariable("name", "Bea");
    browser.AddReplacement("&amp;", "&");
    browser.ShowText("<body>\n<p>Hello <#name#>,\tstocks &amp; bonds</p></body>");
    // PageText keeps the variable marker as written but has the newline and the tab turned into
    // spaces and the replacement applied. Only the laid-out words below put the variable's value
    // in.
    EXPECT_EQ(browser.PageText(), "<body> <p>Hello <#name#>, stocks & bonds</p></body>");
    const auto& block = std::get<TextBlock>(browser.Document().blocks.at(0));
    EXPECT_EQ(block.runs.at(0).words, (std::vector<std::string> { "Hello", "Bea,", "stocks", "&", "bonds" }));
}

// One link in links.txt: the code its click must notify, and whether the click goes to the host or
// moves to a new page.
struct LinkCase {
    const char* name;
    const char* target;
    int code;
    bool opened; // handed to the system's browser or mail program
    bool navigates;
};

class BrowserLinks : public BrowserTest, public testing::WithParamInterface<LinkCase> { };

// Each case clicks one link and expects exactly one notice with the link's target as its text. The
// host is asked to open the URL only for the opened cases, and only page links change the address.
TEST_P(BrowserLinks, AClickTellsTheHostAndActsByTheTarget)
{
    const LinkCase& c = GetParam();
    const std::string start = FileAddress(BrowserFixture("links.txt"));
    browser.Navigate(start);
    const std::optional<QPoint> at = test::LinkPoint(browser, c.target);
    ASSERT_TRUE(at.has_value());
    QSignalSpy spy(&browser, &BrowserCtrl::Notify);
    test::Click(browser, *at);
    const std::vector<Notice> notices = Notices(spy, 7);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, c.code);
    EXPECT_EQ(notices[0].text, c.target);
    EXPECT_EQ(host.OpenedUrls(), c.opened ? std::vector<std::string> { c.target } : std::vector<std::string> {});
    if (c.navigates) {
        EXPECT_EQ(browser.Address(), FileAddress(BrowserFixture(c.target)));
        EXPECT_NE(browser.PageText().find("Second page"), std::string::npos);
    } else {
        EXPECT_EQ(browser.Address(), start);
    }
}

INSTANTIATE_TEST_SUITE_P(Browser, BrowserLinks,
    testing::Values(LinkCase { "HostCommand", "int://replay", 101, false, false },
        LinkCase { "Web", "http://127.0.0.1:9/help", 102, true, false },
        LinkCase { "SecureWeb", "https://127.0.0.1:9/secure", 102, true, false },
        LinkCase { "Mail", "mailto:support@example.com", 102, true, false },
        LinkCase { "Page", "next.txt", 100, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTest, APressAndReleaseOnDifferentLinksFollowsNeither)
{
    browser.Navigate(FileAddress(BrowserFixture("links.txt")));
    QSignalSpy spy(&browser, &BrowserCtrl::Notify);
    // The press and the release land on different links, so neither counts as a click and no
    // notice is raised.
    test::SendMouse(browser, QEvent::MouseButtonPress, *test::LinkPoint(browser, "int://replay"));
    test::SendMouse(browser, QEvent::MouseButtonRelease, *test::LinkPoint(browser, "next.txt"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(BrowserTest, HoverBlocksReportEntryAndExitAndChangeTheirBackground)
{
    browser.Navigate(FileAddress(BrowserFixture("links.txt")));
    // The test relies on the hover note being the last laid-out text in links.txt.
    const LaidOutText& note = browser.Layout().texts.back();
    ASSERT_EQ(note.block->onMouseOver, "noteOn");
    ASSERT_TRUE(note.background.has_value());
    // Right of the note's words, inside its rounded corners.
    const QPoint inside = browser.PageToViewport(note.background->Right() - 10, note.background->y + 4);
    // A point 20 pixels under the note's box, so a move there leaves the block.
    const QPoint below = browser.PageToViewport(note.background->Right() - 10, note.box.Bottom() + 20);
    // grab() pictures the whole control, frame included, so the viewport's position is added to
    // turn a viewport point into a picture point.
    const QPoint shadePoint = inside + browser.viewport()->pos();

    const QColor before = browser.grab().toImage().pixelColor(shadePoint);
    QSignalSpy spy(&browser, &BrowserCtrl::Notify);
    // Entering raises the first notice; the second move stays inside the block and must raise
    // nothing more.
    test::SendMouse(browser, QEvent::MouseMove, inside);
    test::SendMouse(browser, QEvent::MouseMove, inside + QPoint(2, 1));
    const QColor hovered = browser.grab().toImage().pixelColor(shadePoint);
    // Leaving, entering again and then the Leave event give the exit, entry and exit that make
    // four notices in all.
    test::SendMouse(browser, QEvent::MouseMove, below);
    test::SendMouse(browser, QEvent::MouseMove, inside);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(browser.viewport(), &leave);

    const std::vector<Notice> notices = Notices(spy, 7);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].code, 104);
    EXPECT_EQ(notices[0].text, "noteOn");
    EXPECT_EQ(notices[1].code, 105);
    EXPECT_EQ(notices[1].text, "noteOff");
    EXPECT_EQ(notices[2].code, 104);
    EXPECT_EQ(notices[3].code, 105);
    // White shading to light grey near the top, yellow while the pointer is over it.
    EXPECT_GT(before.blue(), 180);
    EXPECT_EQ(hovered, QColor(255, 255, 0));
}

TEST_F(BrowserTest, ALinkGlowsAndShowsTheHandWhileThePointerIsOverIt)
{
    browser.Navigate(FileAddress(BrowserFixture("links.txt")));
    const QPoint link = *test::LinkPoint(browser, "next.txt");
    // The link's area, in the window's picture.
    const LaidOutText* owner = nullptr;
    LayoutRect area;
    for (const LaidOutText& text : browser.Layout().texts)
        for (const LinkArea& a : text.links)
            if (text.block->runs[static_cast<size_t>(a.run)].target == "next.txt") {
                owner = &text;
                area = a.rect;
            }
    ASSERT_NE(owner, nullptr);
    // Counts the pixels in the link's area that pass the given colour test, mapping each page
    // point into the grabbed picture as above.
    const auto countColour = [&](auto test) {
        const QImage picture = browser.grab().toImage();
        int count = 0;
        for (int y = area.y; y < area.Bottom(); ++y)
            for (int x = area.x; x < area.Right(); ++x)
                count += test(picture.pixelColor(browser.PageToViewport(x, y) + browser.viewport()->pos())) ? 1 : 0;
        return count;
    };
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    const auto red = [](QColor c) { return c.red() > 200 && c.blue() < 60 && c.green() < 60; };
    EXPECT_GT(countColour(blue), 10);
    EXPECT_EQ(countColour(red), 0);
    EXPECT_EQ(browser.viewport()->cursor().shape(), Qt::ArrowCursor);

    // With the pointer over the link the cursor becomes a hand and the link's pixels turn from
    // blue to red.
    test::SendMouse(browser, QEvent::MouseMove, link);
    EXPECT_EQ(browser.viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GT(countColour(red), 10);
    EXPECT_EQ(countColour(blue), 0);

    // The bottom-left corner of the viewport lies off the link, so the arrow comes back.
    test::SendMouse(browser, QEvent::MouseMove, QPoint(2, browser.viewport()->height() - 2));
    EXPECT_EQ(browser.viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Builds a page of the given number of one-line paragraphs; 80 makes it several windows tall.
std::string LongPage(int paragraphs)
{
    std::string page = "<body>";
    for (int i = 0; i < paragraphs; ++i)
        page += "<p>Paragraph " + std::to_string(i) + " of a page much taller than its window.</p>";
    return page + "</body>";
}

// Sends one wheel event at (10, 10) in the viewport with both a pixel delta and an angle delta, so
// a test can give either or both.
void Wheel(BrowserCtrl& browser, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, browser.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(browser.viewport(), &event);
}

TEST_F(BrowserTest, KeysWheelAndTouchpadScrollTheTallPage)
{
    browser.ShowText(LongPage(80));
    QScrollBar* vertical = browser.verticalScrollBar();
    const int view = browser.viewport()->height();
    // The bar's range is the laid-out height less one window; the second check makes sure the page
    // is taller than three windows.
    ASSERT_EQ(vertical->maximum(), browser.Layout().contentHeight - view);
    ASSERT_GT(vertical->maximum(), 3 * view);
    // Processing events lets the scroll bars show or hide before their visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(browser.horizontalScrollBar()->isVisible());

    struct Step {
        const char* name;
        std::function<void()> act;
        int expected;
    };
    // Returns a step action that presses one key on the control when run.
    const auto key = [&](Qt::Key k) { return [&, k] { QTest::keyClick(&browser, k); }; };
    const std::vector<Step> steps {
        { "Down", key(Qt::Key_Down), 25 },
        { "DownAgain", key(Qt::Key_Down), 50 },
        { "Up", key(Qt::Key_Up), 25 },
        { "PageDown", key(Qt::Key_PageDown), 25 + view },
        { "PageUp", key(Qt::Key_PageUp), 25 },
        { "WheelNotchDown", [&] { Wheel(browser, {}, { 0, -120 }); }, 100 },
        { "HalfNotchUp", [&] { Wheel(browser, {}, { 0, 60 }); }, 100 - 37 },
        { "TouchpadPixels", [&] { Wheel(browser, { 0, -17 }, { 0, -40 }); }, 100 - 37 + 17 },
        { "End", key(Qt::Key_End), vertical->maximum() },
        { "DownAtTheEndStays", key(Qt::Key_Down), vertical->maximum() },
        { "Home", key(Qt::Key_Home), 0 },
        { "UpAtTheTopStays", key(Qt::Key_Up), 0 },
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(vertical->value(), step.expected) << step.name;
    }

    // What is drawn follows: the paragraph at the top of the window changes with the scroll.
    const QImage top = browser.viewport()->grab().toImage();
    QTest::keyClick(&browser, Qt::Key_PageDown);
    EXPECT_NE(browser.viewport()->grab().toImage(), top);
}

TEST_F(BrowserTest, AShortPageHidesTheBarsAndANewPageStartsAtTheTop)
{
    // A page scrolled down is replaced by a short page: the new page starts at the top, has no
    // scroll range and hides the bar.
    browser.ShowText(LongPage(80));
    QTest::keyClick(&browser, Qt::Key_PageDown);
    ASSERT_GT(browser.verticalScrollBar()->value(), 0);
    browser.Navigate(FileAddress(BrowserFixture("next.txt")));
    EXPECT_EQ(browser.ScrollPosition(), QPoint(0, 0));
    EXPECT_EQ(browser.verticalScrollBar()->maximum(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser.verticalScrollBar()->isVisible());
}

TEST_F(BrowserTest, AWordWiderThanThePageScrollsSideways)
{
    // A word of 300 W characters is wider than the 420-pixel control and cannot be wrapped.
    browser.ShowText("<body><p>" + std::string(300, 'W') + "</p></body>");
    QScrollBar* horizontal = browser.horizontalScrollBar();
    EXPECT_GT(horizontal->maximum(), 0);
    // With Shift a notch scrolls sideways by 75, and the Left key then moves back by 25.
    Wheel(browser, {}, { 0, -120 }, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 75);
    QTest::keyClick(&browser, Qt::Key_Left);
    EXPECT_EQ(horizontal->value(), 50);
}

TEST_F(BrowserTest, TheSlideBringsTheNewPageInOnItsTimerAndIgnoresThePointerMeanwhile)
{
    // The control takes ownership of the timer, so a reference is kept to tick it by hand.
    auto timer = std::make_unique<test::ManualSlideTimer>();
    test::ManualSlideTimer& clock = *timer;
    browser.SetSlideTimer(std::move(timer));
    const std::string page = FileAddress(BrowserFixture("links.txt"));
    // A plain navigation does not slide and leaves the clock stopped.
    browser.Navigate(page);
    EXPECT_FALSE(clock.running);
    const QPoint link = *test::LinkPoint(browser, "int://replay");

    // The same page slides in over itself, so its links lie under the pointer throughout.
    browser.Navigate(page, 1);
    const int height = browser.viewport()->height();
    EXPECT_TRUE(clock.running);
    EXPECT_EQ(clock.interval, BrowserCtrl::SlideInterval);
    // The slide starts with the new page a full viewport height below its place.
    EXPECT_EQ(browser.SlideOffset(), height);
    QSignalSpy spy(&browser, &BrowserCtrl::Notify);
    clock.Tick();
    // The first tick moves the page up by 38 pixels.
    EXPECT_EQ(browser.SlideOffset(), height - 38);
    test::SendMouse(browser, QEvent::MouseMove, link);
    // While the page slides, a move and a click over a link change neither the cursor nor the
    // notices.
    test::Click(browser, link);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(browser.viewport()->cursor().shape(), Qt::ArrowCursor);

    int previous = browser.SlideOffset();
    int ticks = 1;
    // Bounded at 1000 ticks. Each tick that leaves the slide running moves it up by 8 to 38
    // pixels; the last one brings it to 0 and stops the clock.
    while (clock.running && ticks < 1000) {
        clock.Tick();
        ++ticks;
        if (clock.running) {
            EXPECT_GE(previous - browser.SlideOffset(), 8);
            EXPECT_LE(previous - browser.SlideOffset(), 38);
        }
        previous = browser.SlideOffset();
    }
    EXPECT_FALSE(clock.running);
    EXPECT_EQ(browser.SlideOffset(), 0);
    // Since every tick but the last moves at least 8 pixels, the slide needs at most height / 8 +
    // 1 ticks; a 400-pixel viewport would allow 51.
    EXPECT_LE(ticks, height / 8 + 1);
    // Once the slide is over, the same click on the link is handled again.
    test::Click(browser, link);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(BrowserTest, ALinkWithTheSlideEffectSlidesTheNextPageIn)
{
    auto timer = std::make_unique<test::ManualSlideTimer>();
    test::ManualSlideTimer& clock = *timer;
    browser.SetSlideTimer(std::move(timer));
    browser.Navigate(FileAddress(BrowserFixture("links.txt")));
    // A click on next.txt from links.txt starts a slide.
    test::Click(browser, *test::LinkPoint(browser, "next.txt"));
    EXPECT_TRUE(clock.running);
    clock.Tick();
    // The old page's white is pushed up; the new page's green comes in below it.
    const QImage mid = browser.viewport()->grab().toImage();
    const int right = browser.viewport()->width() - 3;
    // The column 3 pixels from the right edge is sampled at the top and at the bottom of the
    // viewport.
    EXPECT_EQ(mid.pixelColor(right, 2), QColor(255, 255, 255));
    EXPECT_EQ(mid.pixelColor(right, browser.viewport()->height() - 3), QColor(128, 255, 128));
    for (int i = 0; i < 1000 && clock.running; ++i)
        clock.Tick();
    EXPECT_EQ(browser.viewport()->grab().toImage().pixelColor(2, 2), QColor(128, 255, 128));
}

} // namespace
} // namespace tickvane
