#include "gui/dialogs/about_dialog.h"

#include "gui/platform/app_icon.h"
#include "gui/platform/font_mapping.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The build passes the project's version and the year of the build to this file alone.
#ifndef TICKVANE_VERSION
#error "TICKVANE_VERSION comes from the build"
#endif
#ifndef TICKVANE_BUILD_YEAR
#error "TICKVANE_BUILD_YEAR comes from the build"
#endif

namespace tickvane {

namespace {

constexpr int IconSize = 64;
constexpr QColor QuietText(96, 96, 96);

// Every line is a label whose text the mouse can select but not edit. Giving the dialog as parent
// ties the label's lifetime to the dialog.
QLabel* Line(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
    , nameLabel(Line(QStringLiteral("Tickvane"), MappedFont("Arial", -24, FontWeight::Bold), this))
    , versionLabel(Line(VersionText(), MappedFont("Arial", -13), this))
    , copyrightLabel(Line(CopyrightText(), MappedFont("Arial", -12), this))
{
    setObjectName("aboutDialog");
    setWindowTitle(QString::fromLatin1(Caption));
    // Removes the title bar's context-help button on platforms that show one, since the dialog
    // offers no help.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(IconSize, IconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The icon column is 8 pixels wider than the icon, and the picture is aligned to the top so it
    // sits level with the name.
    icon->setFixedWidth(IconSize + 8);

    auto* summary = Line(QString::fromLatin1(Summary), MappedFont("Arial", -13), this);
    // QT_VERSION_STR is the Qt version the program was compiled against, not the library loaded at
    // run time.
    auto* built = Line(QStringLiteral("Built with Qt %1").arg(QStringLiteral(QT_VERSION_STR)),
        MappedFont("Arial", -11), this);
    for (QLabel* quiet : { copyrightLabel, built }) {
        QPalette palette = quiet->palette();
        palette.setColor(QPalette::WindowText, QuietText);
        quiet->setPalette(palette);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(nameLabel);
    texts->addWidget(versionLabel);
    texts->addSpacing(8);
    texts->addWidget(summary);
    texts->addSpacing(8);
    texts->addWidget(copyrightLabel);
    texts->addWidget(built);
    // The stretch takes up any spare height, so the lines stay packed at the top of the column.
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon);
    // Stretch factor 1 gives the text column any extra width, and the icon keeps its fixed width.
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Making OK the default button lets Enter close the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

QString AboutDialog::VersionText()
{
    return QStringLiteral("Version %1").arg(QStringLiteral(TICKVANE_VERSION));
}

QString AboutDialog::CopyrightText()
{
    // Each arg call fills the lowest-numbered marker still left, so the year goes into %1 and the
    // maker into %2.
    return QStringLiteral("Copyright \u00A9 %1 %2").arg(TICKVANE_BUILD_YEAR).arg(QString::fromLatin1(Maker));
}

} // namespace tickvane
