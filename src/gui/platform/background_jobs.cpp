/*
 * Starts each job on its own thread and keeps one entry per thread, holding a shared cancel flag
 * and an ended flag. Finished threads are joined at the next Start, and the rest in the
 * destructor.
 */
#include "gui/platform/background_jobs.h"

#include <QMetaObject>

namespace tickvane {

BackgroundJobs::BackgroundJobs(QObject* parent)
    : QObject(parent)
{
}

BackgroundJobs::~BackgroundJobs()
{
    std::list<Entry> waiting;
    {
        std::lock_guard lock(mutex);
        // The list is taken out under the lock, so the cancelling and joining below run without
        // holding it.
        waiting.swap(entries);
    }
    for (Entry& entry : waiting) {
        entry.cancel->store(1);
        if (entry.thread.joinable())
            entry.thread.join();
    }
}

std::shared_ptr<BackgroundJobs::Cancel> BackgroundJobs::Start(Job job)
{
    JoinEnded();
    auto cancel = std::make_shared<Cancel>(0);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The continuation is posted to this object, which lives on the UI thread and outlives the
    // thread (the destructor joins it before the object goes).
    std::thread thread([this, job = std::move(job), cancel, ended] {
        Continuation then = job(*cancel);
        // Cancel is checked twice, here and again on the UI thread, because it can be set while
        // the call waits in the queue.
        if (then && cancel->load() == 0) {
            QMetaObject::invokeMethod(
                this,
                [cancel, then = std::move(then)] {
                    if (cancel->load() == 0)
                        then();
                },
                Qt::QueuedConnection);
        }
        // This is set only after posting, so Running still counts a job until its continuation is
        // queued.
        ended->store(true);
    });
    std::lock_guard lock(mutex);
    entries.push_back(Entry { cancel, ended, std::move(thread) });
    return cancel;
}

int BackgroundJobs::Running() const
{
    std::lock_guard lock(mutex);
    int running = 0;
    for (const Entry& entry : entries)
        running += entry.ended->load() ? 0 : 1;
    return running;
}

void BackgroundJobs::JoinEnded()
{
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->ended->load()) {
            it->thread.join();
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tickvane
