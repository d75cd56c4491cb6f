#pragma once

#include "gui/app/tip_pages.h"
#include "gui/controls/bubble_pointer.h"

#include <functional>
#include <optional>

namespace tickvane {

class CircleButton;

// "Getting Started...": a bubble over the main window's client area with a title, a text and the
// round buttons "Next Tip" and "Close", whose pointer reaches out to the control a page talks
// about. A child overlay; only the bubble takes the mouse.
class TipsWindow : public BubblePointer {
    Q_OBJECT

public:
    static constexpr int BubbleWidth = 320;
    static constexpr int BubbleHeight = 150;
    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 20;
    static constexpr const char* NextTipText = "Next Tip";
    static constexpr const char* CloseText = "Close";
    // The buttons' ids, private to the bubble.
    static constexpr int NextTipId = 1;
    static constexpr int CloseId = 2;

    explicit TipsWindow(QWidget* owner);

    // Shows the first of `pages`.
    void ShowPages(std::vector<TipPage> pages);
    void NextTip();
    void CloseTips();
    // Where the bubble is centred, in the owner's coordinates.
    void CentreAt(QPoint centre);
    // Where, in the owner's coordinates, a page's pointer ends; nullopt draws no pointer.
    void SetTargetLocator(std::function<std::optional<QPoint>(TipTarget)> locator);

    // Space shows the next tip and Enter closes; true when the key was one of them.
    bool HandleKey(int key);

    int Page() const { return page; }
    const std::vector<TipPage>& Pages() const { return pages; }
    QRect BubbleRect() const { return Box(); }
    CircleButton* NextTipButton() const { return nextButton; }
    CircleButton* CloseButton() const { return closeButton; }

signals:
    void Closed();

private:
    void ShowPage();

    std::vector<TipPage> pages;
    int page = 0;
    QPoint centre;
    std::function<std::optional<QPoint>(TipTarget)> locateTarget;
    CircleButton* nextButton = nullptr;
    CircleButton* closeButton = nullptr;
};

} // namespace tickvane
