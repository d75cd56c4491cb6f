#pragma once

#include "core/util/dates.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tickvane::bench {

// Where the benchmarks write their files: $TICKVANE_BENCH_DATA, else a folder under the system's
// temporary folder.
std::filesystem::path BenchDataFolder();

// A one-minute price file of a made-up stock: "Date,Time,Open,High,Low,Close,Volume", 390 rows
// per weekday from 09:30, prices a random walk in cents, ascending. The same seed gives the same
// file.
struct MinuteFile {
    int64_t rows = 0;
    DateValue twoThirdsTime = 0; // the time of row rows * 2 / 3, the benchmark's start
    std::string twoThirdsText; // the same as "YYYY-MM-DD HH:MM"
    DateValue lastTime = 0;
    std::string lastText;
};
MinuteFile WriteMinuteFile(const std::filesystem::path& path, int64_t rows, uint32_t seed = 20120305);

// A daily history as the quote service sends it, newest first:
// "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient", with
// quarterly dividends that make the adjusted close drift below the close further back.
std::string MakeDailyText(int rows, uint32_t seed = 19990104);

} // namespace tickvane::bench
