#pragma once

#include "core/platform/ui_host.h"

#include <string>

namespace tickvane {

// Shows the readers' "Error" boxes. A worker thread posts them to the UI thread, in order; code
// already on the UI thread shows them at once. Without a UiHost nothing is shown.
class ErrorReporter {
public:
    enum class Delivery { Now, Posted };

    ErrorReporter(UiHost* ui, Delivery delivery)
        : ui(ui)
        , delivery(delivery)
    {
    }

    void Error(const std::string& text) const;
    // A "Warning" box: the load went on, but changed what the file says.
    void Warning(const std::string& text) const;
    // Asks for a repaint the same way the boxes are delivered.
    void Repaint() const;

private:
    void Show(const char* caption, const std::string& text, UiHost::BoxKind kind) const;

    UiHost* ui;
    Delivery delivery;
};

} // namespace tickvane
