/*
 * Turns the method overlay's results into one JSON object. MethodJson walks the result lists, and
 * for each non-empty one adds an array built record by record by a converter for that type. Empty
 * lists, and period lists with no periods, are left out. Prices pass through ShortestDouble so
 * floats print in their shortest decimal form, and day starts become local time text.
 */
#include "cli/method_json.h"

#include "cli/json_values.h"

#include <string>

namespace tickvane::cli {
namespace {

using nlohmann::json;

json Price(float value)
{
    return ShortestDouble(value);
}

json DayJson(const SorvikDay& d)
{
    // Each attack is written with its bar and price, in list order.
    json attacks = json::array();
    for (const AttackPoint& attack : d.attacks)
        attacks.push_back({ { "bar", attack.bar }, { "price", Price(attack.price) } });
    // A dayStart of -1 becomes null. Any other value is formatted as local time, which comes back
    // empty when it cannot be converted. Index fields are written as held.
    return { { "dayStart", d.dayStart == -1 ? json(nullptr) : json(LocalTimeText(d.dayStart)) },
        { "firstIndex", d.firstIndex }, { "orbEndIndex", d.orbEndIndex }, { "lastIndex", d.lastIndex },
        { "preCloseIndex", d.preCloseIndex }, { "orcLowIndex", d.orcLowIndex },
        { "orcHighIndex", d.orcHighIndex }, { "wmdSide", d.wmdSide }, { "pdsh", Price(d.pdsh) },
        { "pdsc", Price(d.pdsc) }, { "pdsl", Price(d.pdsl) }, { "orbl", Price(d.orbl) },
        { "orbh", Price(d.orbh) }, { "oral", Price(d.oral) }, { "orah", Price(d.orah) },
        { "orcl", Price(d.orcl) }, { "orch", Price(d.orch) }, { "preCloseHigh", Price(d.preCloseHigh) },
        { "preCloseLow", Price(d.preCloseLow) }, { "preCloseClose", Price(d.preCloseClose) },
        { "sessionHigh", Price(d.sessionHigh) }, { "sessionClose", Price(d.sessionClose) },
        { "sessionLow", Price(d.sessionLow) }, { "onh", Price(d.onh) }, { "onl", Price(d.onl) },
        { "zl", Price(d.zl) }, { "zh", Price(d.zh) }, { "target", Price(d.target) },
        { "entry", Price(d.entry) }, { "half", Price(d.half) }, { "preCloseSeen", d.preCloseSeen },
        { "attacks", attacks } };
}

json PeriodsJson(const PivotPeriodList& list)
{
    json periods = json::array();
    for (const PivotPeriod& p : list.periods)
        periods.push_back({ { "low", Price(p.low) }, { "high", Price(p.high) }, { "close", Price(p.close) },
            { "firstIndex", p.firstIndex }, { "lastIndex", p.lastIndex } });
    // completeCount is written as held, beside the whole list of periods.
    return { { "periods", periods }, { "completeCount", list.completeCount } };
}

json MarkJson(const SignalMark& mark)
{
    return { { "bar", mark.bar }, { "type", mark.type } };
}

// Each float is cut toward zero to an int: 1.9 gives 1 and -0.5 gives 0.
json FlagsJson(const std::vector<float>& flags)
{
    json out = json::array();
    for (float flag : flags)
        out.push_back(static_cast<int>(flag));
    return out;
}

// Adds `list` under `name` when it holds anything, made into JSON record by record.
template <typename List, typename Record>
void Add(json& out, const char* name, const List& list, Record record)
{
    // An empty list adds no key at all, so a reader tests for the key rather than for an empty
    // array.
    if (list.empty())
        return;
    json items = json::array();
    for (const auto& item : list)
        items.push_back(record(item));
    out[name] = items;
}

} // namespace

json MethodJson(const MethodResults& r)
{
    json out = json::object();
    Add(out, "days", r.days, DayJson);
    Add(out, "pdscTrades", r.pdscTrades, [](const PdscTrade& t) {
        return json { { "bar", t.bar }, { "close", Price(t.close) }, { "target", Price(t.target) } };
    });
    // weeks, months and quarters share PeriodsJson. Each appears only when it has periods, and
    // then it carries its completeCount too.
    for (const auto& [name, list] : { std::pair { "weeks", &r.weeks }, std::pair { "months", &r.months },
             std::pair { "quarters", &r.quarters } })
        if (!list->periods.empty())
            out[name] = PeriodsJson(*list);
    Add(out, "walls", r.walls, [](const Wall& w) {
        return json { { "upper", Price(w.upper) }, { "lower", Price(w.lower) },
            { "firstIndex", w.firstIndex }, { "lastIndex", w.lastIndex } };
    });
    Add(out, "edsFlags", r.edsFlags, [](const EdsFlag& f) {
        // isLong picks the letter: L for long, S otherwise.
        return json { { "day", f.day }, { "bar", f.bar }, { "letter", f.isLong ? "L" : "S" } };
    });
    // powerPlay and position are float lists, written as ints cut toward zero.
    if (!r.powerPlay.empty())
        out["powerPlay"] = FlagsJson(r.powerPlay);
    if (!r.position.empty())
        out["position"] = FlagsJson(r.position);
    Add(out, "stabilityPoints", r.stabilityPoints, [](const StabilityPoint& p) {
        return json { { "high", Price(p.high) }, { "low", Price(p.low) }, { "bar", p.bar } };
    });
    Add(out, "zones", r.zones, [](const MethodZone& z) {
        return json { { "firstIndex", z.firstIndex }, { "lastIndex", z.lastIndex }, { "side", z.side } };
    });
    Add(out, "deriZMarks", r.deriZMarks, [](const DeriZMark& m) {
        return json { { "bar", m.bar }, { "side", m.side }, { "entry", m.entry } };
    });
    Add(out, "rovarudaMarks", r.rovarudaMarks, [](const LetterMark& m) {
        // The letter becomes a one-character string, and the colour becomes an array of red, green
        // and blue.
        return json { { "bar", m.bar }, { "letter", std::string(1, m.letter) },
            { "colour", { m.colour.red, m.colour.green, m.colour.blue } }, { "above", m.above } };
    });
    if (!r.barColours.empty()) {
        json colours = json::array();
        // Each int8_t goes in as a JSON number, not as a character.
        for (int8_t colour : r.barColours)
            colours.push_back(colour);
        out["barColours"] = colours;
    }
    Add(out, "dirUzavPairs", r.dirUzavPairs, [](const DirUzavPair& p) {
        return json { { "firstBar", p.firstBar }, { "secondBar", p.secondBar },
            { "firstPrice", Price(p.firstPrice) }, { "secondPrice", Price(p.secondPrice) },
            { "isHigh", p.isHigh } };
    });
    Add(out, "halfYearRanges", r.halfYearRanges, [](const HalfYearRange& y) {
        return json { { "high", Price(y.high) }, { "low", Price(y.low) }, { "firstIndex", y.firstIndex },
            { "lastIndex", y.lastIndex } };
    });
    // switchBladeMarks and veruziMarks share MarkJson, which writes each mark's bar and type.
    Add(out, "switchBladeMarks", r.switchBladeMarks, MarkJson);
    Add(out, "attackLines", r.attackLines, [](const AttackLine& a) {
        return json { { "firstIndex", a.firstIndex }, { "lastIndex", a.lastIndex },
            { "price", Price(a.price) } };
    });
    Add(out, "r3Bands", r.r3Bands, [](const PivotBand& b) {
        return json { { "upper", Price(b.upper) }, { "lower", Price(b.lower) },
            { "firstIndex", b.firstIndex }, { "lastIndex", b.lastIndex } };
    });
    Add(out, "veruziMarks", r.veruziMarks, MarkJson);
    // When the notice is set, its two fixed lines are written as a two-entry array.
    if (r.preCloseNotice)
        out["preCloseNotice"] = { PreCloseNoticeLines[0], PreCloseNoticeLines[1] };
    return out;
}

} // namespace tickvane::cli
