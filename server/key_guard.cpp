/*
 * Tracks wrong keys per address under one mutex: WrongKey counts mistakes and, past the free ones,
 * sets a growing pause that Admit enforces; Forget trims the map only when a new address would
 * overflow it.
 */
#include "server/key_guard.h"

#include <algorithm>

namespace tickvane::server {

KeyGuard::KeyGuard(Now now)
    : now(now ? std::move(now) : Now([] { return Clock::now(); }))
{
}

bool KeyGuard::Admit(const std::string& address)
{
    std::lock_guard lock(mutex);
    const auto found = records.find(address);
    // An address with no record, or one never paused (blockedUntil still at the clock's epoch), is
    // admitted.
    return found == records.end() || now() >= found->second.blockedUntil;
}

void KeyGuard::WrongKey(const std::string& address)
{
    std::lock_guard lock(mutex);
    const Clock::time_point time = now();
    // Only a new address can push the map past its cap.
    if (!records.contains(address) && records.size() >= MaxAddresses)
        Forget(time);
    Record& record = records[address];
    // A record quiet for longer than Memory restarts from zero, but never while its pause lasts.
    if (time - record.lastMistake > Memory && time >= record.blockedUntil)
        record = Record {};
    record.lastMistake = time;
    if (++record.mistakes <= FreeMistakes)
        return;
    // The sixth mistake pauses 1s, the seventh 2s, then 4s, 8s and so on, capped at 60s.
    record.pause = record.pause == Clock::duration {}
        ? Clock::duration(FirstPause)
        : std::min<Clock::duration>(record.pause * 2, LongestPause);
    record.blockedUntil = time + record.pause;
}

// Drops the records nobody needs any more; when all are recent, the one with the oldest mistake.
void KeyGuard::Forget(Clock::time_point time)
{
    std::erase_if(records, [&](const auto& entry) {
        return time - entry.second.lastMistake > Memory && time >= entry.second.blockedUntil;
    });
    if (records.size() < MaxAddresses)
        return;
    const auto oldest = std::min_element(records.begin(), records.end(),
        [](const auto& a, const auto& b) { return a.second.lastMistake < b.second.lastMistake; });
    records.erase(oldest);
}

} // namespace tickvane::server
