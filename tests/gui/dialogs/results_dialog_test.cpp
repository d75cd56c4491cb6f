/*
 * Tests for the results dialog shown after a trading session, and for the alias dialog, run
 * against either a real score server in a temporary folder or a scripted peer that answers with a
 * fixed body or stalls. Each test builds a session's facts with StockFacts and wires
 * ResultsServices to the fixture's settings and background jobs. It then shows the dialog and
 * pumps the event loop until the dialog stops waiting, before checking painted texts, widgets and
 * stored settings. Settings live on a registry file inside a per-test temporary folder, so nothing
 * one test stores reaches another. Transfers that outlive a dialog are awaited with WaitForJobs
 * before the fixture is torn down.
 */
#include "core/net/http_client.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/alias_dialog.h"
#include "gui/dialogs/results_dialog.h"
#include "server/running_server.h"
#include "support/qt_test_app.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace tickvane {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Shared by every dialog and by the direct uploads below. The stalled-peer test counts on the
// second value, 30 s, being half the 60 s hold of its peers, so transfers give up first.
constexpr TransferLimits Limits { 10s, 30s };

// An IBM session over 2012 with buy and hold fixed at 4.00%, so any gain above 4 brings the "You
// beat buy and hold!" line. Tests vary only the gain and the trade count. The dates come back in
// texts such as "IBM - from 2012-01-03 to 2012-12-28".
ResultsFacts StockFacts(float gain, int32_t trades)
{
    ResultsFacts facts;
    facts.score.gainPercent = gain;
    facts.score.trades = trades;
    facts.score.buyHoldPercent = 4.0f;
    facts.symbol = "IBM";
    facts.companyName = "International Business Machines";
    facts.start = ParseDate("2012-01-03");
    facts.sessionDays = 360;
    facts.firstDay = ParseDate("2012-01-03");
    facts.lastDay = ParseDate("2012-12-28");
    return facts;
}

// Settings over a registry of their own, and the jobs the dialogs run their exchanges on.
class ResultsDialogTest : public testing::Test {
protected:
    // Makes sure a Qt application exists before a test body creates any widget. The members built
    // before this body are stores and jobs, not widgets.
    ResultsDialogTest() { test::TestApplication(); }

    // Each call returns a fresh copy, so a test may set showTrades on its own copy without
    // touching dialogs built from other calls.
    ResultsServices Services(const std::string& hostAndPort)
    {
        ResultsServices services(settings, jobs, "http://" + hostAndPort);
        services.limits = Limits;
        services.settle = 0ms;
        return services;
    }

    // Runs the event loop until the dialog has its list (bounded).
    static bool WaitForList(const ResultsDialog& dialog)
    {
        // Each poll pumps the event loop before checking, so work queued for the GUI thread can
        // reach the dialog. The result is false if the bound passes while the dialog still waits.
        return test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return !dialog.Waiting();
        });
    }

    // Used once a dialog is gone, while its exchange or upload may still run on a job; the result
    // is true only when no job is left.
    bool WaitForJobs()
    {
        return test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return jobs.Running() == 0;
        });
    }

    // An exact match against one whole painted string, not a substring. So "Unable to get High
    // score list..." is a different text from the same words followed by "(3)".
    static bool Shows(const ResultsDialog& dialog, const QString& text)
    {
        return dialog.PaintedTexts().contains(text);
    }

    static void Click(QWidget* widget)
    {
        // A left click with no modifiers at the widget's centre, so it lands inside buttons and
        // links of any size.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    TempDir dir;
    // Members are built in declaration order, and each of these three uses the one declared above
    // it, so the order must stay.
    RegistryStore registry { dir / "user.reg" };
    SettingsStore settings { registry, dir.Path() };
    BackgroundJobs jobs;
};

