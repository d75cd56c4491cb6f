#pragma once

#include "core/method/deriz.h"
#include "core/method/ultra_stability.h"

#include <vector>

namespace tickvane {

class SoundPlayer;

// The method's sound cues, each played once for the bar that raised it however often the chart
// recomputes. Lives as long as the chart's series; Reset when the series is replaced.
class MethodSounds {
public:
    static constexpr const char* DeriZEntryFile = "DeriZEntry.wav";
    static constexpr const char* DeriZExitFile = "DeriZExit.wav";
    static constexpr const char* DirUzavFile = "DirUzav.wav";

    explicit MethodSounds(SoundPlayer* player = nullptr)
        : player(player)
    {
    }

    void SetPlayer(SoundPlayer* soundPlayer) { player = soundPlayer; }
    void Reset();

    // An entry mark on the current bar that was not announced yet plays the entry sound; an exit
    // mark on the current bar while a trade is open plays the exit sound unless the bar was
    // announced. The last entry mark becomes the announced bar.
    void AnnounceDeriZ(const std::vector<DeriZMark>& marks, int32_t current, bool tradeOpen);
    // The newest pair is announced when its second point lies within the last 5 bars and nothing
    // was announced yet, or more than 2 bars after the last announced one.
    void AnnounceDirUzav(const std::vector<DirUzavPair>& pairs, int32_t current);

    int32_t DeriZAnnounced() const { return deriZAnnounced; }
    int32_t DirUzavAnnounced() const { return dirUzavAnnounced; }

private:
    void Play(const char* file);

    SoundPlayer* player;
    int32_t deriZAnnounced = -1;
    int32_t deriZExitAnnounced = -1;
    int32_t dirUzavAnnounced = -1;
};

} // namespace tickvane
