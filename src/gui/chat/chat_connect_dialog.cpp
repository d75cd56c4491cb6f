/*
 * Shows a non-modal connecting dialog that deletes itself when closed. A timer ticks every
 * TickMilliseconds and polls chatStarted; a started chat closes the dialog. Otherwise the bar
 * advances one step per tick, up to 100. After GiveUpTicks the dialog gives up, swapping the
 * progress for the sorry text and a mail link. The waiting callback hears true on creation, then
 * false on giving up and again on destruction.
 */
#include "gui/chat/chat_connect_dialog.h"

#include "gui/platform/qt_adapters.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tickvane {

ChatConnectDialog::ChatConnectDialog(std::string supportEmail, std::function<bool()> chatStarted,
    std::function<void(bool)> waiting, QWidget* parent)
    : QDialog(parent)
    , calling(new QLabel(CallingText, this))
    , progress(new QProgressBar(this))
    , sorry(new QLabel(this))
    , email(new QLabel(this))
    , button(new QPushButton("&Cancel", this))
    , chatStarted(std::move(chatStarted))
    , waiting(std::move(waiting))
{
    setObjectName("IDD_LIVEHELP_CONNECT");
    setWindowTitle(Caption);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    // The text's line break is CR LF; a label breaks at the LF.
    sorry->setText(ToQString(std::string(SorryText)).remove('\r'));
    sorry->setWordWrap(true);
    sorry->hide();
    email->setTextFormat(Qt::RichText);
    // Escaped so that characters such as & or < in the address show as written instead of breaking
    // the link markup.
    const QString address = ToQString(supportEmail).toHtmlEscaped();
    email->setText("<a href=\"mailto:" + address + "\">" + address + "</a>");
    email->setOpenExternalLinks(true);
    email->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calling);
    layout->addWidget(progress);
    layout->addWidget(sorry);
    layout->addWidget(email);
    layout->addWidget(button, 0, Qt::AlignRight);
    resize(360, 140);
    connect(button, &QPushButton::clicked, this, &ChatConnectDialog::Pressed);
    timer.setInterval(TickMilliseconds);
    connect(&timer, &QTimer::timeout, this, &ChatConnectDialog::Tick);
    timer.start();
    // Uses the member, not the parameter of the same name, which was moved from above.
    if (this->waiting)
        this->waiting(true);
}

ChatConnectDialog::~ChatConnectDialog()
{
    if (waiting)
        waiting(false);
}

void ChatConnectDialog::Tick()
{
    if (gaveUp)
        return;
    if (chatStarted && chatStarted()) {
        timer.stop();
        close();
        return;
    }
    ++ticks;
    // The bar fills by one per tick and stays full if GiveUpTicks is larger than 100.
    progress->setValue(std::min(ticks, 100));
    if (ticks >= GiveUpTicks)
        GiveUp();
}

void ChatConnectDialog::GiveUp()
{
    gaveUp = true;
    timer.stop();
    calling->hide();
    progress->hide();
    sorry->show();
    email->show();
    button->setText("Close");
    if (waiting)
        waiting(false);
}

void ChatConnectDialog::Pressed()
{
    // The first press gives up, showing the mail link with the button relabelled Close; only a
    // second press closes the dialog.
    if (!gaveUp) {
        GiveUp();
        return;
    }
    close();
}

} // namespace tickvane