TEST_F(ResultsDialogTest, TwoSessionsOnTheSameDatesSeeEachOthersScoresOnTheRealServer)
{
    TempDir serverDir;
    test::RunningServer server(serverDir.Path());
    ASSERT_TRUE(server.opened);

    // The alias is read from settings when the dialog is built, so it has to be set first; this
    // score goes up under Pat.
    settings.alias = "Pat";
    ResultsDialog first(StockFacts(5.5f, 3), Services(server.HostAndPort()));
    first.show();
    EXPECT_EQ(first.windowTitle(), "Tickvane Trading Results");
    EXPECT_TRUE(first.Waiting());
    // Right after show the exchange is still running, so only the waiting text is painted.
    EXPECT_TRUE(Shows(first, "Retrieving scores..."));
    ASSERT_TRUE(WaitForList(first));
    EXPECT_EQ(first.Reply().status, ScoreStatus::Read);
    EXPECT_FALSE(Shows(first, "Retrieving scores..."));
    // The server started empty, so this session's own score is the only one known.
    EXPECT_TRUE(Shows(first, "You are the first person to trade this stock on these dates."));
    Click(first.ContinueButton());
    EXPECT_EQ(first.result(), ResultsDialog::ContinueResult);

    // The second session sees the first one's 5.50 under Pat, ranked below its own 7.25, and 7.25
    // beats the 4.00% buy and hold.
    settings.alias = "Lee";
    ResultsDialog second(StockFacts(7.25f, 2), Services(server.HostAndPort()));
    second.show();
    ASSERT_TRUE(WaitForList(second));
    const QStringList texts = second.PaintedTexts();
    for (const char* expected : { "The stock you just traded from 2012-01-03 for 12 months was:",
             "IBM (International Business Machines)", "You made 7.25% in 2 trades.",
             "You beat buy and hold! Buy and hold only scored 4.00%", "High Scores",
             "IBM - from 2012-01-03 to 2012-12-28", "Score", "Date", "User name", "1st", "7.25%", "2nd", "5.50%",
             "Pat", "You got a high score!", "Give a name or alias.",
             "2 people have traded this stock over this timeframe so far." })
        EXPECT_TRUE(texts.contains(expected)) << expected << "\n" << texts.join("\n").toStdString();
    // Two people: no average line.
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("average")) << text.toStdString();
    // One's own row carries the alias field with focus and its text selected.
    ASSERT_TRUE(second.AliasField()->isVisible());
    EXPECT_EQ(second.AliasField()->text(), "Lee");
    // The own score of 7.25 ranks first, so the alias field sits on row 0.
    EXPECT_EQ(second.AliasField()->geometry().top(), second.RowTop(0));
    // Tall enough for one line of the field's font plus 2 px.
    EXPECT_GE(second.AliasField()->height(), second.AliasField()->fontMetrics().height() + 2);
    // Enter in the alias field is Continue.
    QTest::keyClick(second.AliasField(), Qt::Key_Return);
    EXPECT_EQ(second.result(), ResultsDialog::ContinueResult);
    // Continue hides the dialog as well as setting its result.
    EXPECT_FALSE(second.isVisible());
}

TEST_F(ResultsDialogTest, ARenamedAliasReachesTheListAndIsStoredExactly)
{
    TempDir serverDir;
    test::RunningServer server(serverDir.Path());
    {
        // No alias is set here, so the field opens on the settings' default, which the typing
        // below replaces.
        ResultsDialog dialog(StockFacts(9, 1), Services(server.HostAndPort()));
        dialog.show();
        ASSERT_TRUE(WaitForList(dialog));
        ASSERT_TRUE(dialog.AliasField()->isVisible());
        // Selects the whole text so the keys replace the alias rather than add to it.
        dialog.AliasField()->selectAll();
        // A name with spaces, an ampersand, an underscore and a multi-byte UTF-8 letter checks
        // that nothing is escaped or cut on the way.
        QTest::keyClicks(dialog.AliasField(), QString::fromUtf8("Ann & Bo_2 \xc3\x9cnal"));
        Click(dialog.ContinueButton());
        EXPECT_EQ(dialog.result(), ResultsDialog::ContinueResult);
    }
    const std::string alias = "Ann & Bo_2 \xc3\x9cnal";
    EXPECT_EQ(settings.alias, alias);
    EXPECT_EQ(settings.ReadText("Alias"), alias);
    // The score carrying the new alias may still be on its way to the server on a job, so the next
    // dialog waits for it to arrive.
    ASSERT_TRUE(WaitForJobs());

    settings.alias = "Lee";
    ResultsDialog later(StockFacts(1, 1), Services(server.HostAndPort()));
    later.show();
    ASSERT_TRUE(WaitForList(later));
    // Two rows: the renamed 9.00 first and this session's 1.00 second.
    ASSERT_EQ(later.Reply().rows.size(), 2u);
    EXPECT_EQ(later.Reply().rows[0].name, alias);
    EXPECT_TRUE(Shows(later, QString::fromStdString(alias)));
}

