/*
 * Plays a list of scripted actions against the live main window. RunNext takes the next non-empty
 * action, queues its own next call first and hands the words to Run, which performs the verb and
 * returns false to end the script. An import queues nothing itself: it sets waitingForLoad, and
 * the SessionBegun handler resumes the script, guarded by a timeout. Fail marks the driver
 * stopped, writes a line to standard error and exits the application with status 1.
 */
#include "gui/app/window_driver.h"

#include "core/trading/settings_store.h"
#include "core/util/dates.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/chart/chart_window.h"
#include "gui/dialogs/session_setup_dialog.h"
#include "gui/dialogs/trades_list_dialog.h"
#include "gui/lessons/browser_ctrl.h"
#include "gui/lessons/front_door.h"
#include "gui/platform/qt_ui_host.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace tickvane {

namespace {

// A load of the largest sample takes a second or two; only a hung loader reaches this.
constexpr int LoadBoundMs = 120'000;

// Maps a key name to a Qt key; any other name gives 0, which Run reports as a failure.
int KeyFor(const QString& name)
{
    if (name == "space")
        return Qt::Key_Space;
    if (name == "enter")
        return Qt::Key_Return;
    return 0;
}

} // namespace

WindowDriver::WindowDriver(MainWindow& window, QStringList actions)
    : QObject(&window)
    , window(window)
    , actions(std::move(actions))
{
    // Only a load this driver started resumes the script; sessions begun any other way are
    // ignored. The resume is queued so that it runs after the session-start code has returned.
    connect(&window, &MainWindow::SessionBegun, this, [this] {
        if (!waitingForLoad)
            return;
        waitingForLoad = false;
        QTimer::singleShot(0, this, &WindowDriver::RunNext);
    });
}

void WindowDriver::Start()
{
    QTimer::singleShot(0, this, &WindowDriver::RunNext);
}

void WindowDriver::RunNext()
{
    // Blank entries are skipped without spending an event-loop turn.
    while (!stopped && next < actions.size()) {
        // next advances before the action runs, so a queued call that fires inside a modal
        // dialog's loop continues with the following action instead of repeating this one.
        const QString action = actions.at(next++).trimmed();
        if (action.isEmpty())
            continue;
        const QStringList words = action.split(' ', Qt::SkipEmptyParts);
        // The next action is queued before this one runs: an action that opens a modal dialog
        // (the end of a session shows the results) runs the rest inside the dialog's own loop.
        // A load queues its successor when the session has begun.
        if (words.at(0) != "import")
            QTimer::singleShot(0, this, &WindowDriver::RunNext);
        // A false result ends the script; every verb that returns false has already asked the
        // application to exit, through Fail or quit.
        if (!Run(words)) {
            stopped = true;
            return;
        }
        // The timer remembers which action it guards. If the session began and later actions moved
        // next on, the check no longer matches and the old timer does nothing.
        if (waitingForLoad) {
            const int waitedFor = next;
            QTimer::singleShot(LoadBoundMs, this, [this, waitedFor] {
                if (waitingForLoad && next == waitedFor)
                    Fail("the price file did not load in time");
            });
        }
        return;
    }
}

