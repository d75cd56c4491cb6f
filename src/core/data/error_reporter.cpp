#include "core/data/error_reporter.h"

#include "core/data/price_file_messages.h"

namespace tickvane {

void ErrorReporter::Error(const std::string& text) const
{
    if (!ui)
        return;
    if (delivery == Delivery::Now) {
        ui->MessageBox(price_messages::Caption, text, UiHost::BoxKind::Error);
        return;
    }
    UiHost* host = ui;
    ui->Post([host, text] { host->MessageBox(price_messages::Caption, text, UiHost::BoxKind::Error); });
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
