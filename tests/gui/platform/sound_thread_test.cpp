#include "gui/platform/qt_ui_host.h"
#include "gui/platform/sound_thread.h"
#include "support/qt_test_app.h"
#include "support/wait_until.h"

#include <QThread>

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tickvane {
namespace {

// A sound system that does not answer until the test lets it (or, so a broken test still ends,
// until test::Patience has passed). It records where and what it was asked to play.
struct SilentSystem {
    std::mutex mutex;
    std::condition_variable answer;
    bool answering = false;
    bool gaveUp = false; // a call outlasted the patience
    std::vector<std::string> started;
    std::vector<std::string> finished;
    QThread* madeOn = nullptr;
    QThread* playedOn = nullptr;

    void Answer()
    {
        std::lock_guard lock(mutex);
        answering = true;
        answer.notify_all();
    }
    size_t Started()
    {
        std::lock_guard lock(mutex);
        return started.size();
    }
    size_t Finished()
    {
        std::lock_guard lock(mutex);
        return finished.size();
    }
};

class NeverAnsweringPlayer : public SoundPlayer {
public:
    explicit NeverAnsweringPlayer(SilentSystem& system)
        : system(system)
    {
        system.madeOn = QThread::currentThread();
    }
    void Play(const std::string& fileName) override
    {
        std::unique_lock lock(system.mutex);
        system.playedOn = QThread::currentThread();
        system.started.push_back(fileName);
        if (!system.answer.wait_for(lock, test::Patience, [this] { return system.answering; }))
            system.gaveUp = true;
        system.finished.push_back(fileName);
    }

private:
    SilentSystem& system;
};

SoundThread::PlayerFactory Silent(const std::shared_ptr<SilentSystem>& system)
{
    return [system] { return std::make_unique<NeverAnsweringPlayer>(*system); };
}

TEST(SoundThread, PlayReturnsWhileTheSoundSystemNeverAnswers)
{
    test::TestApplication();
    auto system = std::make_shared<SilentSystem>();
    {
        SoundThread sounds(Silent(system), 2);
        sounds.Play("DeriZEntry.wav");
        ASSERT_TRUE(test::WaitUntil([&] { return system->Started() == 1; }));
        // The first sound hangs in the sound system; more requests come while it does.
        for (const char* name : { "DeriZExit.wav", "DirUzav.wav", "BeepBeep.wav", "DeriZEntry.wav" })
            sounds.Play(name);
        // Had any Play waited for the player, the player would have given up by now.
        EXPECT_EQ(system->Finished(), 0u);
        EXPECT_EQ(sounds.Waiting(), 2);
        EXPECT_EQ(sounds.Dropped(), 3) << "beyond two waiting sounds the rest are dropped";
        EXPECT_NE(system->madeOn, QThread::currentThread()) << "the player is made on the sound thread";
        EXPECT_NE(system->playedOn, QThread::currentThread());

        system->Answer();
        ASSERT_TRUE(test::WaitUntil([&] { return sounds.Waiting() == 0; }));
        EXPECT_EQ(system->started, (std::vector<std::string> { "DeriZEntry.wav", "DeriZExit.wav" }));
        // Room again once the queue has drained.
        sounds.Play("DirUzav.wav");
        ASSERT_TRUE(test::WaitUntil([&] { return system->Finished() == 3; }));
    }
    EXPECT_FALSE(system->gaveUp);
}

TEST(SoundThread, GoesAwayWithoutWaitingForAStuckSoundSystem)
{
    test::TestApplication();
    auto system = std::make_shared<SilentSystem>();
    auto sounds = std::make_unique<SoundThread>(Silent(system), 4, std::chrono::milliseconds(0));
    sounds->Play("DeriZEntry.wav");
    sounds->Play("DeriZExit.wav");
    ASSERT_TRUE(test::WaitUntil([&] { return system->Started() == 1; }));
    sounds.reset(); // returns although the thread is stuck in Play
    EXPECT_EQ(system->Finished(), 0u);
    // When the sound system comes back, the abandoned thread skips what was still waiting.
    system->Answer();
    ASSERT_TRUE(test::WaitUntil([&] { return system->Finished() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(system->started, std::vector<std::string> { "DeriZEntry.wav" });
    EXPECT_FALSE(system->gaveUp);
}

TEST(SoundThread, AFactoryThatGivesNoPlayerPlaysNothing)
{
    test::TestApplication();
    SoundThread sounds([] { return std::unique_ptr<SoundPlayer>(); });
    sounds.Play("DeriZEntry.wav");
    EXPECT_TRUE(test::WaitUntil([&] { return sounds.Waiting() == 0; }));
    EXPECT_EQ(sounds.Dropped(), 0);
}

TEST(QtUiHost, TheWarningToneNeverHoldsUpTheBeep)
{
    test::TestApplication();
    // The host's own tone: whatever the machine's sound system does, Beep and the host's
    // destruction come back (the tone plays on the host's sound thread).
    auto host = std::make_unique<QtUiHost>();
    ASSERT_TRUE(QtUiHost::SystemBeepIsSilent());
    host->Beep();
    host->Beep();
    host.reset();
}

} // namespace
} // namespace tickvane
