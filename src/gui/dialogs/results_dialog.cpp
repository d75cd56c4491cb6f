/*
 * Builds and runs the results dialog. The constructor puts a ResultsCanvas in a scroll area, with
 * the alias field and the trades link on the canvas, and puts Continue and the friend link in a
 * strip below the scroll area. Relayout rebuilds the `items` list from `facts` and `reply`, and
 * the canvas only paints that list, so layout and painting share `items`, `lineStep` and
 * `firstRowTop`. In the long form, StartExchange fetches the scores on BackgroundJobs while
 * `frameTimer` turns the waiting circle, and OnReply swaps the answer in after `services.settle`.
 * Finish is the one way out: it cancels the exchange, stops the timer, saves the alias and ends
 * the modal loop, and its `finished` flag makes later calls and late replies do nothing.
 */
#include "gui/dialogs/results_dialog.h"

#include "core/net/http_client.h"
#include "core/trading/settings_store.h"
#include "core/util/format.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/pictures.h"
#include "gui/platform/qt_adapters.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tickvane {

namespace {

// Control ids of the dialog's links.
constexpr int TradesLinkId = 1001;
constexpr int FriendLinkId = 1002;

const QColor Background(255, 255, 255);
const QColor SeparatorColour(160, 168, 180);
// Unmarked rows alternate between these two by index parity; the row marked as one's own takes
// OwnBandColour instead.
const QColor BandColours[2] = { QColor(231, 241, 253), QColor(247, 250, 255) };
const QColor OwnBandColour(255, 241, 196);
const QColor ContinueColour(132, 194, 255);
const QColor WaitingBlue(40, 110, 210);
const QColor StatusColour(170, 30, 30);

constexpr int FaceX = 15;
constexpr int FaceTextX = 54;
constexpr int FaceStep = 40; // from one face line to the next
// The circle's radius in pixels. It also sizes the circle's item rect and the room the circle
// takes in LayOutHighScores.
constexpr int WaitingRadius = 30;
constexpr int AliasWidth = 152;
// Caps how many characters the alias field accepts, so it also caps what SaveAlias stores and
// sends.
constexpr int AliasMaxLength = 100;
// Column positions of the high-score rows.
constexpr int RankX = 20;
constexpr int ScoreX = 60;
constexpr int DateX = 140;
constexpr int NameX = 240;
constexpr int NoScoresX = 205;
// The canvas is never narrower than this. Relayout widens it to the rightmost item edge plus 15.
constexpr int MinimumCanvasWidth = 520;
// Separators stop this many pixels short of each side of the canvas.
constexpr int SeparatorInset = 5;

} // namespace

