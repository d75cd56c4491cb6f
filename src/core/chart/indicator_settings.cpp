#include "core/chart/indicator_settings.h"

#include "core/trading/settings_store.h"

#include <charconv>
#include <variant>

namespace tickvane {
namespace {

struct Named {
    const char* name;
    std::variant<int32_t IndicatorSettings::*, double IndicatorSettings::*> member;
};

const Named Values[] = {
    { "Avg1", &IndicatorSettings::avg1 },
    { "Avg2", &IndicatorSettings::avg2 },
    { "Avg3", &IndicatorSettings::avg3 },
    { "Exp1", &IndicatorSettings::exp1 },
    { "Exp2", &IndicatorSettings::exp2 },
    { "Exp3", &IndicatorSettings::exp3 },
    { "MACDSlow", &IndicatorSettings::macdSlow },
    { "MACDFast", &IndicatorSettings::macdFast },
    { "MACDSignal", &IndicatorSettings::macdSignal },
    { "RSIPeriod", &IndicatorSettings::rsiPeriod },
    { "DMIPeriod", &IndicatorSettings::dmiPeriod },
    { "StoKPeriod", &IndicatorSettings::stoKPeriod },
    { "StoDPeriod", &IndicatorSettings::stoDPeriod },
    { "StoFast", &IndicatorSettings::stoFast },
    { "BolPeriod", &IndicatorSettings::bolPeriod },
    { "BolDeviation", &IndicatorSettings::bolDeviation },
    { "KeltPeriod", &IndicatorSettings::keltPeriod },
    { "KeltATR", &IndicatorSettings::keltATR },
    { "KeltMult", &IndicatorSettings::keltMult },
    { "SwingNumBars", &IndicatorSettings::swingNumBars },
    { "ShowVolume", &IndicatorSettings::showVolume },
};

// The whole text must be the number.
template <typename Number> bool ReadWhole(std::string_view text, Number& target)
{
    Number number {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    target = number;
    return true;
}

} // namespace

IndicatorSettings IndicatorSettings::From(const SettingsStore& store)
{
    IndicatorSettings s;
    s.avg1 = store.avg1;
    s.avg2 = store.avg2;
    s.avg3 = store.avg3;
    s.exp1 = store.exp1;
    s.exp2 = store.exp2;
    s.exp3 = store.exp3;
    s.macdSlow = store.macdSlow;
    s.macdFast = store.macdFast;
    s.macdSignal = store.macdSignal;
    s.rsiPeriod = store.rsiPeriod;
    s.dmiPeriod = store.dmiPeriod;
    s.stoKPeriod = store.stoKPeriod;
    s.stoDPeriod = store.stoDPeriod;
    s.stoFast = store.stoFast;
    s.bolPeriod = store.bolPeriod;
    s.bolDeviation = store.bolDeviation;
    s.keltPeriod = store.keltPeriod;
    s.keltATR = store.keltATR;
    s.keltMult = store.keltMult;
    s.swingNumBars = store.swingNumBars;
    s.showVolume = store.showVolume;
    return s;
}

IndicatorSettings::SetResult IndicatorSettings::Set(std::string_view name, std::string_view value)
{
    for (const Named& named : Values) {
        if (name != named.name)
            continue;
        const bool ok
            = std::visit([&](auto member) { return ReadWhole(value, this->*member); }, named.member);
        return ok ? SetResult::Ok : SetResult::BadValue;
    }
    return SetResult::UnknownName;
}

} // namespace tickvane
