#pragma once

#include "core/data/price_bar.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane::server {

// Where the histories that /GetData serves as they are live, below the data folder.
constexpr const char* HistoriesFolder = "histories";

// The stored history file of a symbol that NormaliseSymbol accepted: DATA/histories/SYMBOL.csv.
std::filesystem::path StoredHistoryPath(const std::filesystem::path& dataFolder, std::string_view symbol);

// Daily bars of bars with times of day: one bar per local date, opening with the day's first bar,
// closing with its last, spanning its highs and lows, with the volumes summed. Daily bars (all at
// midnight) come back as they are. Ascending in, ascending out.
std::vector<PriceBar> DailyBars(const std::vector<PriceBar>& bars);

// The bars (ascending) as the quote service writes a daily history: its heading, then one row per
// day, newest first, with the close as the adjusted close, no dividend and a split factor of 1.
std::string HistoryCsv(const std::vector<PriceBar>& bars);

struct ImportResult {
    bool ok = false;
    std::vector<std::string> messages; // what the price loader said, or why nothing was stored
    std::filesystem::path stored;
    size_t days = 0;
    std::string first; // first and last date stored, "YYYY-MM-DD"
    std::string last;
};

// `tickvane-server import SYMBOL FILE`: reads FILE with the program's price loader (any layout
// it reads), turns it into daily bars and stores them for SYMBOL, replacing what was stored
// before (written beside it, then renamed). The running server serves it from the next request.
ImportResult ImportHistory(
    const std::filesystem::path& dataFolder, std::string_view symbol, const std::filesystem::path& file);

// The result as one line of JSON: ok, symbol, days, first, last, file and messages.
std::string ImportResultJson(const ImportResult& result, std::string_view symbol);

} // namespace tickvane::server
