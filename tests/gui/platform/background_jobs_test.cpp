/*
 * Checks that BackgroundJobs runs each job on a thread other than the UI thread, handing the job a
 * cancel flag. The continuation a job returns runs back on the UI thread through the event loop,
 * and is dropped when the flag returned by Start was set. Running counts the jobs still going.
 * Destroying the object sets the flag of every running job and waits for each job to return.
 */
#include "gui/platform/background_jobs.h"
#include "support/qt_test_app.h"
#include "support/wait_until.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using Continuation = BackgroundJobs::Continuation;

// Waits (bounded) until the cancel flag is set: a transfer that only a cancel ends.
bool WaitForCancel(const BackgroundJobs::Cancel& cancel)
{
    // True once the flag is non-zero; false if the bounded wait runs out first.
    return test::WaitUntil([&] { return cancel.load() != 0; });
}

TEST(BackgroundJobs, RunsWhatAJobReturnsOnTheUiThreadUnlessItWasCancelled)
{
    test::TestApplication();
    BackgroundJobs jobs;
    std::thread::id worker;
    std::thread::id continued;
    jobs.Start([&](const BackgroundJobs::Cancel&) {
        worker = std::this_thread::get_id();
        return Continuation([&] { continued = std::this_thread::get_id(); });
    });
    // The continuation arrives through the event loop, so events must be processed for it to run.
    ASSERT_TRUE(test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return continued != std::thread::id();
    }));
    EXPECT_EQ(continued, std::this_thread::get_id());
    EXPECT_NE(worker, continued);

    std::atomic<bool> started { false };
    bool ranAfterCancel = false;
    const std::shared_ptr<BackgroundJobs::Cancel> cancel = jobs.Start([&](const BackgroundJobs::Cancel& flag) {
        started = true;
        WaitForCancel(flag);
        return Continuation([&] { ranAfterCancel = true; });
    });
    ASSERT_TRUE(test::WaitUntil([&] { return started.load(); }));
    // The job returns its continuation only after this, so the continuation is one made after the
    // cancel.
    cancel->store(1);
    ASSERT_TRUE(test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return jobs.Running() == 0;
    }));
    // One more pass over the events, so a continuation still queued would have run before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfterCancel);
}

TEST(BackgroundJobs, GoingAwayCancelsTheJobsStillRunningAndWaitsForThem)
{
    test::TestApplication();
    std::atomic<int> ended { 0 };
    {
        BackgroundJobs jobs;
        for (int i = 0; i < 3; ++i) {
            // Each job ends only through its cancel flag, so ended reaches 3 only if the
            // destructor set every flag and waited for the jobs to return.
            jobs.Start([&](const BackgroundJobs::Cancel& flag) {
                if (WaitForCancel(flag))
                    ++ended;
                return Continuation();
            });
        }
        EXPECT_EQ(jobs.Running(), 3);
    }
    EXPECT_EQ(ended.load(), 3);
}

} // namespace
} // namespace tickvane
