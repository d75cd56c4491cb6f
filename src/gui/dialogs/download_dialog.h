#pragma once

#include "core/net/download_job.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tickvane {

class UiHost;

// The small window that watches one download: the name of the file, a progress bar and Cancel.
// The transfer runs on the job's own thread; the window reads its progress every 100 ms. When the
// job ends with a message the message is shown ("Error"), and the window closes with Accepted
// for a complete file. Cancel and Esc stop the transfer at once: the window disappears, and closes
// (Rejected) when the job has ended and taken its partial file away.
class DownloadDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int TimerMs = 100;
    static constexpr const char* CaptionPrefix = "Downloading: ";

    DownloadDialog(UiHost& ui, DownloadJob::Request request, const std::string& displayName,
        QWidget* parent = nullptr);
    ~DownloadDialog() override;

    const std::shared_ptr<DownloadJob>& Job() const { return job; }
    QProgressBar* Bar() const { return bar; }
    QLabel* Caption() const { return caption; }
    QPushButton* CancelButton() const { return cancelButton; }

    void reject() override;

private:
    void Tick();

    UiHost& ui;
    std::shared_ptr<DownloadJob> job;
    QLabel* caption = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancelButton = nullptr;
    QTimer* timer = nullptr;
    bool cancelling = false;
};

// Downloads `url` into `localPath` (creating its folders first), or into memory without a path
// (the body then goes to `body`), behind the download window, modal to `parent`. 1 when the file
// is complete, 0 otherwise (after the window has shown why, unless the user cancelled).
int DownloadWithDialog(QWidget* parent, UiHost& ui, const std::string& url,
    const std::optional<std::string>& localPath, const std::string& displayName,
    CheckChanged check = CheckChanged::No, std::string* body = nullptr);

} // namespace tickvane
