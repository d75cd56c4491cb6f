/*
 * Builds the download addresses and cache paths of price histories from the configured hosts,
 * splits ticker-list entries, titles a session and classifies a history reply before any parsing.
 * Each function reads only its arguments and returns a new value.
 */
#include "core/data/data_sources.h"

#include "core/net/form_encoding.h"
#include "core/util/config.h"
#include "core/util/format.h"

namespace tickvane {

namespace {

constexpr const char* NoSuchUrlText = "The requested URL does not exist on this server.";
constexpr const char* NotFoundText = "404 Not Found";

} // namespace

std::optional<std::string> QuoteServiceUrl(const Config& config, std::string_view ticker)
{
    if (config.quoteHost.empty() || config.quoteKey.empty())
        return std::nullopt;
    // The ticker and the key are encoded so that neither can add query keys of its own.
    return "https://" + config.quoteHost + "/query?function=TIME_SERIES_DAILY_ADJUSTED&symbol="
        + FormEncode(ticker) + "&apikey=" + FormEncode(config.quoteKey) + "&datatype=csv&outputsize=full";
}

std::string ServiceHistoryUrl(const Config& config, std::string_view ticker)
{
    // The ticker is form-encoded; the host goes in as configured.
    return "http://" + config.serviceHost + "/GetData?s=" + FormEncode(ticker);
}

FuturesDownload FuturesDailyDownload(const Config& config, std::string_view code)
{
    // The code goes into the URL and the path unencoded, so the same relative path names both the
    // remote file and the local copy.
    const std::string path = "data/futures/" + std::string(code) + "-daily.txt";
    return { "http://" + config.serviceHost + "/" + path, path };
}

FuturesDownload FuturesIntradayDownload(
    const Config& config, std::string_view code, DateValue firstDay, DateValue lastDay)
{
    // The subtraction is done in 64 bits and then narrowed back to DateValue; 2,160,000 is 25 ×
    // 86,400.
    const DateValue periodStart = static_cast<DateValue>(static_cast<int64_t>(firstDay) - IntradayLeadIn);
    const std::string name(code);
    // Only the request's start moves back; the cache file name keeps firstDay, so one session
    // always maps to one file name.
    return { "http://" + config.serviceHost
            + Format("/tc?action=GlintGetIntraday&name=%s&startDate=%s&endDate=%s", FormEncode(name).c_str(),
                FormatDate(periodStart, 2).c_str(), FormatDate(lastDay, 2).c_str()),
        Format("cache/data/futures/%s-%d-%d.raw", name.c_str(), firstDay, lastDay) };
}

TickerEntry SplitTickerEntry(std::string_view entry)
{
    // The split is at the first '|': "A|B|C" gives ticker "A" and company "B|C".
    const size_t bar = entry.find('|');
    if (bar == std::string_view::npos)
        return { std::string(entry), {} };
    return { std::string(entry.substr(0, bar)), std::string(entry.substr(bar + 1)) };
}

std::string SessionTitle(const TickerEntry& entry, Mystery mystery)
{
    // The mystery case is tested first, so neither the ticker nor the company appears in the
    // title.
    if (mystery == Mystery::Yes)
        return "Mystery Stock";
    if (entry.company.empty())
        return entry.ticker;
    return Format("%s (%s)", entry.ticker.c_str(), entry.company.c_str());
}

ReplyVerdict JudgeHistoryReply(const std::optional<std::string>& reply)
{
    // An empty body is no more data than no reply at all.
    if (!reply || reply->empty() || *reply == NoSuchUrlText)
        return ReplyVerdict::NoData;
    // The "no such URL" text must be the whole body, while "404 Not Found" counts anywhere in it.
    if (reply->find(NotFoundText) != std::string::npos)
        return ReplyVerdict::NotFound;
    return ReplyVerdict::Text;
}

} // namespace tickvane
