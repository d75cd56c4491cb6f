/*
 * Imports a price file as a stored daily history and reports the outcome as JSON. ImportHistory
 * checks the symbol and loads FILE through LoadPriceFile, with a SameThreadUiHost collecting the
 * loader's messages. It folds the bars into days with DailyBars, renders them with HistoryCsv and
 * stores them at StoredHistoryPath through a .part file and a rename. ImportResultJson turns the
 * resulting ImportResult into one JSON line.
 */
#include "server/history_import.h"

#include "core/data/price_file_loader.h"
#include "core/data/price_series.h"
#include "core/platform/same_thread_ui_host.h"
#include "core/util/dates.h"
#include "core/util/format.h"
#include "server/history_generator.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unistd.h>

namespace tickvane::server {

namespace {

namespace fs = std::filesystem;

// Every step runs even after an earlier one failed, so the file is always closed. fsync puts the
// bytes on disk before ImportHistory renames the file into place.
bool WriteWhole(const fs::path& file, const std::string& text)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    return std::fclose(out) == 0 && ok;
}

std::string JsonText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += { '\\', c };
        else if (static_cast<unsigned char>(c) < 0x20)
            out += Format("\\u%04x", static_cast<unsigned>(c));
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

std::string ImportResultJson(const ImportResult& result, std::string_view symbol)
{
    std::string messages = "[";
    for (size_t i = 0; i < result.messages.size(); ++i)
        messages += (i ? "," : "") + JsonText(result.messages[i]);
    messages += "]";
    // A failed import reports only its messages.
    if (!result.ok)
        return "{\"ok\":false,\"messages\":" + messages + "}";
    // The reported symbol is the upper-case form, or the text as given when it does not normalise.
    const std::optional<std::string> name = NormaliseSymbol(symbol);
    return Format(
        "{\"ok\":true,\"symbol\":%s,\"days\":%zu,\"first\":%s,\"last\":%s,\"file\":%s,\"messages\":%s}",
        JsonText(name.value_or(std::string(symbol))).c_str(), result.days, JsonText(result.first).c_str(),
        JsonText(result.last).c_str(), JsonText(result.stored.string()).c_str(), messages.c_str());
}

fs::path StoredHistoryPath(const fs::path& dataFolder, std::string_view symbol)
{
    return dataFolder / HistoriesFolder / (std::string(symbol) + ".csv");
}

std::vector<PriceBar> DailyBars(const std::vector<PriceBar>& bars)
{
    std::vector<PriceBar> days;
    // Input must be ascending: a day starts a new bar whenever it differs from the previous bar's
    // day, so a day repeated out of order yields two bars.
    DateValue dayOfLast = 0;
    for (const PriceBar& bar : bars) {
        const CalendarRecord when = ToCalendar(bar.time);
        CalendarRecord midnight = when;
        midnight.hour = midnight.minute = midnight.second = midnight.milliseconds = 0;
        const DateValue day = FromCalendar(midnight);
        if (days.empty() || day != dayOfLast) {
            PriceBar first = bar;
            first.time = day;
            days.push_back(first);
            dayOfLast = day;
            continue;
        }
        PriceBar& merged = days.back();
        merged.high = std::max(merged.high, bar.high);
        merged.low = std::min(merged.low, bar.low);
        merged.close = bar.close;
        // Summed in 64 bits and capped, so two bars of 2 000 000 000 give INT32_MAX, not a wrapped
        // negative.
        merged.volume = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(merged.volume) + bar.volume, INT32_MAX));
    }
    return days;
}

std::string HistoryCsv(const std::vector<PriceBar>& bars)
{
    std::string csv = std::string(HistoryHeading) + "\n";
    csv.reserve(bars.size() * 80 + csv.size());
    for (size_t i = bars.size(); i-- > 0;) {
        const PriceBar& bar = bars[i];
        const double open = bar.open, high = bar.high, low = bar.low, close = bar.close;
        csv += Format("%s,%.4f,%.4f,%.4f,%.4f,%.4f,%d,0.0000,1.0\n", FormatDate(bar.time, 2).c_str(), open,
            high, low, close, close, bar.volume);
    }
    return csv;
}

ImportResult ImportHistory(const fs::path& dataFolder, std::string_view symbol, const fs::path& file)
{
    ImportResult result;
    const std::optional<std::string> name = NormaliseSymbol(symbol);
    // find_first_not_of gives npos when every character is punctuation, so "^" or "--" is refused
    // while "^DJI" passes.
    if (!name || name->find_first_not_of(".-^=") == std::string::npos) {
        result.messages.push_back("not a symbol: " + std::string(symbol)
            + " (1 to 12 letters, digits, \".\", \"-\", \"^\" or \"=\", with a letter or a digit)");
        return result;
    }
    SameThreadUiHost host;
    PriceSeries series(&host);
    const bool loaded = LoadPriceFile(series, LoadRequest { file.string(), INT32_MIN, INT32_MAX, {} });
    // The loader's messages are kept whether or not it succeeds, so a failed import still carries
    // its reasons.
    result.messages = host.messages;
    if (!loaded)
        return result;
    const std::vector<PriceBar> days = DailyBars(series.bars);
    if (days.empty()) {
        result.messages.push_back("no bars in " + file.string());
        return result;
    }

    std::error_code error;
    result.stored = StoredHistoryPath(dataFolder, *name);
    // The error is not checked here; a missing folder shows up as the write below failing.
    fs::create_directories(result.stored.parent_path(), error);
    const fs::path partial = result.stored.string() + ".part";
    // Writing beside the target and renaming means a reader of the stored path sees either the old
    // file or the whole new one, never a half-written one.
    if (!WriteWhole(partial, HistoryCsv(days))) {
        fs::remove(partial, error);
        result.messages.push_back("cannot write " + partial.string());
        return result;
    }
    fs::rename(partial, result.stored, error);
    if (error) {
        fs::remove(partial, error);
        result.messages.push_back("cannot store " + result.stored.string());
        return result;
    }
    result.ok = true;
    result.days = days.size();
    result.first = FormatDate(days.front().time, 2);
    result.last = FormatDate(days.back().time, 2);
    return result;
}

} // namespace tickvane::server
