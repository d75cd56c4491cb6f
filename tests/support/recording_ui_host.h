#pragma once

#include "core/platform/sound_player.h"
#include "core/platform/ui_host.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tickvane::test {

// A UiHost that records every call. Posted tasks queue until RunPosted() runs them on the
// calling thread, standing in for the UI thread's event loop.
class RecordingUiHost : public UiHost {
public:
    struct Box {
        std::string caption;
        std::string text;
        BoxKind kind;
    };

    Answer MessageBox(const std::string& caption, const std::string& text, BoxKind kind) override;
    void Beep() override;
    void Repaint() override;
    void Post(std::function<void()> task) override;
    void OpenUrl(const std::string& url) override;
    std::optional<std::string> ChooseSaveFile(
        const std::string& title, const std::string& suggestedName, const std::string& filter) override;

    // Runs the queued tasks; returns how many ran.
    int RunPosted();
    size_t PendingPosts() const;

    std::vector<Box> Boxes() const;
    int Beeps() const;
    int Repaints() const;
    std::vector<std::string> OpenedUrls() const;

    Answer nextAnswer = Answer::Ok;
    std::optional<std::string> nextSaveFile;

private:
    mutable std::mutex mutex;
    std::vector<Box> boxes;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> urls;
    int beeps = 0;
    int repaints = 0;
};

class RecordingSoundPlayer : public SoundPlayer {
public:
    void Play(const std::string& fileName) override;
    std::vector<std::string> Played() const;

private:
    mutable std::mutex mutex;
    std::vector<std::string> played;
};

} // namespace tickvane::test
