/*
 * Builds the opening choice window, where two large buttons end the dialog with
 * LessonModulesResult or VirtualTradingResult as the exec() value. The constructor reads the
 * local-modules and test-modules flags from the settings store, lays out the widgets below a
 * banner that paintEvent draws rather than a widget, and starts the background futures-list
 * refresh when the services ask for it. A press inside any corner square goes to ToggleCorner
 * instead of QDialog; three corners flip a stored flag and show a note, and the bottom right runs
 * the alias editor. The live-help label and button stay hidden until SetLiveHelp gives them a
 * function to call.
 */
#include "gui/lessons/intro_dialog.h"

#include "core/data/list_refresh.h"
#include "core/lessons/lesson_sources.h"
#include "core/trading/settings_store.h"
#include "gui/controls/bitmap_button.h"
#include "gui/dialogs/alias_dialog.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

namespace {

// Shared by paintEvent, which paints the banner this tall, and by the layout's top margin, which
// starts the buttons 18 pixels below it.
constexpr int BannerHeight = 170;
// Settings key under which the top-right corner stores the decision-saving flag as 0 or 1.
constexpr const char* SaveDecisionsValue = "SaveDecisions";

// The two large buttons: white "Arial" on a coloured face.
QPushButton* BigButton(const char* text, const char* face, QWidget* parent)
{
    // A "\n" in the text gives a two-line label. The style sheet puts the face colour into both
    // the normal and the hover rule, so hovering changes only the border.
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setFont(MappedFont("Arial", -20, FontWeight::Bold));
    button->setFixedSize(150, 72);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: 1px solid #2a4f80;"
                                         " border-radius: 8px; }"
                                         " QPushButton:hover { background: %1; border: 2px solid #12335c; }"
                                         " QPushButton:pressed { padding-top: 2px; }")
                              .arg(QString::fromLatin1(face)));
    return button;
}

// Word wrap lets long texts fill the stretching second grid column rather than widening the
// fixed-size dialog.
QLabel* Description(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    label->setFont(MappedFont("MS Sans Serif", -13));
    return label;
}

} // namespace

IntroDialog::IntroDialog(DoorServices services, QWidget* parent)
    : QDialog(parent)
    , services(std::move(services))
    , futuresRefresher(std::make_unique<ListRefresher>(this->services.ui))
{
    setWindowTitle(Title);
    setObjectName("IDD_INTRO");
    // Only a stored 1 turns a flag on; any other stored value reads as off.
    localModules = this->services.settings.ReadDword(UseLocalModulesValue) == 1;
    testModules = this->services.settings.ReadDword(ShowTestModulesValue) == 1;

    lessonButton = BigButton("Lesson\nModules", "#3c8a4a", this);
    tradingButton = BigButton("Virtual\nTrading", "#3a74b8", this);
    questions = new QLabel(QString::fromLatin1(QuestionsText), this);
    questions->setFont(MappedFont("MS Sans Serif", -12));
    liveHelp = new BitmapButton(1104, QStringLiteral("IDB_LIVEHELP"), this);
    liveHelp->setToolTip(QString::fromLatin1(LiveHelpTip));
    // Both help widgets start hidden, and only SetLiveHelp shows them.
    questions->hide();
    liveHelp->hide();
    // Empty until a corner toggles something; Note() reads its text back.
    note = new QLabel(this);
    note->setObjectName("introNote");
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #205020;"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(16);
    grid->addWidget(lessonButton, 0, 0);
    grid->addWidget(Description(LessonText, this), 0, 1);
    grid->addWidget(tradingButton, 1, 0);
    grid->addWidget(Description(TradingText, this), 1, 1);
    grid->setColumnStretch(1, 1);
    auto* help = new QHBoxLayout;
    help->addStretch(1);
    help->addWidget(questions);
    help->addWidget(liveHelp);
    auto* layout = new QVBoxLayout(this);
    // Widgets cannot overlap the painted banner, so the top margin pushes everything below
    // BannerHeight.
    layout->setContentsMargins(28, BannerHeight + 18, 28, 14);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(note);
    layout->addLayout(help);
    // mousePressEvent measures the corner squares against this fixed width and height.
    setFixedSize(560, 400);

    connect(lessonButton, &QPushButton::clicked, this, [this] { done(LessonModulesResult); });
    connect(tradingButton, &QPushButton::clicked, this, [this] { done(VirtualTradingResult); });
    // The command's integer is ignored; the button does nothing until SetLiveHelp stores a
    // function.
    connect(liveHelp, &BitmapButton::Command, this, [this](int) {
        if (openLiveHelp)
            openLiveHelp();
    });
    // Default bottom-right action: a modal alias dialog on the same settings store. SetAliasEditor
    // can replace it.
    editAlias = [this] {
        AliasDialog alias(this->services.settings, this);
        alias.exec();
    };
    if (this->services.refreshLists)
        futuresRefresher->Start(FuturesListJob(this->services.config, this->services.folder));
}

