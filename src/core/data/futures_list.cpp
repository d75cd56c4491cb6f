/*
 * Reads the futures list. Load splits the file into lines; ParseLine turns each tab-separated line
 * into a FuturesContract, using ParseMargin for money and ParseSessionTime for session times. Load
 * then drops hidden lines, unsafe codes and, for the intraday kind, contracts without an intraday
 * range, and collects the exchanges of the lines it keeps.
 */
#include "core/data/futures_list.h"

#include "core/util/dates.h"
#include "core/util/debug_log.h"
#include "core/util/text.h"

#include <algorithm>

namespace tickvane {

namespace {

constexpr size_t MaxFuturesLine = 254;

// "9:30" → 570; anything that is not exactly hours and minutes keeps the default, and so do
// hours past two days or minutes past an hour (which no session has, and which could not even be
// counted in minutes when huge).
int ParseSessionTime(std::string_view text, int defaultValue)
{
    const auto parts = SplitFields(text, ':');
    if (parts.size() != 2)
        return defaultValue;
    // A part that does not parse counts as 0: "9:xx" gives 540.
    const double hours = ParseDecimal(parts[0]).value_or(0);
    const double minutes = ParseDecimal(parts[1]).value_or(0);
    if (!(hours >= 0 && hours < 48 && minutes >= 0 && minutes < 60))
        return defaultValue;
    // Fractions are cut off: "9.5:30" gives 9 × 60 + 30 = 570.
    return static_cast<int>(hours) * 60 + static_cast<int>(minutes);
}

// A code as it may be written to the log: printable, and not longer than a line needs.
std::string Printable(std::string_view code)
{
    std::string text;
    // At most 40 characters are kept; control characters and any byte of 127 or above become '?'.
    for (const char c : code.substr(0, 40))
        text += c >= ' ' && c < 127 ? c : '?';
    return text;
}

} // namespace

bool IsSafeContractCode(std::string_view code)
{
    // "." is allowed on its own but ".." anywhere is refused: "a.b" passes, "a..b" fails.
    if (code.empty() || code.find("..") != std::string_view::npos)
        return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@'
            || c == '-' || c == '.' || c == '_';
    });
}

double FuturesList::ParseMargin(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The pound and euro signs as single Windows-1252 bytes, and their UTF-8 forms.
        if (c == '$' || c == ',' || c == 0xA3 || c == 0x80)
            continue;
        // substr near the end returns a shorter piece, so the comparison fails there instead of
        // reading past the text.
        if (text.substr(i, 2) == "\xC2\xA3") {
            // Skips the second byte of the two-byte form; the loop's ++i skips the first.
            i += 1;
            continue;
        }
        if (text.substr(i, 3) == "\xE2\x82\xAC") {
            i += 2;
            continue;
        }
        cleaned += text[i];
    }
    return ParseDecimal(cleaned).value_or(0.0);
}

FuturesContract FuturesList::ParseLine(std::string_view line)
{
    const auto fields = SplitFields(line, '\t');
    const auto has = [&](size_t i) { return i < fields.size(); };
    FuturesContract c;
    if (has(0))
        c.code = fields[0];
    if (has(1))
        c.name = fields[1];
    if (has(2))
        c.exchange = fields[2];
    if (has(3))
        c.overnightMargin = ParseMargin(fields[3]);
    if (has(4))
        c.intradayMargin = ParseMargin(fields[4]);
    // Tick size and value are read only as a pair: a line that ends at field 5 keeps both
    // defaults.
    if (has(6)) {
        c.tickSize = ParseDecimal(fields[5]).value_or(0.0);
        c.tickValue = ParseDecimal(fields[6]).value_or(0.0);
    }
    if (has(8)) {
        c.dailyFirst = ParseDate(fields[7]);
        c.dailyLast = ParseDate(fields[8]);
    }
    if (has(10)) {
        c.intradayFirst = ParseDate(fields[9]);
        c.intradayLast = ParseDate(fields[10]);
    }
    if (has(12)) {
        // Each current default is passed in, so a time that does not parse leaves 570 or 960.
        c.sessionStart = ParseSessionTime(fields[11], c.sessionStart);
        c.sessionEnd = ParseSessionTime(fields[12], c.sessionEnd);
    }
    return c;
}

FuturesList FuturesList::Load(const std::filesystem::path& file, FuturesKind kind, DebugLog* log)
{
    FuturesList list;
    const auto lines = ReadTextLines(file, MaxFuturesLine);
    if (!lines)
        return list;
    // Starts at 1 to skip the heading; i + 1 is the one-based line number that the log reports.
    for (size_t i = 1; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.empty())
            continue;
        FuturesContract contract = ParseLine(line);
        if (contract.exchange.starts_with('*'))
            continue;
        if (!IsSafeContractCode(contract.code)) {
            if (log)
                log->Writef("Futures list: refused the contract code \"%s\" on line %zu",
                    Printable(contract.code).c_str(), i + 1);
            continue;
        }
        // Equal first and last intraday dates, both 0 included, mean no intraday data to offer.
        if (kind == FuturesKind::Intraday && contract.intradayFirst == contract.intradayLast)
            continue;
        // Exchanges are collected only from kept contracts, by a linear search that keeps
        // first-seen order.
        if (std::find(list.exchanges.begin(), list.exchanges.end(), contract.exchange)
            == list.exchanges.end())
            list.exchanges.push_back(contract.exchange);
        list.contracts.push_back(std::move(contract));
    }
    return list;
}

} // namespace tickvane
