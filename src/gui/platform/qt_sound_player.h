#pragma once

#include "core/platform/sound_player.h"

#include <QObject>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class QSoundEffect;

namespace tickvane {

// The core's SoundPlayer on QSoundEffect. Files are looked up in `folder` (the data folder, or
// ":/sounds" for the program's built-in ones); a file that is not there plays nothing. Each file gets one
// effect object, made on its first play and kept for the whole run, so a signal that sounds every few steps
// does not reload its file. Its own thread; a Play from another thread is passed on to it. QSoundEffect may
// wait for the sound system, so the program runs this player behind a SoundThread.
class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    explicit QtSoundPlayer(std::filesystem::path folder, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void Play(const std::string& fileName) override;
    // Volume of the effects made from now on, 0 … 1.
    void SetVolume(float level) { volume = level; }

    // The effect kept for a file, or null when it was never played or is missing.
    const QSoundEffect* EffectFor(const std::string& fileName) const;
    size_t EffectCount() const { return effects.size(); }

private:
    void PlayHere(const std::string& fileName);

    std::filesystem::path folder;
    float volume = 1.0f;
    std::map<std::string, std::unique_ptr<QSoundEffect>> effects;
};

} // namespace tickvane