// Draws the items the dialog laid out; holds the alias field and the links as children.
class ResultsCanvas : public QWidget {
public:
    // Keeps a reference to the dialog rather than a copy of the items, so each paint reads the
    // current layout and frame. The canvas is a child of the dialog's scroll area, so Qt deletes
    // it before the dialog it refers to.
    explicit ResultsCanvas(const ResultsDialog& dialog, QWidget* parent)
        : QWidget(parent)
        , dialog(dialog)
    {
        // Fills the canvas white, so any area no item covers matches the dialog.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Background);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Bands first: the lines beside one's own row reach into the next row's band.
        for (const bool bands : { true, false }) {
            // Two passes over the same list: the first draws only bands, the second everything
            // else, so each item is drawn once.
            for (const ResultsPaintItem& item : dialog.Items()) {
                if ((item.kind == ResultsPaintItem::Kind::Band) == bands)
                    DrawItem(painter, item);
            }
        }
    }

private:
    void DrawItem(QPainter& painter, const ResultsPaintItem& item) const
    {
        // save/restore keeps one item's font, pen, brush and antialiasing from reaching the next
        // item.
        painter.save();
        switch (item.kind) {
        case ResultsPaintItem::Kind::Text:
            painter.setFont(item.font);
            painter.setPen(item.colour);
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
            break;
        case ResultsPaintItem::Kind::Picture:
            // Asks for the picture at the widget's device pixel ratio, so the pixmap is requested
            // for the screen's real pixel density.
            painter.drawPixmap(item.rect.topLeft(), Picture(item.text, devicePixelRatioF()));
            break;
        case ResultsPaintItem::Kind::Separator:
            painter.setPen(QPen(item.colour, 1));
            // Only the rect's top is used: a dark line across the canvas, then a white line one
            // pixel below it.
            painter.drawLine(SeparatorInset, item.rect.top(), width() - SeparatorInset - 1, item.rect.top());
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(
                SeparatorInset, item.rect.top() + 1, width() - SeparatorInset - 1, item.rect.top() + 1);
            break;
        case ResultsPaintItem::Kind::Band:
            // The item's left edge serves as the inset on both sides, and its width is ignored.
            // With left 12 on a 520-wide canvas, the band is 496 wide and ends at 508.
            painter.fillRect(QRect(item.rect.left(), item.rect.top(), width() - 2 * item.rect.left(),
                                 item.rect.height()),
                item.colour);
            break;
        case ResultsPaintItem::Kind::WaitingCircle:
            // Only the centre of the rect matters; the radius comes from WaitingRadius.
            DrawWaitingCircle(painter, item.rect.center());
            break;
        }
        painter.restore();
    }