TEST_F(ResultsDialogTest, ContinueWhileLoadingAndClosingMidTransferAreSafe)
{
    // The peer serves one connection at a time, so each dialog gets a stalled peer of its own.
    const auto stall = [](test::ScriptedServer::Connection& c) { c.Hold(60s); };
    // A stall keeps its connection for 60 s, so a dialog on it never gets a reply in time.
    test::ScriptedServer first(stall);
    test::ScriptedServer second(stall);
    {
        ResultsDialog dialog(StockFacts(2, 1), Services(first.HostAndPort()));
        dialog.show();
        // Waiting for the request to reach the peer makes Continue and the delete below happen in
        // the middle of a transfer.
        ASSERT_TRUE(first.WaitForRequests(1, test::Patience));
        EXPECT_TRUE(dialog.Waiting());
        // Continue works even before the list comes, and the dialog is destroyed at the end of the
        // scope while its transfer is still pending.
        Click(dialog.ContinueButton());
        EXPECT_EQ(dialog.result(), ResultsDialog::ContinueResult);
    }
    {
        auto* dialog = new ResultsDialog(StockFacts(2, 1), Services(second.HostAndPort()));
        dialog->show();
        ASSERT_TRUE(second.WaitForRequests(1, test::Patience));
        // Deleted outright while its transfer is in flight, with no result set first.
        delete dialog;
    }
    // Both transfers give up by themselves, long before the stalled peers let go (60 s, while
    // the wait is bounded at half of that).
    ASSERT_TRUE(WaitForJobs());
    // Lets anything the finished jobs left on the event loop run while the fixture is still alive.
    QCoreApplication::processEvents();
}

TEST_F(ResultsDialogTest, StatusTextsForNoReplyAndOtherVersions)
{
    struct Case {
        const char* name;
        std::string body;
        const char* expected;
    };
    // The number in parentheses tells the reply shapes apart: another version gives 3, a single
    // line gives 2, and a summary line with only two fields gives 4.
    const Case cases[] = {
        { "OtherVersion", "V2.0\n1\t1\t0.00\n", "Unable to get High score list...(3)" },
        { "OneLine", "V1.0", "Unable to get High score list...(2)" },
        { "SummaryOfTwo", "V1.0\n1\t1\n", "Unable to get High score list...(4)" },
    };
    for (const Case& c : cases) {
        test::ScriptedServer server([&](test::ScriptedServer::Connection& connection) {
            connection.Send(test::ScriptedServer::Reply(200, c.body));
        });
        ResultsDialog dialog(StockFacts(2, 1), Services(server.HostAndPort()));
        dialog.show();
        ASSERT_TRUE(WaitForList(dialog)) << c.name;
        EXPECT_TRUE(Shows(dialog, c.expected)) << c.name;
        // With no usable list there is no own row, so the alias field stays hidden.
        EXPECT_FALSE(dialog.AliasField()->isVisible()) << c.name;
    }
    // Nobody listens on the port any more.
    uint16_t port = 0;
    {
        // The port is taken here and given back when the server goes out of scope, leaving a port
        // that refuses connections.
        test::ScriptedServer gone([](test::ScriptedServer::Connection&) {});
        port = gone.Port();
    }
    ResultsDialog dialog(StockFacts(2, 1), Services("127.0.0.1:" + std::to_string(port)));
    dialog.show();
    ASSERT_TRUE(WaitForList(dialog));
    // A failed connection shows the message with no number after it.
    EXPECT_TRUE(Shows(dialog, "Unable to get High score list..."));
}

