#pragma once

#include "core/data/instrument_lists.h"
#include "core/data/price_series.h"
#include "core/method/rovaruda_parameters.h"
#include "core/trading/decision_log.h"
#include "core/util/debug_log.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tickvane {

class RegistryStore;
class UsageLog;

// Every user preference and trading parameter, mirrored value by value under the settings key.
// One object, owned by the application (tests build their own over a temporary registry). Built
// before anything else, loaded once at start-up, written back value by value when something
// changes. Read from any thread; written only on the UI thread.
class SettingsStore {
public:
    static constexpr const char* KeyPath = "Software\\Morrowgate\\Tickvane";
    static constexpr const char* ProductName = "Tickvane";
    static constexpr const char* VersionMajor = "10.1";
    static constexpr const char* VersionMinor = "0";
    // A text of this many bytes or more (with its terminating zero) does not fit the read buffer
    // and reads as missing.
    static constexpr size_t TextBufferSize = 2048;

    // Sets the construction values, opens "Debug.txt" in `folder`, and reads the instrument lists
    // and the method's real-time parameter file from there.
    explicit SettingsStore(RegistryStore& registry, const std::filesystem::path& folder = ".");

    // Reads every value (construction values stay when the key is missing; the "read" defaults
    // apply to values missing from an existing key), loads the method settings, starts the usage
    // log when one is given, records the installation date on the first start and logs it.
    void Load(UsageLog* usageLog = nullptr);

    // Open the key (creating it), set the value, close. Failures write nothing and say nothing.
    void WriteDword(std::string_view name, int32_t value);
    void WriteReal(std::string_view name, double value); // as text "%f"
    void WriteText(std::string_view name, std::string_view value);
    // -1 when the value is missing.
    int32_t ReadDword(std::string_view name) const;
    // Empty when missing.
    std::string ReadText(std::string_view name) const;

    // Sets one value in memory by its registry name (any case): a DWORD from a whole number, a
    // real from a decimal, a text as it stands. Nothing is written. False for an unknown name or a
    // number that does not read; the value is then unchanged.
    bool SetValue(std::string_view name, std::string_view text);

    void SaveTradeSettings();
    void SaveAlerts();
    void SaveZoom();

    const std::string& Product() const { return product; }
    const std::string& Version() const { return version; }

    RegistryStore& Registry() { return registry; }
    DebugLog& Log() { return debugLog; }
    const InstrumentLists& Lists() const { return lists; }

    // Indicators.
    int32_t avg1 = 50, avg2 = 0, avg3 = 0;
    int32_t exp1 = 0, exp2 = 0, exp3 = 0;
    int32_t macdSlow = 0, macdFast = 0, macdSignal = 0;
    int32_t rsiPeriod = 0;
    int32_t dmiPeriod = 0;
    int32_t stoKPeriod = 0, stoDPeriod = 0, stoFast = 0;
    int32_t bolPeriod = 0;
    double bolDeviation = 0.0;
    int32_t keltPeriod = 0, keltATR = 0, keltMult = 0;
    int32_t swingNumBars = 0;
    // Chart and program.
    int32_t showVolume = 1;
    int32_t candleSticks = 0;
    int32_t zoom = 2;
    int32_t showBuyAndHold = 1;
    int32_t saveDecisions = 0;
    int32_t buySell = 0;
    int32_t showTips = 1;
    // Trading.
    int32_t shorting = 1;
    int32_t startCash = 10000;
    int32_t fileImportFutures = 0;
    double stockLeverage = 1.0;
    double forexLeverage = 100.0;
    int32_t twicePerDay = 0;
    double commission = 0.0; // cents per order
    int32_t forexSpread = 3;
    int32_t skipAfterHours = 1;
    int32_t buyOnOpen = -1;
    int32_t numContracts = 1;
    int32_t numForex = 100000;
    std::string alias = "Anonymous";
    // Alerts.
    int32_t trendLine = 0;
    int32_t average = 0;
    int32_t posToNeg = 0, negToPos = 0;
    int32_t movePercent = 0;
    int32_t stopLoss = 0;
    int32_t trailing = 1;
    std::string installed;

    RovarudaParameters rovaruda;

    // The one series of the session; the method settings record lives inside it.
    PriceSeries series;
    // The session's decision log, kept while `saveDecisions` is on.
    DecisionLog decisions;

private:
    RegistryStore& registry;
    std::string product;
    std::string version;
    DebugLog debugLog;
    InstrumentLists lists;
};

} // namespace tickvane