    void DrawWaitingCircle(QPainter& painter, QPoint centre) const
    {
        // A circle and its turning hand are mostly curve and slant: smoothing keeps them whole.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(WaitingBlue, 2));
        painter.setBrush(QColor(222, 236, 255));
        painter.drawEllipse(QPointF(centre), WaitingRadius, WaitingRadius);
        // Each frame turns the hand by pi/16, so one full turn takes 32 frames, which is 9.6 s at
        // 300 ms a tick. FirstFrame -8 gives -pi/2, and with Qt's downward y axis the hand starts
        // pointing straight up.
        const double angle = dialog.Frame() * std::numbers::pi / 16;
        // The hand's tip stops 6 px inside the rim.
        const QPointF tip(centre.x() + std::cos(angle) * (WaitingRadius - 6),
            centre.y() + std::sin(angle) * (WaitingRadius - 6));
        painter.setPen(QPen(WaitingBlue, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(centre), tip);
        painter.setBrush(WaitingBlue);
        painter.setPen(Qt::NoPen);
        // The hub dot is drawn last, so it covers the base of the hand.
        painter.drawEllipse(QPointF(centre), 3, 3);
    }

    const ResultsDialog& dialog;
};

// `form` reads `this->facts` because the parameter has already been moved from. This works because
// the header declares `facts` before `form`.
ResultsDialog::ResultsDialog(ResultsFacts facts, ResultsServices services, QWidget* parent)
    : QDialog(parent)
    , facts(std::move(facts))
    , services(std::move(services))
    , form(this->facts.ExchangesScores() ? Form::WithHighScores : Form::Short)
{
    setWindowTitle(ResultsTitle);
    setModal(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    setPalette(colours);
    setAutoFillBackground(true);

    // All fonts are made once here; every later layout measures text with them.
    bodyFont = MappedFont("MS Sans Serif", 0);
    boldBodyFont = MappedFont("MS Sans Serif", 0, FontWeight::Bold);
    headingFont = MappedFont("Arial", 12, FontWeight::Bold);
    instrumentFont = MappedFont("Arial", 20, FontWeight::Bold);
    sectionFont = MappedFont("Arial", 16, FontWeight::Bold);
    const QFontMetrics body(bodyFont);
    // A row holds the alias field: its text and a pixel of frame and padding on each side.
    lineStep = std::max(15, body.height() + 6);

    scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // No horizontal scrolling: FitToScreen makes the scroll area exactly as wide as the canvas.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas keeps the fixed size Relayout gives it, instead of being stretched to fit the
    // view.
    scroll->setWidgetResizable(false);
    scroll->setPalette(colours);
    canvas = new ResultsCanvas(*this, scroll);
    scroll->setWidget(canvas);

    // A child of the canvas, so it scrolls with the rows. It stays hidden until LayOutRows places
    // it on one's own row.
    aliasField = new QLineEdit(canvas);
    aliasField->setObjectName("alias");
    aliasField->setFont(bodyFont);
    aliasField->setMaxLength(AliasMaxLength);
    // The style sheet draws the frame instead: a 1 px border and 2 px padding, which the six extra
    // pixels of lineStep make room for.
    aliasField->setFrame(false);
    aliasField->setStyleSheet("QLineEdit { border: 1px solid rgb(110, 118, 130); padding: 0px 2px; "
                              "background: white; }");
    // Starts with the stored alias; SaveAlias compares against that stored value to decide whether
    // anything changed.
    aliasField->setText(ToQString(this->services.settings.alias));
    aliasField->hide();

    tradesLink = new HyperLink(TradesLinkId, ViewTradesLink, {}, canvas);
    tradesLink->SetLinkFont(bodyFont);
    // Enabled only when a showTrades handler was given. Without one the link is greyed and shows
    // the arrow cursor.
    tradesLink->setEnabled(static_cast<bool>(this->services.showTrades));
    if (!tradesLink->isEnabled()) {
        tradesLink->SetColour(QColor(150, 150, 150));
        tradesLink->setCursor(Qt::ArrowCursor);
    }
    // The handler is checked again at click time, because `services` can be changed after
    // construction.
    connect(tradesLink, &HyperLink::Command, this, [this](int) {
        if (this->services.showTrades)
            this->services.showTrades(this);
    });

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 10, 10, 8);
    bottomLayout->setSpacing(6);
    // Continue sits outside the scroll area, so it stays visible however long the list is.
    continueButton = new CircleButton(0, ContinueColour, bottom);
    continueButton->SetLabel(ContinueCaption);
    continueButton->SetTextColour(Qt::white);
    continueButton->SetTextFace("Arial");
    continueButton->SetTextHeight(15);
    continueButton->SetBold(true);
    continueButton->setFixedSize(145, 60);
    connect(continueButton, &CircleButton::Command, this, [this](int) { Finish(ContinueResult); });
    friendLink = new HyperLink(FriendLinkId, TellAFriendLink, "mailto:", bottom);
    friendLink->SetLinkFont(bodyFont);
    bottomLayout->addWidget(continueButton, 0, Qt::AlignHCenter);
    bottomLayout->addWidget(friendLink, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Order matters: FitToScreen reads item 1 of this layout as the bottom strip.
    layout->addWidget(scroll);
    layout->addWidget(bottom);

    // Only connected here; StartExchange starts the timer and OnFrameTick stops it.
    frameTimer.setInterval(FrameInterval);
    connect(&frameTimer, &QTimer::timeout, this, &ResultsDialog::OnFrameTick);

    // Starting before the first Relayout means the first layout already shows the waiting circle
    // rather than a status text.
    if (form == Form::WithHighScores)
        StartExchange();
    Relayout();
}

// Sets the cancel flag so a fetch still running can stop. Its continuation then finds the QPointer
// empty and leaves the gone dialog alone.
ResultsDialog::~ResultsDialog()
{
    if (exchange)
        exchange->store(1);
}

QWidget* ResultsDialog::Canvas() const
{
    return canvas;
}

// The job captures copies of the URL, limits and clock and a QPointer, never `this`, so it can
// outlive the dialog.
void ResultsDialog::StartExchange()
{
    waiting = true;
    frame = FirstFrame;
    const std::string url = ScoreRequestUrl(
        services.serviceBase, ResultsUpload(facts, services.settings.installed, services.settings.alias));
    const TransferLimits limits = services.limits;
    const std::function<std::time_t()> clock = services.clock;
    const QPointer<ResultsDialog> self(this);
    exchange = services.jobs.Start([url, limits, clock, self](const BackgroundJobs::Cancel& cancel) {
        TransferControl control;
        control.cancel = &cancel;
        control.limits = limits;
        // The clock is read when the answer arrives, so row dates are judged against the time of
        // reading.
        ScoreReply answer = ReadScoreReply(FetchUrl(url, nullptr, control), clock());
        return BackgroundJobs::Continuation([self, answer = std::move(answer)] {
            if (self)
                self->OnReply(answer);
        });
    });
    frameTimer.start();
}

// A reply that comes after Finish is dropped.
void ResultsDialog::OnReply(ScoreReply answer)
{
    if (finished)
        return;
    // `finished` is checked again inside, because Continue may be pressed during the settle delay.
    const auto show = [this, answer = std::move(answer)] {
        if (finished)
            return;
        reply = answer;
        waiting = false;
        Relayout();
    };
    // With the default 1000 ms, the circle keeps turning for one second after the answer came.
    // singleShot with `this` as context is dropped if the dialog is destroyed first.
    if (services.settle.count() <= 0)
        show();
    else
        QTimer::singleShot(services.settle, this, std::move(show));
}

// The timer stops itself on the first tick after waiting ends. The circle's angle is read at paint
// time, so a tick only has to bump `frame` and repaint, without a new layout.
void ResultsDialog::OnFrameTick()
{
    if (!waiting) {
        frameTimer.stop();
        return;
    }
    ++frame;
    canvas->update();
}

void ResultsDialog::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter means Continue even while the alias field has focus, so typing a name and
    // pressing Enter saves it and closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Finish(ContinueResult);
        return;
    }
    // Other keys go to QDialog; Escape there calls reject, which leads to Finish.
    QDialog::keyPressEvent(event);
}

