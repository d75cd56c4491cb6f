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
    // Asks for a repaint the same way the boxes are delivered.
    void Repaint() const;

private:
    UiHost* ui;
    Delivery delivery;
};

} // namespace tickvane
