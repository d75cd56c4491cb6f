/*
 * Runs the tips bubble. ShowPages stores the pages and starts at the first one. NextTip, or Space,
 * steps through them and wraps from the last back to the first. Close, or Enter, hides the bubble
 * and emits Closed. ShowPage is the one place that fills and lays out the bubble; CentreAt and
 * SetTargetLocator each call it, so a new centre or a new locator takes effect at once.
 */
#include "gui/app/tips_window.h"

#include "gui/controls/circle_button.h"

namespace tickvane {

namespace {
constexpr int Margin = 10;
constexpr int ButtonGap = 8;
} // namespace

TipsWindow::TipsWindow(QWidget* owner)
    : BubblePointer(QString(), QPoint(), QRect(0, 0, BubbleWidth, BubbleHeight), owner)
{
    setObjectName("tips");
    nextButton = AddButton(NextTipId, NextTipText, QRect(0, 0, ButtonWidth, ButtonHeight));
    closeButton = AddButton(CloseId, CloseText, QRect(0, 0, ButtonWidth, ButtonHeight));
    // Both round buttons report through the base class's single Command signal, and their ids tell
    // them apart.
    connect(this, &BubblePointer::Command, this, [this](int id) {
        if (id == NextTipId)
            NextTip();
        else if (id == CloseId)
            CloseTips();
    });
    hide();
}

void TipsWindow::ShowPages(std::vector<TipPage> newPages)
{
    pages = std::move(newPages);
    page = 0;
    if (pages.empty())
        return;
    ShowPage();
    show();
    raise();
}

void TipsWindow::NextTip()
{
    if (pages.empty())
        return;
    // Wraps around: with nine pages, page 8 goes back to 0.
    page = (page + 1) % static_cast<int>(pages.size());
    ShowPage();
}

void TipsWindow::CloseTips()
{
    // Closed is emitted only when the bubble goes from shown to hidden, so a second close sends
    // nothing.
    if (isHidden())
        return;
    hide();
    emit Closed();
}

void TipsWindow::CentreAt(QPoint point)
{
    centre = point;
    ShowPage();
}

void TipsWindow::SetTargetLocator(std::function<std::optional<QPoint>(TipTarget)> locator)
{
    locateTarget = std::move(locator);
    ShowPage();
}

bool TipsWindow::HandleKey(int key)
{
    if (key == Qt::Key_Space) {
        NextTip();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CloseTips();
        return true;
    }
    return false;
}

void TipsWindow::ShowPage()
{
    // The box is centred on centre: at (400,300) its top-left is (240,225), since the bubble is
    // 320 by 150.
    const QRect box(centre.x() - BubbleWidth / 2, centre.y() - BubbleHeight / 2, BubbleWidth, BubbleHeight);
    std::optional<QPoint> target;
    if (!pages.empty()) {
        const TipPage& shown = pages[static_cast<size_t>(page)];
        SetTitle(QString::fromStdString(shown.title));
        SetText(QString::fromStdString(shown.text));
        if (locateTarget)
            target = locateTarget(shown.target);
    }
    // Without a target the point lies inside the box, which draws no pointer.
    Place(target.value_or(box.center()), box);
    const QRect local = box.translated(-pos());
    // Positions are made local by subtracting the widget's position after Place. The buttons then
    // sit Margin pixels in from the box's bottom-right corner, with Next Tip to the left of Close.
    const int y = local.bottom() - Margin - ButtonHeight + 1;
    closeButton->setGeometry(local.right() - Margin - ButtonWidth + 1, y, ButtonWidth, ButtonHeight);
    nextButton->setGeometry(closeButton->x() - ButtonGap - ButtonWidth, y, ButtonWidth, ButtonHeight);
    raise();
}

} // namespace tickvane
