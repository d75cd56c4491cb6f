#pragma once

#include "core/platform/sound_player.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QThread;
class QObject;

namespace tickvane {

// A SoundPlayer that never holds up its caller: the real player lives on a thread of its own and
// every Play is handed to it through that thread's queue. A sound system that never answers
// stalls only that thread; the window goes on, and what is asked for meanwhile is dropped beyond
// a few waiting sounds (a late warning tone is worth nothing anyway).
//
// The player is made on the sound thread by `makePlayer`, so whatever it sets up there (audio
// devices, effect objects) never runs on the caller's thread either. Play may be called from any
// thread. Destruction waits at most `shutdownWait` for the thread to finish; a thread still
// stuck in the sound system then is left to itself, with everything it uses, until the process
// ends.
class SoundThread : public SoundPlayer {
public:
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;
    static constexpr int DefaultMaxWaiting = 4;
    static constexpr std::chrono::milliseconds DefaultShutdownWait { 250 };

    explicit SoundThread(PlayerFactory makePlayer, int maxWaiting = DefaultMaxWaiting,
        std::chrono::milliseconds shutdownWait = DefaultShutdownWait);
    ~SoundThread() override;

    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    void Play(const std::string& fileName) override;

    // Sounds handed over and not yet finished by the player (the one playing included).
    int Waiting() const;
    // Sounds refused because too many were waiting.
    int Dropped() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    QThread* thread = nullptr;
    QObject* receiver = nullptr;
    std::chrono::milliseconds shutdownWait;
};

} // namespace tickvane