// The refresher stops its transfer and waits for its thread.
IntroDialog::~IntroDialog() = default;

// Passing an empty function hides the label and the button again.
void IntroDialog::SetLiveHelp(std::function<void()> open)
{
    openLiveHelp = std::move(open);
    questions->setVisible(static_cast<bool>(openLiveHelp));
    liveHelp->setVisible(static_cast<bool>(openLiveHelp));
}

QString IntroDialog::Note() const
{
    return note->text();
}

void IntroDialog::ShowNote(const char* text)
{
    note->setText(QString::fromLatin1(text));
}

// Drawing order matters, since each step paints over the last: background, banner gradient, logo
// plate, greyed logo, then the motto.
void IntroDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(244, 246, 249));
    const QRect banner(0, 0, width(), BannerHeight);
    QLinearGradient ground(0, 0, 0, BannerHeight);
    ground.setColorAt(0, QColor(92, 96, 104));
    ground.setColorAt(1, QColor(150, 154, 162));
    painter.fillRect(banner, ground);

    // The logo in grey, twice its size, on a light plate.
    const QSize logo = PictureSize(QStringLiteral("IDB_LOGO")) * 2;
    // The plate pads the doubled logo by 16 pixels left and right and 10 top and bottom. For a
    // 100×40 logo, the plate is 132×60 at (151, 26) and the logo sits at (167, 36).
    const QRect plate(175 - 24, 26, logo.width() + 32, logo.height() + 20);
    // save and restore keep the antialiasing, empty pen and brush from reaching the image and text
    // drawn afterwards.
    painter.save();
    // The plate's round corners are curves.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 237, 240));
    painter.drawRoundedRect(plate, 10, 10);
    painter.restore();
    // Grey with its transparency kept (a grey image format would drop it).
    QImage grey = Picture(QStringLiteral("IDB_LOGO"), devicePixelRatioF() * 2).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // qGray gives a weighted luminance of red, green and blue. Writing it into all three
            // channels, with the pixel's own alpha, keeps the transparent edges transparent.
            const int level = qGray(line[x]);
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    painter.drawImage(QRect(plate.topLeft() + QPoint(16, 10), logo), grey);

    painter.save();
    painter.setFont(MappedFont("Arial", -15));
    painter.setPen(Qt::white);
    // drawText with a point positions the baseline, so adding the ascent puts the top of the text
    // at y = 137.
    painter.drawText(QPoint(175, 137 + painter.fontMetrics().ascent()), QString::fromLatin1(Motto));
    painter.restore();
}

void IntroDialog::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Each corner is a CornerSize square. With a width of 560 and CornerSize 7, x below 7 counts
    // as left and x of 553 or more as right. A press at (3, 395) in the 400-high dialog is
    // bottom-left, so it toggles test modules.
    const bool left = at.x() < CornerSize;
    const bool right = at.x() >= width() - CornerSize;
    const bool top = at.y() < CornerSize;
    const bool bottom = at.y() >= height() - CornerSize;
    if ((left || right) && (top || bottom)) {
        ToggleCorner(top, left);
        return;
    }
    // Presses outside the four squares keep the dialog's normal handling.
    QDialog::mousePressEvent(event);
}

// Top-left flips local modules, bottom-left flips test modules, top-right flips decision saving,
// and bottom-right runs the alias editor when one is set. Each flip writes its new value to the
// settings immediately.
void IntroDialog::ToggleCorner(bool top, bool left)
{
    SettingsStore& settings = services.settings;
    if (top && left) {
        localModules = !localModules;
        settings.WriteDword(UseLocalModulesValue, localModules ? 1 : 0);
        ShowNote(localModules ? "Local modules turned on" : "Local modules turned off");
    } else if (!top && left) {
        testModules = !testModules;
        settings.WriteDword(ShowTestModulesValue, testModules ? 1 : 0);
        ShowNote(testModules ? "Test modules turned on" : "Test modules turned off");
    } else if (top && !left) {
        // The flag lives on the settings object as 0 or 1 and is then written under
        // SaveDecisionsValue, so the in-memory and stored copies agree.
        settings.saveDecisions = settings.saveDecisions ? 0 : 1;
        settings.WriteDword(SaveDecisionsValue, settings.saveDecisions);
        ShowNote(settings.saveDecisions ? "Decision saving: on" : "Decision saving: off");
    } else if (editAlias) {
        editAlias();
    }
}

} // namespace tickvane