void ResultsDialog::reject()
{
    // Closing the window goes through Finish too, so it also cancels the exchange and saves the
    // alias.
    Finish(ClosedResult);
}

void ResultsDialog::Finish(int result)
{
    if (finished)
        return;
    // Setting the flag first makes a second call, or a late OnReply, do nothing.
    finished = true;
    if (exchange)
        exchange->store(1);
    frameTimer.stop();
    // The alias is saved before `done` ends the modal loop.
    SaveAlias();
    done(result);
}

void ResultsDialog::SaveAlias()
{
    // The alias is saved only when the field was placed on one's own row; in the short form, while
    // waiting, on an error or with no own row, nothing is written.
    if (!aliasField->isVisibleTo(canvas))
        return;
    const std::string alias = ToStdString(aliasField->text());
    SettingsStore& settings = services.settings;
    if (alias == settings.alias)
        return;
    settings.alias = alias;
    settings.WriteText("Alias", alias);
    // With no score id from the service (-1), the new alias is only stored locally.
    if (reply.scoreId == -1)
        return;
    const std::string url
        = AliasUpdateUrl(services.serviceBase, reply.scoreId, ResultsInstrument(facts), alias);
    const TransferLimits limits = services.limits;
    // Nobody waits for the answer, and the dialog is gone by then.
    services.jobs.Start([url, limits](const BackgroundJobs::Cancel& cancel) {
        TransferControl control;
        control.cancel = &cancel;
        control.limits = limits;
        FetchUrl(url, nullptr, control);
        return BackgroundJobs::Continuation();
    });
}

// Follows the order of `items`, which is layout order, and skips every kind of item except text.
QStringList ResultsDialog::PaintedTexts() const
{
    QStringList texts;
    for (const ResultsPaintItem& item : items) {
        if (item.kind == ResultsPaintItem::Kind::Text)
            texts << item.text;
    }
    return texts;
}

int ResultsDialog::RowTop(int index) const
{
    // Returns -1 when no rows were laid out (LayOutRows alone sets firstRowTop) or when the index
    // is out of range. With firstRowTop 200 and lineStep 19, row 2 starts at 238.
    if (firstRowTop < 0 || index < 0 || index >= static_cast<int>(reply.rows.size()))
        return -1;
    return firstRowTop + index * lineStep;
}

