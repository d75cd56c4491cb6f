#pragma once

#include <QPushButton>
#include <QWidget>

namespace tickvane {

// The picture across the top of the session setup: the program's logo on a blue ground, with the
// line "Customized for "The SORVIK Method"" in white below it.
class SetupBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int Height = 160;
    static constexpr const char* Caption = "Customized for \"The SORVIK Method\"";
    // Where the caption's text begins, from the banner's top left.
    static constexpr int CaptionX = 175;
    static constexpr int CaptionY = 137;

    explicit SetupBanner(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The large "Trade" button that starts the session: white "Arial" text on light blue, 145 × 60.
class TradeButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int Width = 145;
    static constexpr int ButtonHeight = 60;
    static constexpr const char* Text = "Trade";

    explicit TradeButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tickvane
