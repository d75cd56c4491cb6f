#pragma once

#include "core/data/price_bar.h"

#include <filesystem>
#include <vector>

namespace tickvane {

// The .raw bar file: 24-byte little-endian records back to back, no header — time (signed 32-bit),
// open, high, low, close (32-bit floats, high before low), volume (signed 32-bit). A file whose
// size is not a multiple of 24 has its trailing bytes ignored.
constexpr size_t RawRecordSize = 24;

// What reading shifts every stored time by: the computer's standard offset from UTC in seconds
// (west positive) minus 14,400. Writing subtracts the same, so a written file reads back to the
// same bar times on the same computer.
int32_t RawTimeShift();

enum class RawReadStatus { Ok, CannotOpen, NoData };

struct RawReadResult {
    RawReadStatus status = RawReadStatus::CannotOpen;
    std::vector<PriceBar> bars; // times already shifted
};

RawReadResult ReadRawFile(const std::filesystem::path& path);

// Writes the bars as records (replacing the file); false when the file cannot be written whole.
bool WriteRawFile(const std::filesystem::path& path, const std::vector<PriceBar>& bars);

} // namespace tickvane
