#pragma once

#include "core/data/futures_list.h"
#include "core/data/price_bar.h"
#include "server/market_calendar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tickvane::server {

// One generated trading day of a contract.
struct FuturesDay {
    int64_t days = 0; // since 1970-01-01
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int64_t volume = 0;
};

// The contract's daily bars on the trading days from `from` to `to` (days since 1970-01-01),
// prices on its tick grid around the levels the contract has traded at. The same contract always
// gives the same bar for the same day, whatever range is asked for: the walk is seeded by the
// code and always begins on the same day.
std::vector<FuturesDay> GenerateFuturesDays(const FuturesContract& contract, int64_t from, int64_t to);

// The heading of the daily history files, which the price parser reads.
constexpr const char* FuturesDailyHeading = "Date,Open,High,Low,Close,Volume";

// The contract's daily history file over its daily first and last dates, oldest day first, with
// as many decimals as its tick size has. Empty when the contract has no daily dates.
std::string GenerateFuturesDailyText(const FuturesContract& contract);

// One-minute bars of the contract's regular session (session start to session end, a bar stamped
// at the start of its minute; a session that ends before it starts began the evening before) on
// each trading day from `from` to `to` that lies within its intraday dates. A day's minutes open at
// that day's daily open, close at its close and reach exactly its high and low. Times are those a
// computer keeping UTC shows, so the session's hours appear as they are written in the list.
std::vector<PriceBar> GenerateFuturesMinutes(const FuturesContract& contract, Day from, Day to);

// The minutes as the records of a .raw file.
std::string EncodeRawBars(const std::vector<PriceBar>& bars);

// A request may span at most this many calendar days, first and last included: a session of the
// longest intraday length (30 days) with the 25 days of history before it that clients ask for.
constexpr int MaxIntradayRequestDays = 56;

// The civil day of a list date (a local midnight), for the generators.
Day DayOfDate(int32_t date);

} // namespace tickvane::server
