#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// One line of "futureslist.txt": a futures contract or (exchange "Forex") a currency pair.
struct FuturesContract {
    std::string code; // "@ES"
    std::string exchange;
    std::string name;
    double intradayMargin = 0;
    double overnightMargin = 0;
    double tickValue = 12.5;
    double tickSize = 0.25; // minimum price increment
    int32_t dailyFirst = 0; // dates; 0 = none
    int32_t dailyLast = 0;
    int32_t intradayFirst = 0;
    int32_t intradayLast = 0;
    int sessionStart = 570; // minutes after midnight
    int sessionEnd = 960;

    bool IsForex() const { return exchange == "Forex"; }
};

enum class FuturesKind { Daily, Intraday };

class DebugLog;

// A contract code is part of the file names its data is kept under: only letters, digits, "@",
// "-", "." and "_" are allowed, and never "..".
bool IsSafeContractCode(std::string_view code);

struct FuturesList {
    static constexpr const char* FileName = "futureslist.txt";

    std::vector<FuturesContract> contracts;
    std::vector<std::string> exchanges; // distinct, in first-seen order

    // Reads the list: the first line is a heading; hidden lines (exchange beginning with "*")
    // are dropped, and so are contracts without intraday data when the intraday kind is asked
    // for, and so are contracts whose code is not safe in a file name (with a line in `log`). A
    // missing file gives empty lists.
    static FuturesList Load(const std::filesystem::path& file, FuturesKind kind, DebugLog* log = nullptr);
    // One line's fields (tab-separated), with the defaults for what it lacks.
    static FuturesContract ParseLine(std::string_view line);
    // "$12,650", "£1,000" → 12650, 1000.
    static double ParseMargin(std::string_view text);
};

} // namespace tickvane
