#pragma once

#include "core/util/dates.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

class RegistryStore;
class SettingsStore;
class PriceSeries;
struct FuturesContract;

// What the user chose to trade in the session setup, filled by the dialog and read by whoever
// starts the session. Dates are local date values (seconds), 0 = none.
struct SessionChoice {
    int32_t random = 1; // a mystery stock (tab 0)
    int32_t fileImport = 0; // an imported price file (tab 3)
    int32_t futureTab = 0; // a futures contract or currency pair (tab 2)
    std::string symbol; // stock symbol, upper-cased, or the contract code
    std::string name; // company name or the contract's display name
    std::string sectorLabel; // the stock's industry group, "Nasdaq", empty for futures
    std::string exchange; // futures exchange; "Forex" marks currency pairs
    std::string future; // display name of the chosen contract
    int32_t isFutures = 0;
    int32_t isForex = 0;
    int32_t ftIntraday = 0;
    int32_t sectorId = -1; // index among the industry groups, -1 for any sector
    DateValue fileFirstDate = 0; // first and last date of the scanned import file
    DateValue fileLastDate = 0;
    // The remembered futures ranges ("2009-01-01") and times of day (minutes after midnight).
    std::string ftDailyStartDate = "2009-01-01";
    std::string ftDailyStopDate = "2009-12-31";
    std::string ftIntraStartDate = "2009-12-01";
    std::string ftIntraStopDate = "2009-12-10";
    int32_t ftStartTime = 570;
    int32_t ftStopTime = 960;
    DateValue futStart = 0;
    DateValue futEnd = 0;
    std::string fileName; // the import file, or the local file a futures download wrote
    DateValue startDate = 0; // first day of a stock session, local midnight
    int32_t duration = 0; // months: 12, 24, 60, or 0 until today
    DateValue fileStartDate = 0;
    DateValue fileEndDate = 0;

    // The account terms of a futures, forex or imported-futures session, copied into the series
    // when it starts. Zero tick values mean "not set".
    double tickSize = 0;
    double tickValue = 0;
    double dayMargin = 0;
    double nightMargin = 0;
    int32_t daySessionStart = 0;
    int32_t daySessionEnd = 0;
    bool importFutures = false; // the import file holds futures ("Future" data type)

    // The remembered margins and tick values of the import tab, as stored (0 = not set).
    double fileDayMargin = 0;
    double fileNightMargin = 0;
    double fileMinTickIncr = 0.25;
    double fileTickValue = 12.5;
};

// Registry value names of the remembered choices.
namespace choice_values {
inline constexpr const char* Random = "Random";
inline constexpr const char* Symbol = "Symbol";
inline constexpr const char* SectorId = "SectorId";
inline constexpr const char* StartDate = "StartDate";
inline constexpr const char* Duration = "Duration";
inline constexpr const char* FileImport = "FileImport";
inline constexpr const char* FutureTab = "FutureTab";
inline constexpr const char* FileName = "FileName";
inline constexpr const char* FileStartDate = "FileStartDate";
inline constexpr const char* FileEndDate = "FileEndDate";
inline constexpr const char* FileImportFutures = "FileImportFutures";
inline constexpr const char* FileDayMargin = "FileDayMargin";
inline constexpr const char* FileNightMargin = "FileNightMargin";
inline constexpr const char* FileMinTickIncr = "FileMinTickIncr";
inline constexpr const char* FileTickValue = "FileTickValue";
inline constexpr const char* Exchange = "Exchange";
inline constexpr const char* Future = "Future";
inline constexpr const char* FtIntraday = "FtIntraday";
inline constexpr const char* ForexLeverage = "ForexLeverage";
inline constexpr const char* FtDailyStartDate = "FtDailyStartDate";
inline constexpr const char* FtDailyStopDate = "FtDailyStopDate";
inline constexpr const char* FtIntraStartDate = "FtIntraStartDate";
inline constexpr const char* FtIntraStopDate = "FtIntraStopDate";
inline constexpr const char* FtStartTime = "FtStartTime";
inline constexpr const char* FtStopTime = "FtStopTime";
inline constexpr const char* MarginPrefix = "Margin-";
} // namespace choice_values

// The dialog's starting values when the program key cannot be opened at all.
inline constexpr const char* UnopenedKeyStartDate = "2007-06-01";

// The remembered choices under the program key, each missing value at its default. Without the
// key nothing is read: sectorId -1, start 2007-06-01, duration 0. The import file's tick size
// and tick value come from the user's key, else from the machine-wide key of the same path,
// else 0.25 and 12.5.
SessionChoice LoadRememberedChoice(const RegistryStore& registry);

// Writes the values a valid start remembers, by the kind of choice: mystery, ticker, import or
// futures. `settings` gives the forex leverage and the data type of an import.
void SaveChoice(SettingsStore& settings, const SessionChoice& choice);

// "Margin-" + code: the overnight margin with "%.2f", "|", the intraday margin in whole units.
std::string StoredMarginText(double overnight, double intraday);
struct ContractMargins {
    double overnight = 0;
    double intraday = 0;
};
// The contract's margins, each replaced by the matching part of a stored "Margin-" text when that
// part is above 0.
ContractMargins MarginsFor(const FuturesContract& contract, std::string_view stored);

// Puts a chosen session's instrument, dates and account terms into the series before its load:
// what kind of data it is, the symbol and title, the mystery flag and sector, the session's
// length, and for futures, forex and imported futures the tick size, tick value, margins and
// session hours (a tick size or value of 0 becomes 0.25 or 12.5). UI thread, no load running.
void ApplyChoiceToSeries(const SessionChoice& choice, PriceSeries& series);

// Whole days from `start` to the same day `months` calendar months later; 0 for 0 months.
int32_t MonthsToDays(DateValue start, int32_t months);

} // namespace tickvane