bool WindowDriver::Run(const QStringList& words)
{
    const QString& verb = words.at(0);
    const QString rest = words.mid(1).join(' ');
    if (verb == "import") {
        // Set before the call so that a SessionBegun emitted during ImportPriceFile finds it set;
        // it is cleared again if the import is refused.
        waitingForLoad = true;
        if (!window.ImportPriceFile(rest.toStdString())) {
            waitingForLoad = false;
            Fail("cannot import " + rest);
            return false;
        }
        return true;
    }
    if (verb == "step") {
        const int count = rest.toInt();
        // Stops once the session is over, so a count past the end sends no extra Next commands. A
        // non-numeric count converts to 0 and presses nothing.
        for (int i = 0; i < count && !window.Session().SessionOver(); ++i)
            window.RunCommand(command::Next);
        return true;
    }
    if (verb == "command") {
        window.RunCommand(rest.toInt());
        return true;
    }
    if (verb == "set") {
        // Exactly one '=' is accepted: "a=b=c" splits into three parts and fails.
        const QStringList pair = rest.split('=');
        if (pair.size() != 2
            || !window.Session().Settings().SetValue(pair[0].toStdString(), pair[1].toStdString())) {
            Fail("no such setting: " + rest);
            return false;
        }
        return true;
    }
    if (verb == "key") {
        const int key = KeyFor(rest);
        if (key == 0) {
            Fail("no such key: " + rest);
            return false;
        }
        // The events go straight to the chart widget rather than through focus, each carrying the
        // text a real keypress would, a space or a carriage return.
        QWidget* target = window.Chart();
        const QString text = key == Qt::Key_Space ? QString(" ") : QString("\r");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        return true;
    }
    if (verb == "size" && words.size() == 3) {
        window.resize(words[1].toInt(), words[2].toInt());
        QCoreApplication::processEvents();
        return true;
    }
    if (verb == "grab") {
        QCoreApplication::processEvents();
        // The window with the dialogs open over it, as the user sees them.
        QPixmap picture = window.grab();
        // Each visible child dialog is painted onto the window's picture at its frame's offset
        // from the window's top-left.
        QPainter painter(&picture);
        for (QDialog* dialog : window.findChildren<QDialog*>()) {
            if (dialog->isVisible())
                painter.drawPixmap(dialog->frameGeometry().topLeft() - window.geometry().topLeft(), dialog->grab());
        }
        painter.end();
        if (!picture.save(rest, "PNG")) {
            Fail("cannot save " + rest);
            return false;
        }
        return true;
    }
    if (verb == "grab-dialog") {
        QCoreApplication::processEvents();
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            Fail("no dialog is open");
            return false;
        }
        if (!dialog->grab().save(rest, "PNG")) {
            Fail("cannot save " + rest);
            return false;
        }
        return true;
    }
    if (verb == "page" && words.size() == 3) {
        // A lesson page in the browser, as large as the window, saved as a picture.
        QtUiHost host(&window);
        // The browser and its host exist only for this action. The page gets one pass of the event
        // loop to draw before it is grabbed.
        BrowserCtrl browser(0, host);
        browser.resize(window.size());
        browser.show();
        browser.Navigate(words[1].toStdString());
        QCoreApplication::processEvents();
        if (!browser.grab().save(words[2], "PNG")) {
            Fail("cannot save " + words[2]);
            return false;
        }
        return true;
    }
    if (verb == "front") {
        auto* door = window.findChild<FrontDoor*>();
        const QStringList args = rest.split(' ', Qt::SkipEmptyParts);
        if (!door || args.isEmpty()) {
            Fail("no front door for: " + words.join(' '));
            return false;
        }
        if (args[0] == "intro") {
            door->OpenIntro();
        } else if (args[0] == "close") {
            door->CloseAll();
        } else if (args[0] == "setup") {
            door->OpenSetup();
        } else if (args[0] == "local") {
            // Only writes UseLocalModulesValue as 1 in the settings; nothing is opened.
            window.Session().Settings().WriteDword(UseLocalModulesValue, 1);
        } else if (args[0] == "welcome") {
            door->OpenWelcome();
            // args.value gives an empty string when there is no second word, so "welcome" alone
            // leaves the intro in place.
            if (args.value(1) == "skip" && door->Welcome())
                door->Welcome()->SkipIntro();
        } else if (args[0] == "lessons") {
            door->OpenLessons(args.value(1).toStdString(), args.value(2).toStdString());
        } else {
            Fail("unknown action: " + words.join(' '));
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
    if (verb.startsWith("setup-") || verb == "grab-setup") {
        auto* setup = window.findChild<SessionSetupDialog*>();
        if (!setup || !setup->isVisible()) {
            Fail("the session setup is not open");
            return false;
        }
        if (verb == "setup-tab") {
            setup->Controls().tabs->setCurrentIndex(rest.toInt());
        } else if (verb == "setup-close") {
            setup->reject();
        } else if (verb == "setup-file") {
            setup->Controls().fileName->setText(rest);
            // Emitted by hand because setText does not fire editingFinished, the signal the field
            // answers when the user finishes typing.
            emit setup->Controls().fileName->editingFinished();
        } else if (verb == "grab-setup") {
            QCoreApplication::processEvents();
            if (!setup->grab().save(rest, "PNG")) {
                Fail("cannot save " + rest);
                return false;
            }
        } else {
            Fail("unknown action: " + words.join(' '));
            return false;
        }
        return true;
    }
    if (verb == "trades") {
        const PriceSeries& series = window.Session().Series();
        if (series.bars.empty()) {
            Fail("no session to show the trades of");
            return false;
        }
        const int32_t lastBar = static_cast<int32_t>(series.bars.size()) - 1;
        // Clamping keeps a first or current index outside the bars from reading past the array:
        // with 10 bars, -1 reads bar 0 and 12 reads bar 9.
        const auto date = [&](int32_t bar) {
            return FormatDate(series.bars[static_cast<size_t>(std::clamp(bar, 0, lastBar))].time, 2);
        };
        ShowTradesList(&window, series, series.symbol + " - from " + date(series.first) + " to " + date(series.current));
        return true;
    }
    if (verb == "quit") {
        QApplication::exit(0);
        // Returns false so that RunNext stops at once and starts no further action before the loop
        // exits.
        return false;
    }
    Fail("unknown action: " + words.join(' '));
    return false;
}

void WindowDriver::Fail(const QString& message)
{
    stopped = true;
    std::fprintf(stderr, "TICKVANE_DRIVE: %s\n", message.toLocal8Bit().constData());
    QApplication::exit(1);
}

} // namespace tickvane
