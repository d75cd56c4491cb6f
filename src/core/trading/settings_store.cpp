/*
 * Mirrors the application's settings between SettingsStore members and values under the settings
 * key. A table pairs each registry name with a pointer to its member and a read default. Load
 * walks the table in order, reading DWORDs, reals stored as text, and texts. SetValue uses the
 * same table to set one member from text by name, and the Save methods write fixed groups back
 * through the Write helpers. The constructor must run first: it opens the debug log and reads the
 * instrument lists and the method parameters from the folder.
 */
#include "core/trading/settings_store.h"

#include "core/net/usage_log.h"
#include "core/platform/ini_file.h"
#include "core/platform/registry_store.h"
#include "core/util/dates.h"
#include "core/util/format.h"
#include "core/util/text.h"

#include <charconv>
#include <variant>

namespace tickvane {

namespace {

// How a value is read when the key exists but the value does not.
struct Built { };
using ReadDefault = std::variant<Built, int32_t, double, const char*>;
using Member = std::variant<int32_t SettingsStore::*, double SettingsStore::*, std::string SettingsStore::*>;

// One table row: the registry value name, the member it fills, and what a missing value reads as.
struct Setting {
    const char* name;
    Member member;
    ReadDefault whenMissing;
};

// In the order Load reads them.
const Setting Settings[] = {
    { "Avg1", &SettingsStore::avg1, 50 },
    { "Avg2", &SettingsStore::avg2, 0 },
    { "Avg3", &SettingsStore::avg3, 0 },
    { "Exp1", &SettingsStore::exp1, 0 },
    { "Exp2", &SettingsStore::exp2, 0 },
    { "Exp3", &SettingsStore::exp3, 0 },
    { "MACDSlow", &SettingsStore::macdSlow, 0 },
    { "MACDFast", &SettingsStore::macdFast, 0 },
    { "MACDSignal", &SettingsStore::macdSignal, 0 },
    { "RSIPeriod", &SettingsStore::rsiPeriod, 0 },
    { "DMIPeriod", &SettingsStore::dmiPeriod, 0 },
    { "StoKPeriod", &SettingsStore::stoKPeriod, 0 },
    { "StoDPeriod", &SettingsStore::stoDPeriod, 0 },
    { "StoFast", &SettingsStore::stoFast, 0 },
    { "BolPeriod", &SettingsStore::bolPeriod, 0 },
    { "BolDeviation", &SettingsStore::bolDeviation, 0.0 },
    { "KeltPeriod", &SettingsStore::keltPeriod, 0 },
    { "KeltATR", &SettingsStore::keltATR, 0 },
    { "KeltMult", &SettingsStore::keltMult, 0 },
    { "SwingNumBars", &SettingsStore::swingNumBars, 0 },
    { "CandleSticks", &SettingsStore::candleSticks, 0 },
    { "ShowBuyAndHold", &SettingsStore::showBuyAndHold, 1 },
    { "SaveDecisions", &SettingsStore::saveDecisions, 0 },
    { "BuySell", &SettingsStore::buySell, 0 },
    { "ShowVolume", &SettingsStore::showVolume, 1 },
    { "Zoom", &SettingsStore::zoom, 2 },
    { "ShowTips", &SettingsStore::showTips, 1 },
    { "Shorting", &SettingsStore::shorting, -1 },
    { "StartCash", &SettingsStore::startCash, Built {} },
    { "FileImportFutures", &SettingsStore::fileImportFutures, Built {} },
    { "StockLeverage", &SettingsStore::stockLeverage, Built {} },
    { "ForexLeverage", &SettingsStore::forexLeverage, Built {} },
    { "TwicePerDay", &SettingsStore::twicePerDay, 0 },
    { "Commission", &SettingsStore::commission, 0.0 },
    { "ForexSpread", &SettingsStore::forexSpread, 3 },
    { "SkipAfterHours", &SettingsStore::skipAfterHours, 1 },
    { "BuyOnOpen", &SettingsStore::buyOnOpen, -1 },
    { "NumContracts", &SettingsStore::numContracts, Built {} },
    { "NumForex", &SettingsStore::numForex, Built {} },
    { "Alias", &SettingsStore::alias, "Anonymous" },
    { "TrendLine", &SettingsStore::trendLine, 1 },
    { "Average", &SettingsStore::average, 0 },
    { "PosToNeg", &SettingsStore::posToNeg, 0 },
    { "NegToPos", &SettingsStore::negToPos, 0 },
    { "MovePercent", &SettingsStore::movePercent, 15 },
    { "StopLoss", &SettingsStore::stopLoss, 10 },
    { "Trailing", &SettingsStore::trailing, 1 },
    { "Installed", &SettingsStore::installed, "" },
};

// Returns the row's default when it holds a T, otherwise `built`, which is the member's current
// value. A Built row therefore keeps its construction value, and so does a default of any other
// type.
template <typename T> T DefaultOr(const ReadDefault& whenMissing, T built)
{
    if (const auto* value = std::get_if<T>(&whenMissing))
        return *value;
    return built;
}

} // namespace

// The version joins the major and minor parts with a dot, so "10.1" and "0" give "10.1.0".
SettingsStore::SettingsStore(RegistryStore& registry, const std::filesystem::path& folder)
    : registry(registry)
    , product(ProductName)
    , version(Format("%s.%s", VersionMajor, VersionMinor))
{
    debugLog.Open(folder / DebugLog::DefaultFileName);
    lists.Load(folder);
    rovaruda = RovarudaParameters::Read(IniFile::Load(folder / RovarudaParameters::FileName));
}

void SettingsStore::Load(UsageLog* usageLog)
{
    // Without the key nothing is read and every member keeps its construction value. The method
    // settings, the start cash and the installation steps below run either way.
    if (registry.KeyExists(KeyPath)) {
        for (const Setting& setting : Settings) {
            if (const auto* dword = std::get_if<int32_t SettingsStore::*>(&setting.member)) {
                // A missing DWORD takes the row's read default, or the member's current value for
                // a Built row.
                this->*(*dword) = registry.ReadDword(KeyPath, setting.name)
                                      .value_or(DefaultOr<int32_t>(setting.whenMissing, this->*(*dword)));
            } else if (const auto* real = std::get_if<double SettingsStore::*>(&setting.member)) {
                // Reals are stored as text: a missing text falls back the same way a missing DWORD
                // does, and a present text is parsed.
                const auto text = registry.ReadText(KeyPath, setting.name);
                const auto number = text ? ParseDecimal(*text) : std::nullopt;
                // The text-to-number conversion of an unreadable text gives 0.
                this->*(*real)
                    = text ? number.value_or(0.0) : DefaultOr<double>(setting.whenMissing, this->*(*real));
            } else {
                // A missing text, or one too long for the read buffer, leaves the member as it was.
                auto text = registry.ReadText(KeyPath, setting.name);
                // The +1 counts the terminating zero. With a buffer of 2048, a text of 2046 bytes
                // is kept and one of 2047 bytes is ignored.
                if (text && text->size() + 1 < TextBufferSize)
                    this->*std::get<std::string SettingsStore::*>(setting.member) = std::move(*text);
            }
        }
    }
    // Runs whether or not the settings key exists.
    series.methodSettings.Load(registry);
    // The series' trading options take the start cash just read; SetValue repeats this so the two
    // stay equal.
    series.options.startCash = startCash;
    if (usageLog)
        usageLog->StartUsageLog(alias, product, version);
    // On the first start, `installed` is still empty (the key or its Installed value is missing).
    // It takes the current time and is written at once, so later starts keep that value.
    if (installed.empty()) {
        installed = NowText();
        WriteText("Installed", installed);
    }
    // Logged after StartUsageLog, so the line goes into the log that was just started.
    if (usageLog)
        usageLog->LogAction("Installed on: %s", installed.c_str());
}

void SettingsStore::WriteDword(std::string_view name, int32_t value)
{
    registry.WriteDword(KeyPath, name, value);
}

void SettingsStore::WriteReal(std::string_view name, double value)
{
    // Six decimals after a point whatever the process's locale: printf's "%f" would write a comma
    // under a locale that uses one, and the value would not read back.
    char text[400];
    // Fixed notation with six decimals needs at most about 316 characters for any double, which
    // fits the 400-byte buffer.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    // When the conversion fails, nothing is written.
    if (error != std::errc())
        return;
    registry.WriteText(KeyPath, name, std::string_view(text, static_cast<size_t>(end - text)));
}

void SettingsStore::WriteText(std::string_view name, std::string_view value)
{
    registry.WriteText(KeyPath, name, value);
}

int32_t SettingsStore::ReadDword(std::string_view name) const
{
    // A stored -1 reads the same as a missing value.
    return registry.ReadDword(KeyPath, name).value_or(-1);
}

std::string SettingsStore::ReadText(std::string_view name) const
{
    auto text = registry.ReadText(KeyPath, name);
    // Uses the same buffer limit as Load: a text of TextBufferSize − 1 bytes or more reads as
    // empty.
    if (!text || text->size() + 1 >= TextBufferSize)
        return {};
    return std::move(*text);
}

bool SettingsStore::SetValue(std::string_view name, std::string_view text)
{
    // A linear search of the table by case-insensitive name; the first matching row is used.
    for (const Setting& setting : Settings) {
        if (!EqualsIgnoreCase(setting.name, name))
            continue;
        if (const auto* dword = std::get_if<int32_t SettingsStore::*>(&setting.member)) {
            int32_t value = 0;
            // The whole text must be a base-10 whole number. A leading '+', a space or trailing
            // characters, as in "12a" or "1.5", fail and leave the member unchanged.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size())
                return false;
            this->*(*dword) = value;
        } else if (const auto* real = std::get_if<double SettingsStore::*>(&setting.member)) {
            const auto value = ParseDecimal(text);
            if (!value)
                return false;
            this->*(*real) = *value;
        } else {
            // Texts are taken whole, without the length limit that Load applies.
            this->*std::get<std::string SettingsStore::*>(setting.member) = std::string(text);
        }
        // Runs after any successful set, so the series' start cash stays equal to startCash
        // whichever value changed.
        series.options.startCash = startCash;
        return true;
    }
    return false;
}

void SettingsStore::SaveTradeSettings()
{
    // Leverages and commission go through WriteReal as text, matching how Load reads double
    // members.
    WriteDword("Shorting", shorting);
    WriteReal("Commission", commission);
    WriteDword("ForexSpread", forexSpread);
    WriteReal("StockLeverage", stockLeverage);
    WriteReal("ForexLeverage", forexLeverage);
    WriteDword("TwicePerDay", twicePerDay);
    WriteDword("StartCash", startCash);
    WriteDword("NumContracts", numContracts);
    WriteDword("NumForex", numForex);
}

void SettingsStore::SaveAlerts()
{
    WriteDword("TrendLine", trendLine);
    WriteDword("Average", average);
    WriteDword("PosToNeg", posToNeg);
    WriteDword("NegToPos", negToPos);
    WriteDword("MovePercent", movePercent);
    WriteDword("StopLoss", stopLoss);
    WriteDword("Trailing", trailing);
}

void SettingsStore::SaveZoom()
{
    WriteDword("Zoom", zoom);
}

} // namespace tickvane
