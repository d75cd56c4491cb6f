/*
 * Sends the readers' message boxes and repaint requests to the UiHost, either at once or through
 * Post, depending on the Delivery chosen at construction. Error and Warning differ only in caption
 * and box kind, and both go through Show.
 */
#include "core/data/error_reporter.h"

#include "core/data/price_file_messages.h"

namespace tickvane {

void ErrorReporter::Error(const std::string& text) const
{
    Show(price_messages::Caption, text, UiHost::BoxKind::Error);
}

void ErrorReporter::Warning(const std::string& text) const
{
    Show(price_messages::WarningCaption, text, UiHost::BoxKind::Warning);
}

void ErrorReporter::Show(const char* caption, const std::string& text, UiHost::BoxKind kind) const
{
    if (!ui)
        return;
    if (delivery == Delivery::Now) {
        ui->MessageBox(caption, text, kind);
        return;
    }
    // The posted lambda captures the host pointer, the caption pointer and a copy of the text, so
    // it runs even after this reporter is gone; the UiHost must still exist by then.
    UiHost* host = ui;
    ui->Post([host, caption, text, kind] { host->MessageBox(caption, text, kind); });
}

void ErrorReporter::Repaint() const
{
    if (!ui)
        return;
    if (delivery == Delivery::Now) {
        ui->Repaint();
        return;
    }
    UiHost* host = ui;
    ui->Post([host] { host->Repaint(); });
}

} // namespace tickvane
