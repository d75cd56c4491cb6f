#pragma once

#include <cstdint>
#include <mutex>

namespace tickvane {

// The 15-bit pseudo-random source that the instrument lists and the session setup draw from.
// Values lie in 0..32767 and the sequence is fully determined by the seed:
// state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF.
// Thread-safe; the process-wide instance is seeded from the clock at start.
class RandomSource {
public:
    static constexpr int MaxValue = 0x7FFF;

    explicit RandomSource(uint32_t seed = 1)
        : state(seed)
    {
    }

    void Seed(uint32_t seed);
    int Next();
    // A value in 0..n-1 the way the lists draw it: Next() % n. n <= 0 gives 0.
    int Below(int n);

    // The instance the program draws from.
    static RandomSource& Process();
    // Seeds the process instance from the wall clock and draws one number, as at start-up.
    static void SeedProcessFromClock();

private:
    std::mutex mutex;
    uint32_t state;
};

} // namespace tickvane
