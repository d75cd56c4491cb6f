/*
 * Lays out and paints chat lines in a scroll area. Append adds lines and calls LayOut, which
 * measures each line's wrapped text and stores its label and text rectangles in `placed`, one
 * entry per line in the same order. paintEvent only draws into those rectangles, shifted up by the
 * scroll value. The scroll range is the content height less the viewport height.
 */
#include "gui/chat/chat_message_view.h"

#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

namespace tickvane {

namespace {

constexpr int FontHeight = -12;
// The same flags measure and draw, so drawn text fills exactly the measured rectangle.
constexpr int TextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

ChatMessageView::ChatMessageView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , normalFont(MappedFont("MS Sans Serif", FontHeight))
    , boldFont(MappedFont("MS Sans Serif", FontHeight, FontWeight::Bold))
    , italicFont(MappedFont("MS Sans Serif", FontHeight))
{
    setObjectName("ChatMesgCtrl");
    // The italic font starts as a copy of the normal one.
    italicFont.setItalic(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    lines.reserve(20);
}

void ChatMessageView::Append(const std::vector<ChatLine>& added)
{
    // A fetch with no new lines neither relays out nor scrolls, so the user's scroll position
    // stays.
    if (added.empty())
        return;
    lines.insert(lines.end(), added.begin(), added.end());
    LayOut();
    // Set after LayOut has changed the range, so the maximum is the new end.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void ChatMessageView::LayOut()
{
    // One pixel of margin on each side; labels start at x = 1.
    const int width = std::max(1, viewport()->width() - 2);
    const QFontMetrics labelMetrics(boldFont);
    // The label column is as wide as the wider label plus the gap, so all texts start at one x.
    const int labelWidth = std::max(labelMetrics.horizontalAdvance(SupportLabel),
                               labelMetrics.horizontalAdvance(UserLabel))
        + LabelGap;
    placed.clear();
    int top = 0;
    for (const ChatLine& line : lines) {
        // For example, a viewport 300 wide with a label column of 54 gives 298 − 54 = 244 for the
        // text.
        const int textWidth = std::max(1, width - labelWidth);
        const QRect bounds = QFontMetrics(TextFont(line))
                                 .boundingRect(QRect(0, 0, textWidth, 1'000'000), TextFlags,
                                     ToQString(line.text.empty() ? std::string(" ") : line.text));
        const int height = std::max(bounds.height(), labelMetrics.height());
        placed.push_back(Placed { top, height, QRect(1, top, labelWidth, labelMetrics.height()),
            QRect(1 + labelWidth, top, textWidth, height) });
        // 2 pixels between lines; the content height includes the last gap.
        top += height + 2;
    }
    contentHeight = top;
    verticalScrollBar()->setPageStep(viewport()->height());
    // For example, content 500 high in a 300 viewport gives the range 0–200; shorter content gives
    // 0–0.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
}

void ChatMessageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Taken before LayOut changes the maximum, so a view that was at the end stays pinned there.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    LayOut();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatMessageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Draws in content coordinates; the scroll value moves everything up.
    painter.translate(0, -verticalScrollBar()->value());
    for (size_t i = 0; i < lines.size() && i < placed.size(); ++i) {
        const ChatLine& line = lines[i];
        painter.save();
        painter.setFont(boldFont);
        painter.setPen(line.fromSupport ? QColor(Qt::red) : QColor(Qt::blue));
        painter.drawText(placed[i].label, TextFlags, line.fromSupport ? SupportLabel : UserLabel);
        painter.setFont(TextFont(line));
        painter.setPen(Qt::black);
        painter.drawText(placed[i].text, TextFlags, ToQString(line.text));
        painter.restore();
    }
}

} // namespace tickvane
