#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace tickvane {

// The target a link opens: "http://" is put in front only when the text names no scheme of its
// own ("www.example.com" and "localhost:8470/x" get it; "https://…", "mailto:…", "HTTP://…" keep
// theirs).
QString LinkTarget(const QString& text);
// Opens a link target in the desktop's handler for its scheme.
void OpenLinkTarget(const QString& target);

// A text link. A release of the mouse inside sends Command(id) when the id is positive and opens
// the target when there is one: a link with an id and no target only sends its command. It sizes
// itself to its measured text unless given a size.
class HyperLink : public QWidget {
    Q_OBJECT

public:
    HyperLink(int id, const QString& text, const QString& target = {}, QWidget* parent = nullptr);

    int Id() const { return id; }
    QString Text() const { return text; }
    QString Target() const { return target; }
    void SetText(const QString& text);
    void SetLinkFont(const QFont& font);
    void SetColour(QColor colour);
    // How the text sits in the control when it is larger than the text.
    void SetAlignment(Qt::Alignment alignment);
    QSize sizeHint() const override;

signals:
    void Command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int id;
    QString text;
    QString target;
    QFont linkFont;
    QColor colour { 0, 0, 238 };
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool pressed = false;
    bool hovered = false;
};

} // namespace tickvane
