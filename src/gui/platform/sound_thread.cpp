#include "gui/platform/sound_thread.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <algorithm>

namespace tickvane {

// What the sound thread's tasks use. They hold it themselves, so a thread abandoned while stuck
// in the sound system still finds it when it comes back.
struct SoundThread::Shared {
    std::unique_ptr<SoundPlayer> player; // made, used and dropped on the sound thread only
    std::atomic<int> waiting { 0 };
    std::atomic<int> dropped { 0 };
    std::atomic<bool> closing { false };
    int maxWaiting = 1;
};

SoundThread::SoundThread(PlayerFactory makePlayer, int maxWaiting, std::chrono::milliseconds shutdownWait)
    : shared(std::make_shared<Shared>())
    , thread(new QThread())
    , receiver(new QObject())
    , shutdownWait(shutdownWait)
{
    shared->maxWaiting = std::max(1, maxWaiting);
    thread->setObjectName("sounds");
    receiver->moveToThread(thread);
    // The first task of the thread: whatever the player opens is opened there.
    QMetaObject::invokeMethod(
        receiver,
        [state = shared, make = std::move(makePlayer)] {
            if (make)
                state->player = make();
        },
        Qt::QueuedConnection);
    thread->start();
}

SoundThread::~SoundThread()
{
    shared->closing = true;
    // Sounds still waiting are skipped; the player goes on the thread it was made on, and the
    // thread ends after it.
    QMetaObject::invokeMethod(
        receiver,
        [state = shared, ending = thread] {
            state->player.reset();
            ending->quit();
        },
        Qt::QueuedConnection);
    if (thread->wait(QDeadlineTimer(shutdownWait.count()))) {
        delete receiver;
        delete thread;
        return;
    }
    // Stuck in the sound system: the thread, its receiver and the shared state stay until the
    // process ends (deleting a running thread would end the process at once).
}

void SoundThread::Play(const std::string& fileName)
{
    int waiting = shared->waiting.load();
    do {
        if (waiting >= shared->maxWaiting) {
            ++shared->dropped;
            return;
        }
    } while (!shared->waiting.compare_exchange_weak(waiting, waiting + 1));
    QMetaObject::invokeMethod(
        receiver,
        [state = shared, fileName] {
            if (state->player && !state->closing)
                state->player->Play(fileName);
            --state->waiting;
        },
        Qt::QueuedConnection);
}

int SoundThread::Waiting() const
{
    return shared->waiting.load();
}

int SoundThread::Dropped() const
{
    return shared->dropped.load();
}

} // namespace tickvane