// Layout: every position is the one the dialog was drawn with, moved down where a taller font
// needs the room.

int ResultsDialog::AddText(int x, int y, const std::string& text, const QFont& font, QColor colour)
{
    // The rect is two pixels wider than the text's advance; its right edge feeds the canvas width.
    // Returns the text's bottom, so callers can stack lines.
    const QFontMetrics metrics(font);
    const QString shown = ToQString(text);
    items.push_back(ResultsPaintItem { ResultsPaintItem::Kind::Text,
        QRect(x, y, metrics.horizontalAdvance(shown) + 2, metrics.height()), shown, font, colour });
    return y + metrics.height();
}

void ResultsDialog::AddPicture(int x, int y, const QString& name)
{
    // The picture's rect comes from its real size, so the canvas also grows to fit pictures.
    items.push_back(
        ResultsPaintItem { ResultsPaintItem::Kind::Picture, QRect(QPoint(x, y), PictureSize(name)), name, {}, {} });
}

int ResultsDialog::AddFaceLine(int y, const FaceLine& line, int textX)
{
    // A line with a face puts its picture at FaceX and its text 8 px lower beside it, and always
    // takes FaceStep (40 px).
    if (line.face) {
        AddPicture(FaceX, y, *line.face == Face::Happy ? "IDB_HAPPY" : "IDB_SAD");
        AddText(FaceTextX, y + 8, line.text, bodyFont);
        return y + FaceStep;
    }
    // A line without a face takes one lineStep. Example: y 70, body height 13 and lineStep 19 give
    // a text bottom of 83, then 83 + 19 - 13 = 89, which is 70 + 19.
    return AddText(textX, y, line.text, bodyFont) + lineStep - QFontMetrics(bodyFont).height();
}

void ResultsDialog::Relayout()
{
    // Each call starts from nothing, so firstRowTop stays -1 unless LayOutRows lays out rows
    // again.
    items.clear();
    firstRowTop = -1;
    const SessionScore& score = facts.score;

    AddText(10, 6, ResultsHeading(facts), headingFont);
    const int instrumentBottom = AddText(10, 28, ResultsInstrumentLine(facts), instrumentFont);
    // The first separator sits at y 61 at least, or lower when the 20-point instrument line ends
    // below 55.
    const int firstSeparator = std::max(61, instrumentBottom + 6);
    items.push_back({ ResultsPaintItem::Kind::Separator, QRect(0, firstSeparator, 1, 2), {}, {}, SeparatorColour });

    int y = firstSeparator + 9;
    y = AddFaceLine(y, GainLine(score), FaceTextX);
    if (const std::optional<FaceLine> buyHold = BuyHoldLine(score))
        y = AddFaceLine(y, *buyHold, FaceTextX);
    // The trades link is a widget rather than an item. It is hidden when there were no trades, yet
    // the section below the face lines still keeps at least 25 px.
    tradesLink->setVisible(score.trades > 0);
    tradesLink->move(FaceX, y);
    tradesLink->resize(tradesLink->sizeHint());
    const int sectionEnd = y + std::max(25, tradesLink->sizeHint().height() + 8);
    items.push_back({ ResultsPaintItem::Kind::Separator, QRect(0, sectionEnd, 1, 2), {}, {}, SeparatorColour });

    int end = sectionEnd + 4;
    if (form == Form::WithHighScores)
        end = LayOutHighScores(sectionEnd);
    else
        aliasField->hide();

    // Canvas size: width is the rightmost item edge plus 15, at least 520; height is the content
    // end plus 6.
    int right = MinimumCanvasWidth;
    for (const ResultsPaintItem& item : items)
        right = std::max(right, item.rect.right() + 15);
    canvas->setFixedSize(right, end + 6);
    canvas->update();
    FitToScreen();
}

