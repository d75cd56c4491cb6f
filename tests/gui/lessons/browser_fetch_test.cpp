/*
 * Tests the lesson browser fetching pages and pictures from local scripted servers. The pages are
 * stored in a cache folder mapped to the server's address, and a cache file is made only from a
 * successful reply. GatedServer holds every reply until the test opens its gate, so a test can act
 * while a fetch is still under way. Each fixture gives the control transfer limits and waits for
 * its fetch threads to end. PumpUntil runs the Qt event loop, where fetch results are delivered.
 */
#include "browser_test_support.h"
#include "support/recording_ui_host.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace tickvane {
namespace {

using test::BrowserFixture;
using test::FileAddress;
using test::PumpUntil;
using test::RecordingUiHost;
using test::ScriptedServer;
using test::TempDir;
using namespace std::chrono_literals;

// Holds a server's replies until the test lets them go (bounded, and always let go at the end
// of the test so the server can stop).
class ReplyGate {
public:
    // Waits at most test::Patience and returns whether or not the gate opened. The predicate also
    // covers an Open that came before the Wait.
    void Wait()
    {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, test::Patience, [this] { return open; });
    }
    // The flag is set under the lock and the waiters are woken after it is released.
    void Open()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// A server that answers every request with one reply, once the test opens its gate.
class GatedServer {
public:
    explicit GatedServer(std::string reply)
        : reply(std::move(reply))
    {
    }
    // The server goes first, so its thread never waits on a gate that is gone.
    ~GatedServer() { gate.Open(); }

    // Public, so a test can open it once it has checked the state while the fetch waits.
    ReplyGate gate;

private:
    std::string reply;

public:
    // Each connection waits at the gate and then sends the same reply. The lambda uses gate and
    // reply, which are declared before server and so exist before its thread can run.
    ScriptedServer server { [this](auto& c) {
        gate.Wait();
        c.Send(reply);
    } };
};

class BrowserFetchTest : public testing::Test {
protected:
    // Transfer limits are given so that a fetch cannot hang.
    BrowserFetchTest()
    {
        browser.resize(400, 300);
        browser.show();
        browser.SetTransferLimits({ 10s, 20s });
    }
    ~BrowserFetchTest() override
    {
        // Fetch threads end before the servers they talk to go.
        EXPECT_TRUE(PumpUntil([this] { return browser.FetchThreadsRunning() == 0; }));
    }

    // Declared first, so the cache folder is removed only after the control.
    TempDir cache;
    // Made before any widget.
    QApplication& application = test::TestApplication();
    RecordingUiHost host;
    BrowserCtrl browser { 3, host };
};

TEST_F(BrowserFetchTest, ASecondNavigationToAPageOnItsWayTakesOverTheFetch)
{
    // The second Navigate to the pending page starts no new fetch. Going to a local page ends the
    // loading state, and coming back joins the fetch still under way: one pending fetch and one
    // request in all.
    GatedServer peer(ScriptedServer::Reply(200, "<body><p>Fetched from the host</p></body>"));
    ScriptedServer& server = peer.server;
    browser.AddCacheMapping(server.Url(), cache.Path());
    const std::string page = server.Url("Modules/Trends/lesson1.txt");

    browser.Navigate(page);
    EXPECT_TRUE(browser.Loading());
    EXPECT_EQ(browser.PageText(), LoadingText);
    browser.Navigate(page);
    browser.Navigate(FileAddress(BrowserFixture("next.txt")));
    EXPECT_FALSE(browser.Loading());
    browser.Navigate(page);
    EXPECT_TRUE(browser.Loading());
    EXPECT_EQ(browser.PendingFetchCount(), 1u);

    peer.gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !browser.Loading(); }));
    EXPECT_EQ(browser.PageText(), "<body><p>Fetched from the host</p></body>");
    EXPECT_EQ(browser.Address(), page);
    EXPECT_EQ(browser.PendingFetchCount(), 0u);
    EXPECT_EQ(server.Requests().size(), 1u);
    // The reply is also written under the cache path that the address maps to.
    EXPECT_EQ(TempDir::Read(cache / "Modules/Trends/lesson1.txt"), "<body><p>Fetched from the host</p></body>");
}

TEST_F(BrowserFetchTest, APageLeftBeforeItArrivesIsCachedButNotShown)
{
    GatedServer peer(ScriptedServer::Reply(200, "<body><p>late</p></body>"));
    ScriptedServer& server = peer.server;
    browser.AddCacheMapping(server.Url(), cache.Path());
    browser.Navigate(server.Url("late.txt"));
    // The user moves on before the reply is let go; the late reply must not replace the page now
    // shown.
    browser.Navigate(FileAddress(BrowserFixture("next.txt")));
    const std::string shown = browser.PageText();
    peer.gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return browser.PendingFetchCount() == 0; }));
    EXPECT_EQ(browser.PageText(), shown);
    EXPECT_TRUE(std::filesystem::exists(cache / "late.txt"));
}

struct ReplyCase {
    const char* name;
    // A status of 0 means the address points at a closed loopback port, so no connection can be
    // made.
    int status; // 0: nobody listens
    const char* shown;
};

