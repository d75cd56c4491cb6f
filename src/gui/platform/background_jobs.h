#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace tickvane {

// Runs network jobs on threads of their own for windows that may close before a job ends. A job
// gets a cancel flag (1 = give up), owns everything it works on, and returns what should happen on
// the UI thread; that runs only when the job was not cancelled, so a job never touches a closed
// window: the window cancels its jobs when it goes, and its continuation checks a QPointer as well.
// Create and use on the UI thread; the object must outlive the windows it serves. Its destructor
// cancels every job still running and waits for them (each is bounded by its transfer limits).
class BackgroundJobs : public QObject {
    Q_OBJECT

public:
    using Cancel = std::atomic<uint32_t>;
    using Continuation = std::function<void()>;
    using Job = std::function<Continuation(const Cancel& cancel)>;

    explicit BackgroundJobs(QObject* parent = nullptr);
    ~BackgroundJobs() override;

    // Starts `job`; the returned flag cancels it (store 1). A job whose result no one needs may
    // drop the flag.
    std::shared_ptr<Cancel> Start(Job job);
    // Jobs that have not ended yet.
    int Running() const;

private:
    struct Entry {
        std::shared_ptr<Cancel> cancel;
        std::shared_ptr<std::atomic<bool>> ended;
        std::thread thread;
    };
    void JoinEnded();

    mutable std::mutex mutex;
    std::list<Entry> entries;
};

} // namespace tickvane