int ResultsDialog::LayOutHighScores(int top)
{
    const bool mystery = facts.mystery;
    // The list title starts at top + 36 at least, or 6 px below a taller heading.
    const int headingBottom = AddText(20, top + 10, HighScoreHeading(mystery), sectionFont);
    const int titleBottom
        = AddText(25, std::max(top + 36, headingBottom + 6), ResultsListTitle(facts), boldBodyFont);
    const int content = titleBottom + 10;

    if (waiting) {
        aliasField->hide();
        // The circle's rect runs from x 40 and is 61 wide, so its center() is (40 + 100) / 2 = 70
        // across.
        const int centreY = content + WaitingRadius;
        items.push_back({ ResultsPaintItem::Kind::WaitingCircle,
            QRect(70 - WaitingRadius, centreY - WaitingRadius, 2 * WaitingRadius + 1, 2 * WaitingRadius + 1), {},
            {}, {} });
        // The text is centred vertically on the circle's middle.
        AddText(120, centreY - QFontMetrics(bodyFont).height() / 2, RetrievingScores, bodyFont);
        return centreY + WaitingRadius + 10;
    }
    // Any status other than Read shows only its text, in StatusColour, with no rows and no alias
    // field.
    if (reply.status != ScoreStatus::Read) {
        aliasField->hide();
        return AddText(25, content, ScoreStatusText(reply.status), bodyFont, StatusColour) + 12;
    }

    AddText(ScoreX, content, "Score", boldBodyFont);
    AddText(DateX, content, "Date", boldBodyFont);
    AddText(NameX, content, "User name", boldBodyFont);
    // Rows start one lineStep below the column headings.
    int y = LayOutRows(content + lineStep);

    // The mystery note appears only when trades were made in a mystery session.
    if (facts.score.trades > 0 && mystery)
        y = AddText(20, y, MysteryNote, bodyFont) + lineStep - QFontMetrics(bodyFont).height();
    y = AddText(20, y, PeopleLine(reply.people, mystery), bodyFont) + lineStep - QFontMetrics(bodyFont).height();
    // The average line starts 4 px lower and puts its text at x 20 when it has no face.
    if (const std::optional<FaceLine> average = AverageLine(facts.score, reply.people, reply.averageScore))
        y = AddFaceLine(y + 4, *average, 20);
    return y;
}

