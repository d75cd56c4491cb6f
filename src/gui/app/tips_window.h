#pragma once

#include "gui/app/tip_pages.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tickvane {

// "Getting Started...": a bubble over the main window's client area with a title, a text and the
// buttons "Next Tip" and "Close", whose pointer reaches out to the control a page talks about. It
// is a child overlay that covers the client area but takes the mouse only inside its bubble.
class TipsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int BubbleWidth = 320;
    static constexpr int BubbleHeight = 150;
    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 20;
    static constexpr const char* NextTipText = "Next Tip";
    static constexpr const char* CloseText = "Close";

    explicit TipsWindow(QWidget* parent);

    // Shows the first of `pages`.
    void ShowPages(std::vector<TipPage> pages);
    void NextTip();
    void CloseTips();
    // Where the bubble is centred, in the parent's coordinates.
    void CentreAt(QPoint centre);
    // Where, in the parent's coordinates, a page's pointer ends; nullopt draws no pointer.
    void SetTargetLocator(std::function<std::optional<QPoint>(TipTarget)> locator);

    // Space shows the next tip and Enter closes; true when the key was one of them.
    bool HandleKey(int key);

    int Page() const { return page; }
    const std::vector<TipPage>& Pages() const { return pages; }
    QRect BubbleRect() const;
    QAbstractButton* NextTipButton() const { return nextButton; }
    QAbstractButton* CloseButton() const { return closeButton; }

signals:
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    QPolygon PointerPolygon() const;

    std::vector<TipPage> pages;
    int page = 0;
    QPoint centre;
    std::function<std::optional<QPoint>(TipTarget)> locateTarget;
    QAbstractButton* nextButton = nullptr;
    QAbstractButton* closeButton = nullptr;
};

} // namespace tickvane
