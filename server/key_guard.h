#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tickvane::server {

// Slows down guessing of chat keys: each address may give a few wrong keys; past that, every
// further keyed request from it is refused without being looked at until its pause is over, and
// each wrong key after a pause doubles the next one (up to a limit). A right key clears nothing
// (a guesser holding a chat of its own could reset its count with it); a record is forgotten
// only after a quiet while. The clock is injectable so tests step time themselves.
class KeyGuard {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr int FreeMistakes = 5;
    static constexpr std::chrono::seconds FirstPause { 1 };
    static constexpr std::chrono::seconds LongestPause { 60 };
    // A record whose last mistake is older than this is forgotten.
    static constexpr std::chrono::minutes Memory { 10 };
    // Most addresses remembered at once; older records make room first.
    static constexpr size_t MaxAddresses = 10'000;

    explicit KeyGuard(Now now = {});

    // Whether a keyed request from the address may be checked now.
    bool Admit(const std::string& address);
    // Records the outcome of a checked key.
    void WrongKey(const std::string& address);

private:
    struct Record {
        int mistakes = 0;
        Clock::duration pause {};
        Clock::time_point blockedUntil {};
        Clock::time_point lastMistake {};
    };
    void Forget(Clock::time_point now);

    Now now;
    std::mutex mutex;
    std::map<std::string, Record> records;
};

} // namespace tickvane::server
