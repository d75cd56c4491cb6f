// tickvane-generate-prices DIR [ROWS]: writes DIR/minute.csv (ROWS one-minute rows, default
// 1,000,000) and DIR/daily.csv (6,000 daily rows, newest first, quote-service layout), then prints
// the start and end the benchmarks use as shell assignments.

#include "price_file_generator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tickvane-generate-prices DIR [ROWS]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const long long rows = argc == 3 ? std::atoll(argv[2]) : 1'000'000;
    if (rows < 3) {
        std::fprintf(stderr, "tickvane-generate-prices: ROWS must be 3 or more\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(dir);
        const auto minute = tickvane::bench::WriteMinuteFile(dir / "minute.csv", rows);
        std::ofstream(dir / "daily.csv", std::ios::binary) << tickvane::bench::MakeDailyText(6000);
        std::printf("minute_file='%s'\nminute_rows=%lld\nload_start='%s'\nload_end='%s'\ndaily_file='%s'\n",
            (dir / "minute.csv").c_str(), rows, minute.twoThirdsText.c_str(), minute.lastText.c_str(),
            (dir / "daily.csv").c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tickvane-generate-prices: %s\n", error.what());
        return 1;
    }
    return 0;
}