int ResultsDialog::LayOutRows(int top)
{
    const QFontMetrics metrics(bodyFont);
    // Centres the text in its row: lineStep 19 and text height 13 give an offset of 3.
    const int textOffset = (lineStep - metrics.height()) / 2;
    if (reply.rows.empty()) {
        aliasField->hide();
        // With no rows, the field is hidden and firstRowTop stays -1, so RowTop returns -1 for
        // every index.
        return AddText(NoScoresX, top + textOffset, NoHighScoresYet, bodyFont) + textOffset + 8;
    }
    firstRowTop = top;
    bool ownRowShown = false;
    for (size_t i = 0; i < reply.rows.size(); ++i) {
        const HighScoreRow& row = reply.rows[i];
        const int rowTop = top + static_cast<int>(i) * lineStep;
        // The own row's colour replaces the alternating colour, so the next row keeps its parity
        // colour.
        const QColor band = row.isYou ? OwnBandColour : BandColours[i % 2];
        items.push_back({ ResultsPaintItem::Kind::Band, QRect(12, rowTop, 1, lineStep), {}, {}, band });
        const int textTop = rowTop + textOffset;
        AddText(RankX, textTop, RankLabel(static_cast<int>(i) + 1), bodyFont);
        // Two decimals and a percent sign: a score of 12.5 shows as "12.50%".
        AddText(ScoreX, textTop, Format("%.2f%%", static_cast<double>(row.score)), bodyFont);
        AddText(DateX, textTop, row.date, bodyFont);
        // Only the first row marked as one's own gets the field and arrow; any later marked row is
        // drawn as a plain name.
        if (row.isYou && !ownRowShown) {
            ownRowShown = true;
            // The field takes the whole row height, not just the text's top, because its border
            // and padding fill the rest.
            aliasField->setGeometry(NameX, rowTop, AliasWidth, lineStep);
            aliasField->show();
            // Focus and full selection mean that typing replaces the old alias at once.
            aliasField->setFocus();
            aliasField->selectAll();
            const QSize arrow = PictureSize("IDB_BLACKARROW");
            const int arrowX = NameX + AliasWidth + 6;
            AddPicture(arrowX, rowTop + (lineStep - arrow.height()) / 2, "IDB_BLACKARROW");
            const int linesX = arrowX + arrow.width() + 6;
            const int middle = rowTop + lineStep / 2;
            // The two lines straddle the row's middle: the first ends there and the second starts
            // there.
            AddText(linesX, middle - metrics.height(), HighScoreLine1, boldBodyFont);
            AddText(linesX, middle, HighScoreLine2, bodyFont);
        } else {
            // Names come from other people: shown as plain text, cut to their column.
            const QString name = metrics.elidedText(ToQString(row.name), Qt::ElideRight, AliasWidth);
            AddText(NameX, textTop, ToStdString(name), bodyFont);
        }
    }
    // Hides the field when no row took it.
    if (!ownRowShown)
        aliasField->hide();
    // Bottom of the last row. With 5 rows at lineStep 19 from top 200 that is 295; the lines
    // beside the arrow can push it lower.
    int bottom = top + static_cast<int>(reply.rows.size()) * lineStep;
    if (ownRowShown) {
        // The two lines beside the arrow may reach below the last row.
        bottom = std::max(bottom, RowTop(static_cast<int>(reply.rows.size()) - 1) + lineStep / 2 + metrics.height());
    }
    return bottom + 8;
}

void ResultsDialog::FitToScreen()
{
    // Falls back to the primary screen, and to 1000 px of height when there is no screen at all.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int available = shown ? shown->availableGeometry().height() : 1000;
    // Relies on the bottom strip being item 1 of the dialog's layout, as the constructor adds it.
    const int bottomHeight = layout()->itemAt(1)->widget()->sizeHint().height();
    // Room for the window frame and title; the rest scrolls, so Continue stays on screen.
    const int room = std::max(200, available - bottomHeight - 60);
    const int viewHeight = std::min(canvas->height(), room);
    const bool scrolls = viewHeight < canvas->height();
    // The bar is either always on or always off, never as needed, so its width is known when the
    // view's width is fixed below.
    scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int barWidth = scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0;
    scroll->setFixedSize(canvas->width() + barWidth, viewHeight);
    adjustSize();
    // The size is fixed, so the user cannot resize the dialog. Each Relayout sets it again.
    setFixedSize(sizeHint());
    // The list arrives after the dialog is up and makes it taller: keep it on the screen.
    if (isVisible() && shown) {
        const QRect area = shown->availableGeometry();
        // frameGeometry includes the title bar, so the whole window is kept inside the available
        // area.
        QRect frame = frameGeometry();
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
        move(frame.topLeft());
    }
    // Once the scroll area has taken its new size: one's own row may lie below the fold.
    if (scrolls && aliasField->isVisibleTo(canvas)) {
        // Deferred with a zero-delay timer until the new sizes are applied. The row is scrolled
        // into view with two lineSteps of vertical margin.
        QTimer::singleShot(0, this, [this] {
            scroll->ensureWidgetVisible(aliasField, 0, lineStep * 2);
            aliasField->setFocus();
            aliasField->selectAll();
        });
    }
}

int ShowResultsDialog(QWidget* parent, const ResultsFacts& facts, ResultsServices services)
{
    // Returns the code Finish passed to `done`, ContinueResult or ClosedResult.
    ResultsDialog dialog(facts, std::move(services), parent);
    return dialog.exec();
}

} // namespace tickvane
