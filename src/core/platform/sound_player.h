#pragma once

#include <string>

namespace tickvane {

// Plays a ".wav" file by name, relative to the data folder. A missing file plays nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(const std::string& fileName) = 0;
};

} // namespace tickvane
