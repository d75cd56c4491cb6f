#pragma once

#include "core/util/dates.h"

#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

struct Config;

// Where price histories come from and where downloaded futures data is kept. Paths are relative
// to the data folder, which is the program's current directory.

// The quote service's daily history of a ticker as CSV, over "https://". nullopt when no quote
// service host or no key is configured: that source is then skipped.
std::optional<std::string> QuoteServiceUrl(const Config& config, std::string_view ticker);

// The service host's daily history of a ticker: "http://<host>/GetData?s=<ticker>".
std::string ServiceHistoryUrl(const Config& config, std::string_view ticker);

// A futures history to download: where it comes from and the file it is kept in.
struct FuturesDownload {
    std::string url;
    std::string path;
};

// "data/futures/<code>-daily.txt", fetched from the same path on the service host.
FuturesDownload FuturesDailyDownload(const Config& config, std::string_view code);

// One-minute bars of a session from `firstDay` to `lastDay` (date values): the request starts
// IntradayLeadIn seconds earlier so the method has history to work from, and the file is
// "cache/data/futures/<code>-<firstDay>-<lastDay>.raw".
FuturesDownload FuturesIntradayDownload(
    const Config& config, std::string_view code, DateValue firstDay, DateValue lastDay);
constexpr int32_t IntradayLeadIn = 2'160'000; // 25 days

// A ticker entry "SYMBOL|Company Name" split at its first "|"; the company is empty without one.
struct TickerEntry {
    std::string ticker;
    std::string company;
};
TickerEntry SplitTickerEntry(std::string_view entry);

enum class Mystery { No, Yes };

// "Mystery Stock" for a mystery pick (it must not be named); else "TICKER (Company)", or the
// ticker alone without a company.
std::string SessionTitle(const TickerEntry& entry, Mystery mystery);

// What a history source answered, before anything is parsed.
enum class ReplyVerdict {
    NoData, // nothing came, an empty body, or the server's "no such URL" text: notice 0
    NotFound, // a page containing "404 Not Found": notice 1
    Text, // a price table to parse
};
ReplyVerdict JudgeHistoryReply(const std::optional<std::string>& reply);

} // namespace tickvane