TEST_F(ResultsDialogTest, PeopleAverageMysteryNoteAndPlainTextNames)
{
    struct Case {
        const char* name;
        bool mystery;
        int32_t trades;
        std::string reply;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // NoRowsYet has no trades and no rows, so no rank appears. ThreeMysteryPeople checks that a
    // name with markup is painted as literal text. AverageWithoutTrades shows the average line
    // with no mystery note.
    const std::vector<Case> cases {
        { "NoRowsYet", false, 0, "V1.0\n4\t1\t0.00\n", { "You have no score because you didn't make any trades.",
            "No high scores exist yet for this stock.", "You are the first person to trade this stock on these dates." },
            { "1st" } },
        { "ThreeMysteryPeople", true, 2,
            "V1.0\n9\t3\t1.50\n2026-01-05\t<b>me</b>\t3.00\t0\n2026-01-05\tyou\t2.00\t1\n",
            { "High Scores - Mystery trading", "<b>me</b>", "2nd", "* Only scores for people who traded this stock randomly are shown.",
                "3 people have randomly traded this stock over this timeframe so far.",
                "Congratulations! You beat the average score of 1.50%" },
            {} },
        { "AverageWithoutTrades", false, 0, "V1.0\n9\t5\t1.50\n2026-01-05\tPat\t3.00\t0\n",
            { "The average score is 1.50%", "5 people have traded this stock over this timeframe so far." },
            { "* Only scores for people who traded this stock randomly are shown." } },
    };
    for (const Case& c : cases) {
        test::ScriptedServer server([&](test::ScriptedServer::Connection& connection) {
            connection.Send(test::ScriptedServer::Reply(200, c.reply));
        });
        // A gain of 2.0 for sessions with trades and 0 for those without.
        ResultsFacts facts = StockFacts(c.trades > 0 ? 2.0f : 0.0f, c.trades);
        facts.mystery = c.mystery;
        ResultsDialog dialog(facts, Services(server.HostAndPort()));
        dialog.show();
        ASSERT_TRUE(WaitForList(dialog)) << c.name;
        const QStringList texts = dialog.PaintedTexts();
        for (const char* text : c.shown)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << c.name << ": " << text << "\n"
                                                                 << texts.join("\n").toStdString();
        for (const char* text : c.hidden)
            EXPECT_FALSE(texts.contains(QString::fromUtf8(text))) << c.name << ": " << text;
        // The trades link is shown only when the session made trades.
        EXPECT_EQ(dialog.TradesLink()->isVisible(), c.trades > 0) << c.name;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        // The request names the session kind: mystery with trades gives _Random_, chosen with
        // trades gives _Chosen_, and no trades gives _None_. ThreeMysteryPeople thus sends
        // _Random_, and the other two cases send _None_.
        EXPECT_NE(requests[0].find(c.mystery && c.trades > 0 ? "_Random_" : c.trades > 0 ? "_Chosen_" : "_None_"),
            std::string::npos)
            << requests[0];
    }
}

TEST_F(ResultsDialogTest, ALongListKeepsContinueOnScreenAndOnesOwnRowInView)
{
    // Twenty players scoring 60.00 down to 41.00, then this session's -3.00, so the own row is the
    // 21st and last.
    std::string reply = "V1.0\n30\t40\t1.00\n";
    for (int i = 0; i < 20; ++i)
        reply += "2026-01-05\tplayer " + std::to_string(i) + "\t" + std::to_string(60 - i) + ".00\t0\n";
    reply += "2026-01-05\tme\t-3.00\t1\n";
    test::ScriptedServer server([&](test::ScriptedServer::Connection& c) { c.Send(test::ScriptedServer::Reply(200, reply)); });
    ResultsDialog dialog(StockFacts(-3, 4), Services(server.HostAndPort()));
    // Placed low, as a dialog may be when its list has not come yet.
    dialog.move(0, dialog.screen()->availableGeometry().bottom() - dialog.height());
    dialog.show();
    ASSERT_TRUE(WaitForList(dialog));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Shows(dialog, "21th"));
    EXPECT_TRUE(Shows(dialog, "11th"));
    EXPECT_TRUE(Shows(dialog, "4th"));
    // Rows are spaced exactly one LineStep apart, and that step leaves room for the alias field's
    // text plus 2 px.
    EXPECT_EQ(dialog.RowTop(1) - dialog.RowTop(0), dialog.LineStep());
    EXPECT_GE(dialog.LineStep(), QFontMetrics(dialog.AliasField()->font()).height() + 2);

    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << "the dialog leaves the screen";
    // The button's rectangle mapped into dialog coordinates, so it can be compared with the
    // dialog's own rect.
    const QRect button(dialog.ContinueButton()->mapTo(&dialog, QPoint(0, 0)), dialog.ContinueButton()->size());
    EXPECT_TRUE(dialog.rect().contains(button)) << "Continue lies outside the dialog";
    // The own row is the last one; the list scrolls to it.
    ASSERT_TRUE(dialog.AliasField()->isVisible());
    // A non-empty visible region means the scroll area has moved far enough to show the last row.
    EXPECT_FALSE(dialog.AliasField()->visibleRegion().isEmpty());
}

