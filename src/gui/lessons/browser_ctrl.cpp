/*
 * Shows lesson pages. Navigate resolves an address and shows a local file or a cached copy at
 * once; otherwise it shows the loading text and starts a fetch on a detached thread. Each fetch is
 * registered in the shared pending set, and its outcome comes back as a queued call to
 * OnFetchEnded. That call reloads pictures waiting on the address and, only for the awaited
 * request, replaces the loading text with the page or a message. ShowText rebuilds the document,
 * loads pictures and calls Relayout, which lays out for the viewport width and sets scroll ranges.
 * Painting, hover and clicks all read that layout in page coordinates, offset by the scroll-bar
 * values.
 */
#include "gui/lessons/browser_ctrl.h"

#include "core/platform/ui_host.h"
#include "gui/lessons/page_picture.h"
#include "gui/platform/qt_adapters.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <system_error>
#include <thread>

namespace tickvane {

// What the control shares with its fetch threads. A thread posts its result only while
// `receiver` is set, under `gate`; the control clears it before it goes, so nothing is ever
// posted to a control that no longer exists.
struct BrowserCtrl::Shared {
    PendingFetches pending;
    // Set to 1 by the destructor; every RunFetch is handed a pointer to it.
    std::atomic<uint32_t> cancel { 0 };
    // Raised in StartFetch before a thread exists and lowered as the thread's last act, so it
    // still counts a thread whose result is already queued.
    std::atomic<int> running { 0 };
    std::mutex gate;
    BrowserCtrl* receiver = nullptr;
    TransferLimits limits; // read and written on the UI thread only; each job takes a copy
};

namespace {

QRect ToQRect(const LayoutRect& rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

} // namespace

BrowserCtrl::BrowserCtrl(int controlId, UiHost& host, QWidget* parent)
    : QAbstractScrollArea(parent)
    , controlId(controlId)
    , host(host)
    , slideTimer(std::make_unique<QtSlideTimer>())
    , shared(std::make_shared<Shared>())
{
    // Set before any fetch can start, so threads posting results find a receiver.
    shared->receiver = this;
    std::error_code error;
    // On failure the error is kept and the path is empty rather than an exception being thrown;
    // addresses then resolve against that empty folder until SetProgramFolder.
    programFolder = std::filesystem::current_path(error);
    setObjectName(QStringLiteral("BrowserCtrl"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Every pixel is painted from the page, so nothing needs clearing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(LineStep);
    verticalScrollBar()->setSingleStep(LineStep);
    document.background = PageGrey;
}

BrowserCtrl::~BrowserCtrl()
{
    {
        // Taking the gate waits for a thread that is posting right now; once this block ends, no
        // thread can post to this object.
        std::lock_guard lock(shared->gate);
        shared->receiver = nullptr;
    }
    // Transfers still running are abandoned; their threads end by themselves.
    shared->cancel.store(1);
}

void BrowserCtrl::SetSlideTimer(std::unique_ptr<SlideTimer> timer)
{
    // The old timer is stopped before it is dropped, and a zero offset makes paintEvent stop
    // drawing the old picture, so a running slide ends at once.
    if (slideTimer)
        slideTimer->Stop();
    slideTimer = std::move(timer);
    slideOffset = 0;
}

void BrowserCtrl::SetTransferLimits(const TransferLimits& limits)
{
    // Only fetches started afterwards see this; each thread already holds its own copy.
    shared->limits = limits;
}

void BrowserCtrl::AddCacheMapping(const std::string& prefix, const std::filesystem::path& folder)
{
    std::error_code error;
    // The folder is made ahead of any fetch into it; a failure to create it is ignored and the
    // mapping is added all the same.
    std::filesystem::create_directories(folder, error);
    cacheMap.Add(prefix, folder);
}

void BrowserCtrl::SetVariable(const std::string& name, const std::string& value)
{
    // A linear search keeps one entry per name in insertion order, and a repeated name overwrites
    // its value. BuildDocument reads the variables, so a change shows at the next ShowText.
    for (auto& [existing, old] : variables) {
        if (existing == name) {
            old = value;
            return;
        }
    }
    variables.emplace_back(name, value);
}

void BrowserCtrl::AddReplacement(const std::string& text, const std::string& replacement)
{
    // A second replacement of the same text takes the place of the first (the lesson title
    // changes with every lesson).
    for (auto& [existing, old] : replacements) {
        if (existing == text) {
            old = replacement;
            return;
        }
    }
    // PreparePageText applies these at the next ShowText.
    replacements.emplace_back(text, replacement);
}

bool BrowserCtrl::SetBlockText(const std::string& id, const std::string& markup)
{
    // Only the first text block with this id is filled. Its runs change, so the hovered text is
    // dropped and the page is laid out again without being reparsed.
    for (MarkupBlock& block : document.blocks) {
        auto* text = std::get_if<TextBlock>(&block);
        if (text == nullptr || text->id != id)
            continue;
        SetInlineText(*text, markup, measurer);
        text->visible = true;
        hoveredText.reset();
        Relayout();
        return true;
    }
    return false;
}

QImage BrowserCtrl::PictureOf(size_t blockIndex) const
{
    const auto found = pictures.find(blockIndex);
    // Null when the block has no entry or its entry's image is null.
    return found == pictures.end() ? QImage() : found->second.image;
}

QPoint BrowserCtrl::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint BrowserCtrl::PageToViewport(int x, int y) const
{
    // Viewport coordinates are page coordinates minus the scroll-bar values: with vertical scroll
    // 300, page y 320 is viewport y 20, and PagePoint does the reverse.
    return QPoint(x, y) - ScrollPosition();
}

QPoint BrowserCtrl::PagePoint(QPoint viewportPoint) const
{
    return viewportPoint + ScrollPosition();
}

size_t BrowserCtrl::PendingFetchCount() const
{
    return shared->pending.Count();
}

int BrowserCtrl::FetchThreadsRunning() const
{
    return shared->running.load();
}

void BrowserCtrl::Navigate(const std::string& target, int effect)
{
    // A slide needs a visible, non-empty viewport to grab and a timer. The offset starts at the
    // full height, so the new page begins just below the old picture and both move up as it
    // shrinks.
    if (effect == 1 && isVisible() && viewport()->height() > 0 && slideTimer) {
        oldPicture = viewport()->grab();
        slideOffset = viewport()->height();
        slideTimer->Start(SlideInterval, [this] { SlideTick(); });
    }
    // The new page opens at its top.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);

    // Relative targets resolve against the current base. On failure, address and base are left as
    // they were.
    const std::optional<PageAddress> resolved = ResolveAddress(target, base, programFolder);
    // A page now replaces whatever was awaited; a fetch still under way fills the cache only.
    awaitedRequest = 0;
    loading = false;
    if (!resolved) {
        ShowText(NoCacheForAddress);
        return;
    }
    address = resolved->address;
    base = resolved->base;

    // A local path is read directly and never fetched; a missing or oversized file shows a message
    // instead.
    if (const std::optional<std::filesystem::path> local = LocalPath(address)) {
        const PageFile page = ReadPageFile(*local);
        if (page.status == PageFileStatus::Read)
            ShowText(page.text);
        else
            ShowText(page.status == PageFileStatus::TooLarge ? LocalFileTooLarge : LocalFileMissing);
        return;
    }
    // Any other address has to fall under a cache mapping.
    const std::optional<std::filesystem::path> file = cacheMap.CacheFile(address);
    if (!file) {
        ShowText(NoCacheForAddress);
        return;
    }
    const PageFile cached = ReadPageFile(*file);
    if (cached.status == PageFileStatus::Read) {
        ShowText(cached.text);
        // The fetch is not awaited, so its result only refreshes the cache file and never replaces
        // what is shown now.
        StartFetch({ FetchMode::Check, address, *file, FetchMode::Page }, false);
        return;
    }
    // The loading text stands until OnFetchEnded receives this awaited request.
    loading = true;
    ShowText(LoadingText);
    StartFetch({ FetchMode::Page, address, *file }, true);
}

void BrowserCtrl::StartFetch(FetchJob job, bool awaited)
{
    // When the address is already pending, started comes back false and no second thread runs.
    const PendingFetches::Start start = shared->pending.Add(job.address);
    // A page already on its way is awaited under the request that brings it.
    if (awaited)
        awaitedRequest = start.request;
    if (!start.started)
        return;
    const int request = start.request;
    // QPointer lets the posted call see whether the control was deleted between posting and
    // running.
    const QPointer<BrowserCtrl> self(this);
    shared->running.fetch_add(1);
    try {
        // The thread holds its own shared_ptr, so Shared lives on after the control is gone. The
        // limits are copied now, on the UI thread.
        std::thread([shared = shared, job = std::move(job), request, self, limits = shared->limits] {
            const FetchOutcome outcome = RunFetch(job, &shared->cancel, limits);
            {
                // Posting under the gate means the destructor either cleared receiver first, so
                // nothing is posted, or waits until the post is queued.
                std::lock_guard lock(shared->gate);
                if (shared->receiver) {
                    QMetaObject::invokeMethod(
                        shared->receiver,
                        [self, request, outcome] {
                            if (self)
                                self->OnFetchEnded(request, outcome.ended, outcome.status);
                        },
                        Qt::QueuedConnection);
                }
            }
            // Lowered after the post, so a count of zero means every result is queued or dropped.
            shared->running.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the fetch fails as if no reply came.
        shared->running.fetch_sub(1);
        // A status of 0 makes an awaited request show the unreachable message. Pictures waiting on
        // the address still try to load.
        QMetaObject::invokeMethod(
            this, [this, request] { OnFetchEnded(request, FetchEnded::Page, 0); }, Qt::QueuedConnection);
    }
}

void BrowserCtrl::OnFetchEnded(int request, FetchEnded ended, int status)
{
    const std::optional<std::string> fetched = shared->pending.Remove(request);
    // Unless the fetch ended as Current, every picture waiting on that address loads from its
    // file, and the page is laid out once for all of them.
    if (fetched && ended != FetchEnded::Current) {
        bool arrived = false;
        for (auto& [block, picture] : pictures) {
            if (picture.waiting && picture.address == *fetched) {
                picture.waiting = false;
                LoadPicture(picture);
                arrived = true;
            }
        }
        if (arrived)
            Relayout();
    }
    // Only the awaited request goes on. A Navigate since then has set awaitedRequest to 0, so a
    // late reply has only filled the cache.
    if (awaitedRequest == 0 || request != awaitedRequest)
        return;
    awaitedRequest = 0;
    loading = false;
    // Status 0 means no reply came, as the thread-failure path sends; 400 and above, such as 404,
    // means the server has no such page.
    if (status == 0) {
        ShowText(ServerUnreachable);
        return;
    }
    if (status >= 400) {
        ShowText(PageNotOnServer);
        return;
    }
    const std::optional<std::filesystem::path> file = cacheMap.CacheFile(address);
    // The page is read back from its cache file; if that file can't be read, the unreachable
    // message shows.
    const PageFile page = file ? ReadPageFile(*file) : PageFile {};
    ShowText(page.status == PageFileStatus::Read ? page.text : std::string(ServerUnreachable));
}

void BrowserCtrl::ShowText(const std::string& text)
{
    // Every page, message and loading text passes through here. Hover and press state refer to the
    // old layout, so they are dropped, and pictures load before Relayout so their sizes are known.
    pageText = PreparePageText(text, replacements);
    document = BuildDocument(pageText, fonts, variables, measurer);
    hoveredLink.reset();
    pressedLink.reset();
    hoveredText.reset();
    LoadPictures();
    Relayout();
}

void BrowserCtrl::LoadPictures()
{
    // Old entries go with the old document. A fetch still running for one of them later matches
    // only waiting entries of the new page.
    pictures.clear();
    for (size_t i = 0; i < document.blocks.size(); ++i) {
        const auto* image = std::get_if<ImageBlock>(&document.blocks[i]);
        if (image == nullptr || image->source.empty())
            continue;
        // Image sources resolve against the page's base, as links do. A block with no source, an
        // unresolvable source, or neither a local path nor a cache mapping gets no entry and draws
        // nothing.
        const std::optional<PageAddress> source = ResolveAddress(image->source, base, programFolder);
        if (!source)
            continue;
        Picture picture;
        picture.address = source->address;
        const std::optional<std::filesystem::path> local = LocalPath(picture.address);
        const std::optional<std::filesystem::path> file = local ? local : cacheMap.CacheFile(picture.address);
        if (!file)
            continue;
        picture.file = *file;
        std::error_code error;
        // A local path is loaded directly. A cache file is loaded only if it exists; otherwise the
        // entry waits for a File fetch.
        if (local || std::filesystem::exists(*file, error)) {
            LoadPicture(picture);
            pictures.emplace(i, std::move(picture));
            continue;
        }
        picture.waiting = true;
        // The job copies address and file before the picture is moved into the map.
        const FetchJob job { FetchMode::File, picture.address, picture.file };
        pictures.emplace(i, std::move(picture));
        StartFetch(job, false);
    }
}

void BrowserCtrl::LoadPicture(Picture& picture)
{
    picture.image = LoadPagePicture(picture.file);
}

void BrowserCtrl::Relayout()
{
    // Gives the layout a picture's pixel size, or nothing when no image is loaded.
    const ImageSizeSource pictureSize = [this](size_t block) -> std::optional<TextExtent> {
        const auto found = pictures.find(block);
        if (found == pictures.end() || found->second.image.isNull())
            return std::nullopt;
        return TextExtent { found->second.image.width(), found->second.image.height() };
    };
    layout = LayOutDocument(document, viewport()->width(), measurer, pictureSize);
    // Link hits index the old layout, so they are dropped. hoveredText is kept because its key
    // names a block and item, not a layout index.
    hoveredLink.reset();
    pressedLink.reset();
    UpdateScrollBars();
    viewport()->update();
}

void BrowserCtrl::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    // With content 1500 high in a 400-high view, the vertical range is 0 to 1100, so the last line
    // can reach the bottom edge. Page steps are at least 1 even for a zero-size view.
    horizontalScrollBar()->setRange(0, std::max(0, layout.contentWidth - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setRange(0, std::max(0, layout.contentHeight - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void BrowserCtrl::SlideTick()
{
    // When the next offset is 0 or below, the slide ends: the timer stops and the old picture is
    // freed.
    const int next = NextSlideOffset(slideOffset, viewport()->height());
    if (next <= 0) {
        slideOffset = 0;
        if (slideTimer)
            slideTimer->Stop();
        oldPicture = QPixmap();
    } else {
        slideOffset = next;
    }
    viewport()->update();
}

void BrowserCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Layout depends on viewport width, so every resize lays the page out again.
    Relayout();
}

void BrowserCtrl::scrollContentsBy(int, int)
{
    // Drawing reads the scroll-bar values directly, so a repaint is all a scroll needs.
    viewport()->update();
}

void BrowserCtrl::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    // setValue clamps to the range from UpdateScrollBars, so keys at either end have no effect.
    // Other keys go to the base class, which decides on acceptance itself.
    switch (event->key()) {
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + LineStep);
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - LineStep);
        break;
    case Qt::Key_PageDown:
        vertical->setValue(vertical->value() + vertical->pageStep());
        break;
    case Qt::Key_PageUp:
        vertical->setValue(vertical->value() - vertical->pageStep());
        break;
    case Qt::Key_Home:
        vertical->setValue(0);
        break;
    case Qt::Key_End:
        vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + LineStep);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - LineStep);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void BrowserCtrl::wheelEvent(QWheelEvent* event)
{
    // A touchpad reports the pixels it moved; a wheel reports notches of 120, three lines each.
    QPoint pixels = event->pixelDelta();
    if (pixels.isNull())
        pixels = QPoint(event->angleDelta().x() * 3 * LineStep / 120, event->angleDelta().y() * 3 * LineStep / 120);
    // Shift turns vertical motion into horizontal, but only when there is no sideways motion
    // already.
    if ((event->modifiers() & Qt::ShiftModifier) && pixels.x() == 0)
        pixels = QPoint(pixels.y(), 0);
    // A positive delta scrolls up or left, hence the subtraction.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - pixels.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - pixels.y());
    event->accept();
}

void BrowserCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Hover is frozen while a slide runs, because the page on screen is offset by slideOffset.
    if (slideOffset > 0)
        return;
    UpdateHover(event->position().toPoint());
}

void BrowserCtrl::mousePressEvent(QMouseEvent* event)
{
    // Any button takes focus so keys scroll afterwards. A link is followed only if the press and
    // the release hit the same one.
    setFocus(Qt::MouseFocusReason);
    if (slideOffset > 0 || event->button() != Qt::LeftButton)
        return;
    const QPoint page = PagePoint(event->position().toPoint());
    pressedLink = LinkAt(layout, page.x(), page.y());
}

void BrowserCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (slideOffset > 0 || event->button() != Qt::LeftButton)
        return;
    const QPoint page = PagePoint(event->position().toPoint());
    const std::optional<LinkHit> link = LinkAt(layout, page.x(), page.y());
    const std::optional<LinkHit> pressed = pressedLink;
    pressedLink.reset();
    if (!link || link != pressed)
        return;
    // The hit's text index and run index select the run in the block that text was laid out from.
    FollowLink(layout.texts[link->text].block->runs[static_cast<size_t>(link->run)]);
}

bool BrowserCtrl::viewportEvent(QEvent* event)
{
    // Leave arrives on the viewport rather than the scroll area, so it is caught here to clear
    // hover and send MouseOut.
    if (event->type() == QEvent::Leave)
        LeaveHover();
    return QAbstractScrollArea::viewportEvent(event);
}

void BrowserCtrl::FollowLink(const MarkupRun& run)
{
    // The run goes away with the page; the host may even close the control from its slot.
    const std::string target = run.target;
    const int effect = run.effect;
    // Each emit may run host code that deletes the control, so self is checked before acting. Host
    // commands are only announced.
    const QPointer<BrowserCtrl> self(this);
    switch (KindOfLink(target)) {
    case LinkKind::Web:
        emit Notify(static_cast<int>(BrowserNotice::WebLink), controlId, ToQString(target));
        if (self)
            host.OpenUrl(target);
        return;
    case LinkKind::HostCommand:
        emit Notify(static_cast<int>(BrowserNotice::HostCommand), controlId, ToQString(target));
        return;
    case LinkKind::Page:
        emit Notify(static_cast<int>(BrowserNotice::PageLink), controlId, ToQString(target));
        if (self)
            Navigate(target, effect);
        return;
    }
}

std::optional<size_t> BrowserCtrl::TextIndex(const std::optional<TextKey>& key) const
{
    if (!key)
        return std::nullopt;
    // Maps a key back to its index in the current layout; a block and item that are no longer laid
    // out give nothing.
    for (size_t i = 0; i < layout.texts.size(); ++i) {
        if (layout.texts[i].blockIndex == key->block && layout.texts[i].item == key->item)
            return i;
    }
    return std::nullopt;
}

void BrowserCtrl::UpdateHover(QPoint position)
{
    const QPoint page = PagePoint(position);
    const std::optional<LinkHit> link = LinkAt(layout, page.x(), page.y());
    // Repaints only when the hovered link changes, because DrawText draws that link in its glow
    // colour.
    if (link != hoveredLink) {
        hoveredLink = link;
        viewport()->update();
    }
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);

    std::optional<TextKey> over;
    if (const std::optional<size_t> index = HoverTextAt(layout, page.x(), page.y()))
        over = TextKey { layout.texts[*index].blockIndex, layout.texts[*index].item };
    if (over == hoveredText)
        return;
    const QPointer<BrowserCtrl> self(this);
    // The old index is taken before hoveredText changes. MouseOut for the old block goes before
    // MouseOver for the new one, and the second is skipped if a slot deleted the control.
    const std::optional<size_t> left = TextIndex(hoveredText);
    hoveredText = over;
    viewport()->update();
    if (left && !layout.texts[*left].block->onMouseOut.empty())
        emit Notify(static_cast<int>(BrowserNotice::MouseOut), controlId,
            ToQString(layout.texts[*left].block->onMouseOut));
    if (!self)
        return;
    const std::optional<size_t> entered = TextIndex(over);
    if (entered && !layout.texts[*entered].block->onMouseOver.empty())
        emit Notify(static_cast<int>(BrowserNotice::MouseOver), controlId,
            ToQString(layout.texts[*entered].block->onMouseOver));
}

void BrowserCtrl::LeaveHover()
{
    if (hoveredLink) {
        hoveredLink.reset();
        viewport()->update();
    }
    // Pointer-out handling matches UpdateHover, without a block to enter.
    const std::optional<size_t> left = TextIndex(hoveredText);
    hoveredText.reset();
    if (!left)
        return;
    viewport()->update();
    if (!layout.texts[*left].block->onMouseOut.empty())
        emit Notify(static_cast<int>(BrowserNotice::MouseOut), controlId,
            ToQString(layout.texts[*left].block->onMouseOut));
}

void BrowserCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    if (slideOffset > 0) {
        // The new page pushes the old picture up and out.
        p.drawPixmap(0, slideOffset - viewport()->height(), oldPicture);
        p.translate(0, slideOffset);
    }
    DrawPage(p);
}

void BrowserCtrl::DrawPage(QPainter& p) const
{
    // The fill happens before the scroll translation, so it covers the viewport wherever the page
    // is scrolled.
    p.fillRect(viewport()->rect(), ToQColor(document.background));
    const QPoint scroll = ScrollPosition();
    p.save();
    p.translate(-scroll);
    const QRect visible(scroll, viewport()->size());
    for (const LaidOutImage& image : layout.images) {
        const auto found = pictures.find(image.blockIndex);
        // Pictures with no loaded image or an empty rectangle are skipped.
        if (found == pictures.end() || found->second.image.isNull() || image.rect.width <= 0
            || image.rect.height <= 0)
            continue;
        const QRect target = ToQRect(image.rect);
        if (target.intersects(visible))
            p.drawImage(target, found->second.image);
    }
    for (size_t i = 0; i < layout.texts.size(); ++i) {
        // A text's box includes its marker. Texts outside the view are skipped, except those of
        // zero or negative width, which are always drawn.
        const QRect box = ToQRect(layout.texts[i].box).united(ToQRect(layout.texts[i].markerRect));
        if (box.intersects(visible) || layout.texts[i].box.width <= 0)
            DrawText(p, i);
    }
    p.restore();
}

void BrowserCtrl::DrawText(QPainter& p, size_t index) const
{
    const LaidOutText& text = layout.texts[index];
    const TextBlock& block = *text.block;
    // The hover background applies only to the hovered text, and only when its block has one.
    const bool hovered = hoveredText == TextKey { text.blockIndex, text.item };
    const std::optional<RoundedBackground>& background
        = hovered && block.hoverBackground ? block.hoverBackground : block.background;
    if (text.background && background) {
        const QRect rect = ToQRect(*text.background);
        QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
        shade.setColorAt(0, ToQColor(background->first));
        shade.setColorAt(1, ToQColor(background->second));
        p.save();
        // Rounded corners are curves; without smoothing their edges show steps.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        // The radius is clamped to 0 to 1000 and halved, so a radius of 12 draws corners of 6.
        const qreal radius = std::clamp(background->radius, 0, 1000) / 2.0;
        p.drawRoundedRect(rect, radius, radius);
        p.restore();
    }
    if (!text.marker.empty()) {
        p.setFont(QtTextMeasurer::Font(block.font));
        p.setPen(Qt::black);
        // Text is drawn on its baseline: the top of the rectangle plus the font's ascent.
        p.drawText(text.markerRect.x, text.markerRect.y + measurer.Metrics(block.font).ascent(),
            ToQString(text.marker));
    }
    for (const LayoutPiece& piece : text.pieces) {
        const MarkupRun& run = block.runs[static_cast<size_t>(piece.run)];
        // A link run glows only when the hovered link is this text's index and this piece's run.
        const bool glowing
            = run.kind == RunKind::Link && hoveredLink == LinkHit { index, piece.run };
        p.setFont(QtTextMeasurer::Font(run.font));
        p.setPen(ToQColor(glowing ? run.glow : run.colour));
        p.drawText(piece.rect.x, piece.rect.y + measurer.Metrics(run.font).ascent(), ToQString(piece.text));
    }
}

} // namespace tickvane
