/*
 * A mutex-guarded linear congruential generator with one process-wide instance. Seed and Next
 * share the single state word, so draws from any thread interleave into one sequence.
 */
#include "core/util/random_source.h"

#include <ctime>

namespace tickvane {

void RandomSource::Seed(uint32_t seed)
{
    std::lock_guard lock(mutex);
    state = seed;
}

int RandomSource::Next()
{
    std::lock_guard lock(mutex);
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

int RandomSource::Below(int n)
{
    if (n <= 0)
        return 0;
    return Next() % n;
}

RandomSource& RandomSource::Process()
{
    static RandomSource instance;
    return instance;
}

void RandomSource::SeedProcessFromClock()
{
    Process().Seed(static_cast<uint32_t>(std::time(nullptr)));
    Process().Next();
}

} // namespace tickvane