TEST_F(ResultsDialogTest, TheShortFormExchangesNothingAndTheTradesLinkNeedsTheList)
{
    test::ScriptedServer server([](test::ScriptedServer::Connection& c) {
        c.Send(test::ScriptedServer::Reply(200, "V1.0\n1\t1\t0.00\n"));
    });
    ResultsFacts facts = StockFacts(0, 2);
    // An imported file gives the short form, which makes no score exchange at all.
    facts.imported = true;
    facts.fileName = "mine.txt";
    facts.score.hideBuyHold = true;
    int shown = 0;
    QWidget* dialogSeen = nullptr;
    ResultsServices services = Services(server.HostAndPort());
    // Counts the calls and records which widget was passed as parent.
    services.showTrades = [&shown, &dialogSeen](QWidget* parent) {
        ++shown;
        dialogSeen = parent;
    };
    ResultsDialog dialog(facts, services);
    dialog.show();
    EXPECT_EQ(dialog.DialogForm(), ResultsDialog::Form::Short);
    EXPECT_FALSE(dialog.Waiting());
    EXPECT_EQ(dialog.PaintedTexts(),
        (QStringList { "Trading session complete for the file:", "mine.txt", "You lost 0.00% in 2 trades." }));
    ASSERT_TRUE(dialog.TradesLink()->isEnabled());
    Click(dialog.TradesLink());
    EXPECT_EQ(shown, 1);
    // The dialog passes itself as the parent of what showTrades opens.
    EXPECT_EQ(dialogSeen, &dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), ResultsDialog::ClosedResult);
    // The scripted server was never contacted by the short form.
    EXPECT_TRUE(server.Requests().empty());

    ResultsDialog withoutList(facts, Services(server.HostAndPort()));
    // Without a showTrades callback the trades link is disabled.
    EXPECT_FALSE(withoutList.TradesLink()->isEnabled());
    EXPECT_EQ(withoutList.FriendLink()->Target(), "mailto:");
}

