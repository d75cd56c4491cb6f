#pragma once

#include "gui/app/window_placement.h"

#include <QWidget>

namespace tickvane {

// The one main window: header strip across the top, chart below it, account panel on the right.
// It wires the parts together and implements no trading rule itself.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* Title = "Tickvane";

    explicit MainWindow(const WindowPlacement& placement, QWidget* parent = nullptr);

    QWidget* Header() const { return header; }
    QWidget* Chart() const { return chart; }
    QWidget* Panel() const { return panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyPlacement(const WindowPlacement& placement);
    void LayOutChildren();

    QWidget* header = nullptr;
    QWidget* chart = nullptr;
    QWidget* panel = nullptr;
};

} // namespace tickvane
