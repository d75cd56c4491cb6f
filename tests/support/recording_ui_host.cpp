/*
 * Implements the recording test doubles: each UiHost or SoundPlayer call takes the object's one
 * mutex and appends to, or counts into, its own record, and each accessor returns a copy under the
 * same lock, so a test thread can read while other threads still call in. MessageBox and
 * ChooseSaveFile answer with whatever the test stored in nextAnswer and nextSaveFile. Posted tasks
 * wait in a queue until the test calls RunPosted.
 */
#include "support/recording_ui_host.h"

namespace tickvane::test {

UiHost::Answer RecordingUiHost::MessageBox(const std::string& caption, const std::string& text, BoxKind kind)
{
    std::lock_guard lock(mutex);
    boxes.push_back({ caption, text, kind });
    return nextAnswer;
}

void RecordingUiHost::Beep()
{
    std::lock_guard lock(mutex);
    ++beeps;
}

void RecordingUiHost::Repaint()
{
    std::lock_guard lock(mutex);
    ++repaints;
}

void RecordingUiHost::Post(std::function<void()> task)
{
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
}

void RecordingUiHost::OpenUrl(const std::string& url)
{
    std::lock_guard lock(mutex);
    urls.push_back(url);
}

std::optional<std::string> RecordingUiHost::ChooseSaveFile(
    const std::string&, const std::string&, const std::string&)
{
    std::lock_guard lock(mutex);
    return nextSaveFile;
}

int RecordingUiHost::RunPosted()
{
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex);
            if (posted.empty())
                return ran;
            // Each task is taken out under the lock but run after it is released, so a task that
            // posts another does not deadlock on the mutex, and the new task still runs in this
            // same call because the loop checks the queue again.
            task = std::move(posted.front());
            posted.pop_front();
        }
        task();
        ++ran;
    }
}

size_t RecordingUiHost::PendingPosts() const
{
    std::lock_guard lock(mutex);
    return posted.size();
}

std::vector<RecordingUiHost::Box> RecordingUiHost::Boxes() const
{
    std::lock_guard lock(mutex);
    return boxes;
}

int RecordingUiHost::Beeps() const
{
    std::lock_guard lock(mutex);
    return beeps;
}

int RecordingUiHost::Repaints() const
{
    std::lock_guard lock(mutex);
    return repaints;
}

std::vector<std::string> RecordingUiHost::OpenedUrls() const
{
    std::lock_guard lock(mutex);
    return urls;
}

void RecordingSoundPlayer::Play(const std::string& fileName)
{
    std::lock_guard lock(mutex);
    played.push_back(fileName);
}

std::vector<std::string> RecordingSoundPlayer::Played() const
{
    std::lock_guard lock(mutex);
    return played;
}

} // namespace tickvane::test
