#pragma once

#include "core/lessons/markup_document.h"
#include "core/lessons/markup_layout.h"
#include "core/lessons/page_fetch.h"
#include "core/lessons/page_source.h"
#include "core/net/transfer_limits.h"
#include "gui/lessons/qt_text_measurer.h"
#include "gui/lessons/slide_timer.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tickvane {

class UiHost;

// What the browser tells its host, as the code of its Notify signal.
enum class BrowserNotice : int {
    PageLink = 100, // a link to another page was followed; the text is its target
    HostCommand = 101, // an "int://" link was clicked
    WebLink = 102, // an "http://", "https://" or "mailto:" link was clicked and opened
    MouseOver = 104, // the pointer entered a block with onMouseOver text; the text is that text
    MouseOut = 105, // the pointer left a block with onMouseOut text
};

// The texts the browser shows in place of a page.
inline constexpr const char* LocalFileMissing = "Local file does not exist.";
inline constexpr const char* LocalFileTooLarge = "Local file is too large to show.";
inline constexpr const char* NoCacheForAddress = "Cannot display this file, no cache has been setup for it.";
inline constexpr const char* ServerUnreachable = "Server unreachable. Unable to download page.";
inline constexpr const char* PageNotOnServer = "The requested page does not exist on the server.";
inline constexpr const char* LoadingText = "Loading...";

// Shows one lesson page at a time: loads it from a file or through the cache from the service
// host, lays it out, scrolls it, tracks the pointer over links and hover blocks and follows links.
// Pages and pictures are fetched on short-lived threads that post their results back; a control
// that is gone drops them.
class BrowserCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int LineStep = 25;
    static constexpr std::chrono::milliseconds SlideInterval { 30 };

    // `host` opens web links; it must outlive the control.
    BrowserCtrl(int controlId, UiHost& host, QWidget* parent = nullptr);
    ~BrowserCtrl() override;

    // Loads and shows a page; `effect` 1 slides the new page in over the old one.
    void Navigate(const std::string& address, int effect = 0);
    // Shows markup text as the page (built-in pages and messages).
    void ShowText(const std::string& text);
    // Pages and pictures whose address starts with `prefix` are cached under `folder` (created).
    void AddCacheMapping(const std::string& prefix, const std::filesystem::path& folder);
    void SetVariable(const std::string& name, const std::string& value);
    void AddReplacement(const std::string& text, const std::string& replacement);
    // Fills the text block of the page whose id is `id` with inline markup and shows it; false
    // when the page has no such block.
    bool SetBlockText(const std::string& id, const std::string& markup);
    void SetFonts(const MarkupFonts& fonts) { this->fonts = fonts; }
    // Where addresses resolve before the first page; the current folder at construction.
    void SetProgramFolder(const std::filesystem::path& folder) { programFolder = folder; }
    void SetSlideTimer(std::unique_ptr<SlideTimer> timer);
    void SetTransferLimits(const TransferLimits& limits);

    int ControlId() const { return controlId; }
    const std::string& Address() const { return address; }
    const std::string& Base() const { return base; }
    const std::string& PageText() const { return pageText; }
    bool Loading() const { return loading; }
    const MarkupDocument& Document() const { return document; }
    const PageLayout& Layout() const { return layout; }
    // The picture of an image block, null until it is loaded.
    QImage PictureOf(size_t blockIndex) const;
    // 0 when no transition runs.
    int SlideOffset() const { return slideOffset; }
    QPoint ScrollPosition() const;
    // Viewport coordinates of a page point at the current scroll position.
    QPoint PageToViewport(int x, int y) const;
    // Fetches registered and not yet reported back, and fetch threads still running.
    size_t PendingFetchCount() const;
    int FetchThreadsRunning() const;

signals:
    // `code` is a BrowserNotice.
    void Notify(int code, int controlId, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Shared;
    struct Picture {
        std::string address;
        std::filesystem::path file;
        QImage image;
        bool waiting = false; // its fetch has not ended yet
    };
    // A text of the layout by what it shows, which survives a new layout of the same page.
    struct TextKey {
        size_t block = 0;
        int item = -1;
        bool operator==(const TextKey&) const = default;
    };

    void ShowPageFile(const std::filesystem::path& file);
    void StartFetch(FetchJob job, bool awaited);
    void OnFetchEnded(int request, FetchEnded ended, int status);
    void LoadPictures();
    void LoadPicture(Picture& picture);
    void Relayout();
    void UpdateScrollBars();
    void SlideTick();
    void FollowLink(const MarkupRun& run);
    void UpdateHover(QPoint position);
    void LeaveHover();
    std::optional<size_t> TextIndex(const std::optional<TextKey>& key) const;
    QPoint PagePoint(QPoint widgetPoint) const;

    void DrawPage(QPainter& p) const;
    void DrawText(QPainter& p, size_t index) const;

    int controlId;
    UiHost& host;
    QtTextMeasurer measurer;
    MarkupFonts fonts;
    MarkupVariables variables;
    PageReplacements replacements;
    CacheMap cacheMap;
    std::filesystem::path programFolder;

    std::string address;
    std::string base;
    std::string pageText;
    MarkupDocument document;
    PageLayout layout;
    std::map<size_t, Picture> pictures;
    bool loading = false;
    int awaitedRequest = 0;

    std::optional<LinkHit> hoveredLink;
    std::optional<TextKey> hoveredText;
    std::optional<LinkHit> pressedLink;

    std::unique_ptr<SlideTimer> slideTimer;
    int slideOffset = 0;
    QPixmap oldPicture; // at the screen's pixel ratio

    std::shared_ptr<Shared> shared;
};

} // namespace tickvane
