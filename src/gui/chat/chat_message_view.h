#pragma once

#include "core/net/chat_service.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <vector>

namespace tickvane {

// The chat's message list ("ChatMesgCtrl"): each line as its label ("Support:" in red for the
// operator, "You:" in blue otherwise) with the text in black beside it, word-wrapped to the
// width less 2 pixels, italic where the line is. Texts are drawn as plain text: a "<" is a "<".
// Laid out again when lines arrive or the width changes, and scrolled to the end on arrival.
// UI thread only.
class ChatMessageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr const char* SupportLabel = "Support:";
    static constexpr const char* UserLabel = "You:";
    static constexpr int LabelGap = 4;

    explicit ChatMessageView(QWidget* parent = nullptr);

    void Append(const std::vector<ChatLine>& lines);
    const std::vector<ChatLine>& Lines() const { return lines; }

    // Where each line sits in the content (top, height), for drawing and for tests.
    struct Placed {
        int top = 0;
        int height = 0;
        QRect label;
        QRect text;
    };
    const std::vector<Placed>& Layout() const { return placed; }
    int ContentHeight() const { return contentHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    const QFont& TextFont(const ChatLine& line) const { return line.italic ? italicFont : normalFont; }

    QFont normalFont;
    QFont boldFont;
    QFont italicFont;
    std::vector<ChatLine> lines;
    std::vector<Placed> placed;
    int contentHeight = 0;
};

} // namespace tickvane
