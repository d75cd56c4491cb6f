/*
 * Moves the session setup's choice between the registry, the settings store and the price series.
 * LoadRememberedChoice reads each remembered value through ChoiceReader, with a default for each
 * value, and SaveChoice writes back only the values that belong to the chosen kind of session.
 * StoredMarginText and MarginsFor write and read a futures contract's remembered margins as one
 * "overnight|intraday" text. ApplyChoiceToSeries copies the choice into the series before its
 * load, and MonthsToDays turns a session length in months into days.
 */
#include "core/trading/session_choice.h"

#include "core/data/futures_list.h"
#include "core/data/price_series.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/format.h"
#include "core/util/text.h"

#include <filesystem>

namespace tickvane {

namespace {

using namespace choice_values;

// Used as the remembered import defaults, and again when a futures or forex choice leaves its tick
// size or tick value at 0.
constexpr double DefaultTickSize = 0.25;
constexpr double DefaultTickValue = 12.5;

// Reads values under the program key and returns the caller's default when a value is absent; it
// holds the registry by reference, so it must not outlive it.
class ChoiceReader {
public:
    explicit ChoiceReader(const RegistryStore& registry)
        : registry(registry)
    {
    }
    int32_t Dword(const char* name, int32_t whenMissing) const
    {
        return registry.ReadDword(SettingsStore::KeyPath, name).value_or(whenMissing);
    }
    std::string Text(const char* name, const char* whenMissing) const
    {
        auto text = registry.ReadText(SettingsStore::KeyPath, name);
        // A text whose length plus its terminator reaches the settings buffer size counts as
        // missing: with a 256-byte buffer, 255 characters already fall back to the default.
        if (!text || text->size() + 1 >= SettingsStore::TextBufferSize)
            return whenMissing;
        return std::move(*text);
    }
    // A decimal written as text; an unreadable text reads as 0, as a text-to-number conversion does.
    std::optional<double> Decimal(const char* name, RegistryStore::Hive hive = RegistryStore::Hive::CurrentUser) const
    {
        const auto text = registry.ReadText(SettingsStore::KeyPath, name, hive);
        if (!text)
            return std::nullopt;
        return ParseDecimal(*text).value_or(0.0);
    }
    // The user's value, else the machine's, else the default.
    double SharedDecimal(const char* name, double whenMissing) const
    {
        // Only an absent user value falls through: a user value that is present but unreadable
        // yields 0 and hides the machine's value.
        if (const auto own = Decimal(name))
            return *own;
        return Decimal(name, RegistryStore::Hive::LocalMachine).value_or(whenMissing);
    }

private:
    const RegistryStore& registry;
};

} // namespace

SessionChoice LoadRememberedChoice(const RegistryStore& registry)
{
    SessionChoice choice;
    const ChoiceReader read(registry);
    // These are read before the key check, so the machine-wide key can supply them even when the
    // user's key does not exist.
    choice.fileMinTickIncr = read.SharedDecimal(FileMinTickIncr, DefaultTickSize);
    choice.fileTickValue = read.SharedDecimal(FileTickValue, DefaultTickValue);
    // Without the key, the other fields keep the struct's defaults, so random stays 1 and a
    // mystery stock is offered.
    if (!registry.KeyExists(SettingsStore::KeyPath)) {
        choice.sectorId = -1;
        choice.startDate = ParseDate(UnopenedKeyStartDate);
        choice.duration = 0;
        return choice;
    }
    choice.random = read.Dword(Random, 1);
    choice.symbol = read.Text(Symbol, "");
    choice.sectorId = read.Dword(SectorId, -1);
    choice.startDate = read.Dword(StartDate, -1);
    choice.duration = read.Dword(Duration, 12);
    choice.fileImport = read.Dword(FileImport, 1);
    choice.futureTab = read.Dword(FutureTab, 0);
    choice.fileName = read.Text(FileName, "");
    choice.fileStartDate = read.Dword(FileStartDate, 0);
    choice.fileEndDate = read.Dword(FileEndDate, 0);
    choice.importFutures = read.Dword(FileImportFutures, 0) != 0;
    choice.fileDayMargin = read.Decimal(FileDayMargin).value_or(0.0);
    choice.fileNightMargin = read.Decimal(FileNightMargin).value_or(0.0);
    choice.exchange = read.Text(Exchange, "");
    choice.future = read.Text(Future, "");
    choice.ftIntraday = read.Dword(FtIntraday, 0);
    // Futures ranges are kept as date texts, while stock and import dates are kept as date values.
    choice.ftDailyStartDate = read.Text(FtDailyStartDate, "2009-01-01");
    choice.ftDailyStopDate = read.Text(FtDailyStopDate, "2009-12-31");
    choice.ftIntraStartDate = read.Text(FtIntraStartDate, "2009-12-01");
    choice.ftIntraStopDate = read.Text(FtIntraStopDate, "2009-12-10");
    choice.ftStartTime = read.Dword(FtStartTime, 570);
    choice.ftStopTime = read.Dword(FtStopTime, 960);
    return choice;
}

void SaveChoice(SettingsStore& settings, const SessionChoice& choice)
{
    const bool mystery = choice.random != 0;
    const bool futures = choice.futureTab != 0;
    const bool import = choice.fileImport != 0;
    settings.WriteDword(Random, choice.random);
    // A mystery session has no chosen symbol, and a futures symbol is a contract code, so only a
    // ticker choice overwrites the remembered symbol.
    if (!mystery && !futures)
        settings.WriteText(Symbol, choice.symbol);
    // A mystery session remembers its sector instead of a start date, so the ticker's remembered
    // start date survives a mystery session.
    if (mystery)
        settings.WriteDword(SectorId, choice.sectorId);
    else
        settings.WriteDword(StartDate, choice.startDate);
    settings.WriteDword(Duration, choice.duration);
    settings.WriteDword(FileImport, choice.fileImport);
    settings.WriteDword(FutureTab, choice.futureTab);
    if (import) {
        settings.WriteText(FileName, choice.fileName);
        settings.WriteDword(FileStartDate, choice.fileStartDate);
        settings.WriteDword(FileEndDate, choice.fileEndDate);
        settings.WriteDword(FileImportFutures, settings.fileImportFutures);
        settings.WriteReal(FileDayMargin, choice.fileDayMargin);
        settings.WriteReal(FileNightMargin, choice.fileNightMargin);
        settings.WriteReal(FileMinTickIncr, choice.fileMinTickIncr);
        settings.WriteReal(FileTickValue, choice.fileTickValue);
    }
    if (futures) {
        settings.WriteText(Exchange, choice.exchange);
        settings.WriteText(Future, choice.future);
        settings.WriteDword(FtIntraday, choice.ftIntraday);
        if (choice.exchange == "Forex")
            settings.WriteReal(ForexLeverage, settings.forexLeverage);
        if (choice.ftIntraday) {
            settings.WriteText(FtIntraStartDate, choice.ftIntraStartDate);
            settings.WriteText(FtIntraStopDate, choice.ftIntraStopDate);
            settings.WriteDword(FtStartTime, choice.ftStartTime);
            settings.WriteDword(FtStopTime, choice.ftStopTime);
        } else {
            settings.WriteText(FtDailyStartDate, choice.ftDailyStartDate);
            settings.WriteText(FtDailyStopDate, choice.ftDailyStopDate);
        }
        // The margins are keyed by contract code, so each contract keeps its own; MarginsFor reads
        // them back.
        if (!choice.symbol.empty())
            settings.WriteText(std::string(MarginPrefix) + choice.symbol,
                StoredMarginText(choice.nightMargin, choice.dayMargin));
    }
}

std::string StoredMarginText(double overnight, double intraday)
{
    // The intraday part has no decimals: 2500 and 1250.4 give "2500.00|1250".
    return Format("%.2f|%2.f", overnight, intraday);
}

ContractMargins MarginsFor(const FuturesContract& contract, std::string_view stored)
{
    ContractMargins margins { contract.overnightMargin, contract.intradayMargin };
    // Without a bar, the whole text is the overnight part and the intraday margin stays the
    // contract's. "0|900" keeps the contract's overnight margin and sets the intraday margin to
    // 900, since 0 is not above 0.
    const size_t bar = stored.find('|');
    const std::string_view before = stored.substr(0, bar);
    if (const auto overnight = ParseDecimal(before); overnight && *overnight > 0)
        margins.overnight = *overnight;
    if (bar != std::string_view::npos) {
        if (const auto intraday = ParseDecimal(stored.substr(bar + 1)); intraday && *intraday > 0)
            margins.intraday = *intraday;
    }
    return margins;
}

void ApplyChoiceToSeries(const SessionChoice& choice, PriceSeries& series)
{
    const bool import = choice.fileImport != 0;
    series.isImport = import;
    // An import takes its futures flag from the file's data type and is never forex.
    series.isFutures = import ? choice.importFutures : choice.isFutures != 0;
    series.isForex = !import && choice.isForex != 0;
    series.quiet = choice.random != 0;
    series.sectorName = choice.sectorLabel;
    series.sectorIndex = choice.sectorId;
    series.sessionDays = choice.duration;
    // An import's symbol is the file name without its folder and extension: "data/ES.csv" gives
    // "ES".
    series.symbol = import ? std::filesystem::path(choice.fileName).stem().string() : choice.symbol;
    if (series.isFutures || series.isForex) {
        series.tickSize = static_cast<float>(choice.tickSize != 0 ? choice.tickSize : DefaultTickSize);
        series.tickValue = static_cast<float>(choice.tickValue != 0 ? choice.tickValue : DefaultTickValue);
        series.dayMargin = static_cast<float>(choice.dayMargin);
        series.nightMargin = static_cast<float>(choice.nightMargin);
    }
    // Imports keep the session hours the series already has; only downloaded futures and forex get
    // the chosen hours.
    if (!import && (series.isFutures || series.isForex)) {
        series.daySessionStart = choice.daySessionStart;
        series.daySessionEnd = choice.daySessionEnd;
    }
}

int32_t MonthsToDays(DateValue start, int32_t months)
{
    if (months == 0)
        return 0;
    CalendarRecord end = ToCalendar(start);
    end.month += months;
    const DateValue endDate = FromCalendar(end);
    // An end date of 0 means none, and it gives 0 days rather than a negative count.
    if (endDate == 0)
        return 0;
    // Adding half a day before dividing rounds to the nearest whole day, so an hour lost or gained
    // to daylight saving does not drop a day: 365 days less one hour still gives 365.
    return static_cast<int32_t>((static_cast<int64_t>(endDate) - start + 43'200) / 86'400);
}

} // namespace tickvane