class BrowserFetchReplies : public BrowserFetchTest, public testing::WithParamInterface<ReplyCase> { };

TEST_P(BrowserFetchReplies, AFetchThatFailsShowsWhy)
{
    const ReplyCase& c = GetParam();
    std::optional<ScriptedServer> server;
    std::string root = "http://" + test::ClosedLoopbackHostAndPort() + "/";
    if (c.status != 0) {
        server.emplace([&](auto& connection) { connection.Send(ScriptedServer::Reply(c.status, "nothing here")); });
        root = server->Url();
    }
    browser.AddCacheMapping(root, cache.Path());
    browser.Navigate(root + "Modules/missing.txt");
    // A failed fetch ends loading with a message in place of the page and makes no cache file.
    ASSERT_TRUE(PumpUntil([&] { return !browser.Loading(); }));
    EXPECT_EQ(browser.PageText(), c.shown);
    EXPECT_FALSE(std::filesystem::exists(cache / "Modules/missing.txt"));
}

INSTANTIATE_TEST_SUITE_P(Browser, BrowserFetchReplies,
    testing::Values(ReplyCase { "NotFound", 404, PageNotOnServer }, ReplyCase { "ServerError", 500, PageNotOnServer },
        ReplyCase { "Unreachable", 0, ServerUnreachable }),
    [](const auto& info) { return std::string(info.param.name); });

// The address's port is closed. The cached copy shows at once, and the later check against the
// server fails without changing the page or the cached file.
TEST_F(BrowserFetchTest, ACachedPageShowsAtOnceAndItsFailedCheckChangesNothing)
{
    const std::string root = "http://" + test::ClosedLoopbackHostAndPort() + "/";
    browser.AddCacheMapping(root, cache.Path());
    cache.Write("Modules/cached.txt", "<body><p>From the cache</p></body>");
    browser.Navigate(root + "Modules/cached.txt");
    EXPECT_FALSE(browser.Loading());
    EXPECT_EQ(browser.PageText(), "<body><p>From the cache</p></body>");
    ASSERT_TRUE(PumpUntil([&] { return browser.PendingFetchCount() == 0; }));
    EXPECT_EQ(browser.PageText(), "<body><p>From the cache</p></body>");
    EXPECT_EQ(TempDir::Read(cache / "Modules/cached.txt"), "<body><p>From the cache</p></body>");
}

TEST_F(BrowserFetchTest, APictureFromTheHostArrivesAfterThePageAndTakesItsSize)
{
    // A 6 by 4 picture in one colour is saved as PNG, and its bytes are what the gated server
    // sends.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 10));
    TempDir source;
    const auto png = source / "bar.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png.string()), "PNG"));
    const std::string bytes = TempDir::Read(png);
    GatedServer peer(ScriptedServer::Reply(200, bytes));
    ScriptedServer& server = peer.server;
    browser.AddCacheMapping(server.Url(), cache.Path());
    // The page itself is cached, so it shows at once while its picture is fetched from the host.
    cache.Write("Modules/pic.txt", "<body><p>Above</p><img src=\"bar.png\"/><p>Below</p></body>");
    browser.Navigate(server.Url("Modules/pic.txt"));
    ASSERT_EQ(browser.Layout().images.size(), 1u);
    // Until the picture arrives it takes no height in the layout.
    EXPECT_EQ(browser.Layout().images[0].rect.height, 0);
    EXPECT_TRUE(browser.PictureOf(1).isNull());

    peer.gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !browser.PictureOf(1).isNull(); }));
    EXPECT_EQ(browser.Layout().images[0].rect.width, 6);
    // Once the picture arrives, the layout gives it the picture's own size, and it is drawn in
    // that place.
    EXPECT_EQ(browser.Layout().images[0].rect.height, 4);
    const LayoutRect rect = browser.Layout().images[0].rect;
    const QPoint at = browser.PageToViewport(rect.x + 2, rect.y + 2);
    EXPECT_EQ(browser.viewport()->grab().toImage().pixelColor(at), QColor(200, 10, 10));
}

TEST_F(BrowserFetchTest, AFetchStillRunningWhenTheControlClosesIsAbandoned)
{
    GatedServer peer(ScriptedServer::Reply(200, "<body/>"));
    ScriptedServer& server = peer.server;
    // Made with new so it can be deleted while its fetch is waiting on the gate.
    auto* closing = new BrowserCtrl(4, host);
    closing->SetTransferLimits({ 10s, 20s });
    closing->AddCacheMapping(server.Url(), cache.Path());
    closing->Navigate(server.Url("a.txt"));
    // Waiting for the request makes sure the transfer is under way when the control is deleted.
    ASSERT_TRUE(server.WaitForRequests(1, test::Patience));
    delete closing;
    peer.gate.Open();
    // The transfer is cancelled, so its scratch file goes and no cache file is made; its result
    // is posted to nobody.
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::is_empty(cache.Path()); }));
    EXPECT_FALSE(std::filesystem::exists(cache / "a.txt"));
}

} // namespace
} // namespace tickvane
