#include "core/method/method_sounds.h"

#include "core/platform/sound_player.h"

#include <algorithm>

namespace tickvane {

void MethodSounds::Reset()
{
    deriZAnnounced = -1;
    deriZExitAnnounced = -1;
    dirUzavAnnounced = -1;
}

void MethodSounds::Play(const char* file)
{
    if (player)
        player->Play(file);
}

void MethodSounds::AnnounceDeriZ(const std::vector<DeriZMark>& marks, int32_t current, bool tradeOpen)
{
    int32_t lastEntry = -1;
    int32_t lastExit = -1;
    for (const DeriZMark& mark : marks) {
        if (mark.entry)
            lastEntry = mark.bar;
        else
            lastExit = std::max(lastExit, mark.bar);
    }
    // Both cues are judged against the bar announced before this recomputation: an entry and an
    // exit on the same bar with a trade open play both sounds.
    const bool entryDue = lastEntry >= 0 && lastEntry == current && lastEntry != deriZAnnounced;
    // The exit cue is remembered by itself as well: the chart recomputes on every scroll and
    // resize, and the same bar must not sound again each time.
    const bool exitDue = lastExit >= 0 && lastExit == current && tradeOpen && current != deriZAnnounced
        && current != deriZExitAnnounced;
    if (entryDue)
        Play(DeriZEntryFile);
    if (exitDue) {
        Play(DeriZExitFile);
        deriZExitAnnounced = current;
    }
    if (lastEntry >= 0)
        deriZAnnounced = lastEntry;
}

void MethodSounds::AnnounceDirUzav(const std::vector<DirUzavPair>& pairs, int32_t current)
{
    int32_t newest = -1;
    for (const DirUzavPair& pair : pairs)
        newest = std::max(newest, pair.secondBar);
    if (newest < 0)
        return;
    const bool fresh = dirUzavAnnounced < 0 && current - newest < 5;
    const bool later = dirUzavAnnounced >= 0 && newest > dirUzavAnnounced + 2;
    if (fresh || later) {
        Play(DirUzavFile);
        dirUzavAnnounced = newest;
    }
}

} // namespace tickvane
