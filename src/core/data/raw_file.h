#pragma once

#include "core/data/price_bar.h"

#include <array>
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
// RawTimeShift() on a computer that keeps UTC: a file written there shows its bars at the same
// wall-clock times on such a computer.
constexpr int32_t RawTimeShiftAtUtc = -14'400;

using RawRecord = std::array<unsigned char, RawRecordSize>;
// One bar as a record, its time less `shift`.
RawRecord EncodeRawRecord(const PriceBar& bar, int32_t shift);

enum class RawReadStatus { Ok, CannotOpen, NoData };

struct RawReadResult {
    RawReadStatus status = RawReadStatus::CannotOpen;
    std::vector<PriceBar> bars; // times already shifted
};

RawReadResult ReadRawFile(const std::filesystem::path& path);

// Writes the bars as records (replacing the file); false when the file cannot be written whole.
bool WriteRawFile(const std::filesystem::path& path, const std::vector<PriceBar>& bars);

} // namespace tickvane
