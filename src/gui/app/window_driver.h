#pragma once

#include <QObject>
#include <QStringList>

namespace tickvane {

class MainWindow;

// Drives the real window through a short script, one action after another, for pictures of the
// program in its main states and for checks from outside. The script comes from the environment
// variable TICKVANE_DRIVE: actions separated by ";", each a word and its arguments:
//   import PATH      start a session on a price file and wait until it has begun
//   step N           press Next N times (stops early at the end of the session)
//   command ID       send a command to the dispatcher, as a menu item or a key would
//   set NAME=VALUE   change a setting in memory by its registry name
//   key NAME         press and release space or enter, as the keyboard does
//   size W H         resize the window
//   grab FILE        save a picture of the window as PNG
//   grab-dialog FILE save a picture of the open modal dialog (the results at a session's end)
//   page PATH FILE   show a lesson page in a browser as large as the window and save it as PNG
//   setup-tab N      show tab N (0-3) of the open session setup
//   setup-file PATH  put a price file into the open session setup's import tab and read it
//   setup-close      close the open session setup as its window's close button does
//   grab-setup FILE  save a picture of the open session setup as PNG
//   trades           open the session's trades list, as the results' "View your trades" does
//   front close      close the intro (or the welcome pages, or the lessons) the program opened on
//   front setup      close them and open the session setup instead
//   front local      read the lessons from the data folder
//   front intro|welcome [skip]|lessons [MODULE [PAGE]]
//                    open the intro, the welcome pages (skipped to the module list) or the
//                    lessons (on a module and lesson)
//   quit             leave with status 0
// An action that fails ends the program with status 1 and a line on standard error.
class WindowDriver : public QObject {
    Q_OBJECT

public:
    WindowDriver(MainWindow& window, QStringList actions);

    // Starts with the first action once the event loop runs.
    void Start();

private:
    void RunNext();
    bool Run(const QStringList& words);
    void Fail(const QString& message);

    MainWindow& window;
    QStringList actions;
    int next = 0;
    bool waitingForLoad = false;
    bool stopped = false;
};

} // namespace tickvane
