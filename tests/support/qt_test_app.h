#pragma once

#include <QApplication>

namespace tickvane::test {

// The one QApplication of a widget test program, made on first use. It is never destroyed: at
// exit the test library's pointing devices may already be gone, and taking them down twice crashes.
inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "tickvane_widget_test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace tickvane::test
