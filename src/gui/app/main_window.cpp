#include "gui/app/main_window.h"

#include "gui/app/frame_layout.h"
#include "gui/platform/app_icon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tickvane {

namespace {

// A child area that later parts of the window fill; until then it shows its name.
QWidget* MakeArea(QWidget* parent, const char* objectName, const char* caption, QColor background)
{
    auto* area = new QWidget(parent);
    area->setObjectName(objectName);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, background);
    area->setPalette(palette);
    auto* layout = new QVBoxLayout(area);
    auto* label = new QLabel(caption, area);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: rgb(128,128,128)");
    layout->addWidget(label);
    return area;
}

} // namespace

MainWindow::MainWindow(const WindowPlacement& placement, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(Title);
    setWindowIcon(ProgramIcon());
    header = MakeArea(this, "header", "", QColor(255, 255, 255));
    chart = MakeArea(this, "chart", "", QColor(255, 255, 255));
    panel = MakeArea(this, "panel", "", palette().color(QPalette::Button));
    ApplyPlacement(placement);
    LayOutChildren();
}

void MainWindow::ApplyPlacement(const WindowPlacement& placement)
{
    const int width = placement.width && placement.height ? *placement.width : WindowPlacement::DefaultWidth;
    const int height
        = placement.width && placement.height ? *placement.height : WindowPlacement::DefaultHeight;
    resize(width, height);
    if (placement.x0) {
        move(*placement.x0, placement.y0.value_or(0));
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.x() + (available.width() - width) / 2,
            available.y() + (available.height() - height) / 2);
    }
}

void MainWindow::LayOutChildren()
{
    const FrameLayout layout = FrameLayout::ForClient(width(), height());
    const auto place
        = [](QWidget* widget, const FrameRect& r) { widget->setGeometry(r.x, r.y, r.width, r.height); };
    place(header, layout.header);
    place(chart, layout.chart);
    place(panel, layout.panel);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
}

} // namespace tickvane