// Both forms drawn against the reference server with others' scores on the list: every text lies
// inside the dialog, and Continue shows its colour. With TICKVANE_PICTURES set to a folder the
// pictures are saved there (scripts/screenshots does it at 100 % and 200 %).
TEST_F(ResultsDialogTest, BothFormsDrawEveryTextInsideTheDialog)
{
    TempDir serverDir;
    test::RunningServer server(serverDir.Path());
    // Three other people's scores go up directly, so the full form has a list to draw besides this
    // session's own row.
    for (const auto& [name, gain] : { std::pair { "Pat", 14.2 }, std::pair { "Lee", 9.75 }, std::pair { "Kim", -3.5 } }) {
        ScoreUpload upload = ResultsUpload(StockFacts(0, 1), "other", name);
        upload.title.gainPercent = gain;
        // Each upload must succeed, or the list drawn below would be shorter than intended.
        ASSERT_TRUE(FetchUrl(ScoreRequestUrl("http://" + server.HostAndPort(), upload), nullptr, { nullptr, nullptr, Limits }));
    }
    settings.alias = "Anonymous";
    ResultsServices services = Services(server.HostAndPort());
    services.showTrades = [](QWidget*) {};
    ResultsDialog full(StockFacts(11.5f, 6), services);
    full.show();
    ASSERT_TRUE(WaitForList(full));
    ResultsFacts fileFacts = StockFacts(-2.25f, 3);
    fileFacts.imported = true;
    fileFacts.fileName = "Sample-daily.txt";
    ResultsDialog shortForm(fileFacts, services);
    shortForm.show();
    // Nobody has a score for this stock yet, and this session made no trades.
    ResultsFacts untraded = StockFacts(0, 0);
    untraded.symbol = "MSFT";
    untraded.companyName = "Microsoft Corporation";
    ResultsDialog first(untraded, services);
    first.show();
    ASSERT_TRUE(WaitForList(first));
    EXPECT_TRUE(Shows(first, "No high scores exist yet for this stock."));
    // A stalled peer holds the fourth dialog in its waiting state, so the waiting circle gets
    // drawn.
    test::ScriptedServer stalled([](test::ScriptedServer::Connection& c) { c.Hold(60s); });
    ResultsDialog waiting(StockFacts(3, 2), Services(stalled.HostAndPort()));
    waiting.show();
    ASSERT_TRUE(stalled.WaitForRequests(1, test::Patience));
    ASSERT_TRUE(waiting.Waiting());
    // The hub of the waiting circle, on the canvas whether or not the list scrolls.
    const auto circle = std::find_if(waiting.Items().begin(), waiting.Items().end(),
        [](const ResultsPaintItem& item) { return item.kind == ResultsPaintItem::Kind::WaitingCircle; });
    ASSERT_NE(circle, waiting.Items().end());
    const QImage canvasPicture = waiting.Canvas()->grab().toImage();
    // Item rectangles are in logical pixels, and the grab is in device pixels, hence the scale by
    // the ratio.
    const QColor hub = canvasPicture.pixelColor(circle->rect.center() * canvasPicture.devicePixelRatio());
    // The hub must be clearly blue, with blue at least 100 above red.
    EXPECT_GT(hub.blue(), hub.red() + 100);

    const char* folder = std::getenv("TICKVANE_PICTURES");
    for (ResultsDialog* dialog : { &full, &shortForm, &waiting, &first }) {
        QCoreApplication::processEvents();
        const QRect canvas = dialog->Canvas()->rect();
        for (const ResultsPaintItem& item : dialog->Items())
            EXPECT_TRUE(canvas.contains(item.rect)) << item.text.toStdString();
        const QImage picture = dialog->grab().toImage();
        // Left of the caption, inside the button's oval.
        const QWidget* button = dialog->ContinueButton();
        // 20 px from the button's left and at half its height, which is left of the caption and
        // inside the oval.
        const QPoint centre = button->mapTo(dialog, QPoint(20, button->height() / 2));
        const QColor shown = picture.pixelColor(centre * picture.devicePixelRatio());
        EXPECT_GT(shown.blue(), shown.red() + 60) << "Continue at " << centre.x() << "," << centre.y();
        if (folder) {
            const QString name = dialog == &full ? "results-long"
                : dialog == &waiting             ? "results-waiting"
                : dialog == &first               ? "results-first"
                                                 : "results-short";
            // Pictures from a grab with a ratio above 1 get an @2x suffix, so runs at 100 % and
            // 200 % don't overwrite each other.
            const QString scale = picture.devicePixelRatio() > 1 ? "@2x" : "";
            picture.save(QString("%1/%2%3.png").arg(folder, name, scale), "PNG");
        }
    }
}

TEST_F(ResultsDialogTest, TheAliasDialogStoresOnOkOnly)
{
    settings.alias = "Anonymous";
    {
        AliasDialog dialog(settings);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Change Alias");
        EXPECT_EQ(dialog.Field()->text(), "Anonymous");
        dialog.Field()->setText("Nobody");
        // Cancel leaves both the in-memory alias and the registry untouched.
        Click(dialog.CancelButton());
    }
    EXPECT_EQ(settings.alias, "Anonymous");
    // Nothing was ever written for Alias in this test's registry.
    EXPECT_EQ(settings.ReadText("Alias"), "");
    AliasDialog dialog(settings);
    dialog.show();
    dialog.Field()->setText(QString::fromUtf8("Ann & Bo_2 \xc3\x9cnal"));
    Click(dialog.OkButton());
    // OK stores the text unchanged, both in memory and in the registry.
    EXPECT_EQ(settings.alias, "Ann & Bo_2 \xc3\x9cnal");
    EXPECT_EQ(settings.ReadText("Alias"), "Ann & Bo_2 \xc3\x9cnal");
}

} // namespace
} // namespace tickvane
