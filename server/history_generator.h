#pragma once

#include "server/market_calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane::server {

// The heading of the quote service's daily CSV, which the price parser reads.
constexpr const char* HistoryHeading
    = "timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient";

// The symbol in upper case when it is well formed (1–12 of A–Z, 0–9, ".", "-", "^", "="),
// nullopt otherwise.
std::optional<std::string> NormaliseSymbol(std::string_view symbol);

// Whether a history can be made up for a well-formed symbol: it must look like a ticker
// ("IBM", "BRK.B", "^DJI"). Others are known only from a file.
bool LooksLikeTicker(std::string_view symbol);

// A realistic, made-up daily history of the symbol from the first trading day of 1995 to
// `lastDay` (weekdays, a few fixed holidays skipped), newest first, in the quote service's CSV.
// The same symbol always gives the same bars: the series is drawn from a generator seeded by the
// symbol, so asking again on a later day only adds bars at the top. It moves through trend and
// volatility regimes, opens with gaps now and then, splits when the price runs high and, for some
// symbols, pays a quarterly dividend; adjusted_close accounts for both.
std::string GenerateHistoryCsv(std::string_view symbol, Day lastDay);

// Yesterday on the local calendar.
Day LocalYesterday();

} // namespace tickvane::server
