#include "core/method/method_view.h"

#include "core/method/level_labels.h"
#include "core/method/sorvik_settings.h"
#include "core/util/format.h"

#include <limits>

namespace tickvane {

namespace {

using F = SorvikSettings::Field;

void Raise(float& top, float value)
{
    if (value > top)
        top = value;
}

void Lower(float& bottom, float value)
{
    if (value < bottom)
        bottom = value;
}

void RaisePositive(float& top, float value)
{
    if (value > 0)
        Raise(top, value);
}

void LowerPositive(float& bottom, float value)
{
    if (value > 0)
        Lower(bottom, value);
}

// The last entry whose first bar is at or before `bar`, or none.
template <typename Record>
const Record* LastStartingBy(const std::vector<Record>& records, int32_t bar, int32_t* index = nullptr)
{
    for (size_t k = records.size(); k-- > 0;) {
        if (records[k].firstIndex < 0)
            return nullptr;
        if (records[k].firstIndex <= bar) {
            if (index)
                *index = static_cast<int32_t>(k);
            return &records[k];
        }
    }
    return nullptr;
}

class HoverSearch {
public:
    HoverSearch(const LevelView& view, int32_t mouseX, int32_t mouseY, const std::string& priceFormat)
        : view(view)
        , mouseX(mouseX)
        , mouseY(mouseY)
        , priceFormat(priceFormat)
    {
    }

    bool Try(const std::string& name, double price)
    {
        if (found || price < 0)
            return found.has_value();
        const int32_t y = view.Y(price);
        if (y - 1 <= mouseY && mouseY <= y + 1)
            found = LevelLabel { mouseX, mouseY, HoverLabelText(name, priceFormat, price) };
        return found.has_value();
    }

    // Walks records from the newest: stops at the first whose last bar lies left of the plot,
    // and hands on those the mouse lies over. `search` returns true once a level matched.
    template <typename Record, typename Search>
    bool Walk(const std::vector<Record>& records, size_t first, Search search)
    {
        for (size_t k = records.size(); k-- > first;) {
            const Record& record = records[k];
            if (view.X(record.lastIndex) < 0)
                break;
            if (view.X(record.firstIndex) <= mouseX && mouseX <= view.X(record.lastIndex) && search(k))
                return true;
        }
        return false;
    }

    std::optional<LevelLabel> found;
    const LevelView& view;
    const int32_t mouseX;
    const int32_t mouseY;

private:
    const std::string& priceFormat;
};

} // namespace

void WidenPriceRange(const MethodResults& results, const SorvikSettings& settings, DataKind kind,
    int32_t referenceBar, float& top, float& bottom)
{
    if (kind == DataKind::Intraday) {
        if (const SorvikDay* day = LastStartingBy(results.days, referenceBar)) {
            if (settings.On(F::Chicago) && day->pdsl > 0) {
                Raise(top, day->pdsh);
                Lower(bottom, day->pdsl);
            }
            if (settings.On(F::Opening) || settings.On(F::ORC)) {
                RaisePositive(top, day->orah);
                LowerPositive(bottom, day->oral);
            }
            if (settings.On(F::Chicago) || settings.On(F::Opening)) {
                RaisePositive(top, day->orbh);
                LowerPositive(bottom, day->orbl);
            }
            if (settings.On(F::ORC)) {
                RaisePositive(top, day->orch);
                LowerPositive(bottom, day->orcl);
            }
            if (settings.On(F::Zone)) {
                Raise(top, day->zh);
                LowerPositive(bottom, day->zl);
            }
        }
    }
    if (const PivotBand* band = LastStartingBy(results.r3Bands, referenceBar)) {
        Raise(top, band->upper);
        Lower(bottom, band->lower);
    }
    int32_t week = -1;
    if (LastStartingBy(results.weeks.periods, referenceBar, &week) && week >= 1) {
        const Pivot pivot = PivotOf(results.weeks.periods[static_cast<size_t>(week - 1)]);
        if (3 * pivot.w > static_cast<double>(top) - bottom) {
            const double middle = (static_cast<double>(top) + bottom) / 2;
            top = static_cast<float>(middle + 1.2 * pivot.w);
            bottom = static_cast<float>(middle - 1.2 * pivot.w);
        }
    }
    if (kind == DataKind::Daily && !results.halfYearRanges.empty()) {
        Raise(top, results.halfYearRanges.back().high);
        Lower(bottom, results.halfYearRanges.back().low);
    }
}

std::optional<LevelLabel> FindHoveredLevel(const MethodResults& results, const SorvikSettings& settings,
    DataKind kind, const LevelView& view, int32_t mouseX, int32_t mouseY, const std::string& priceFormat)
{
    if (!(view.bottom > 0 && view.top > 0))
        return std::nullopt;
    HoverSearch hover(view, mouseX, mouseY, priceFormat);

    if (kind == DataKind::Intraday) {
        const bool chicago = settings.On(F::Chicago);
        const bool opening = settings.On(F::Opening);
        const bool zone = settings.On(F::Zone);
        hover.Walk(results.days, 0, [&](size_t k) {
            const SorvikDay& d = results.days[k];
            if (chicago
                && (hover.Try("PDSH", d.pdsh) || hover.Try("PDSL", d.pdsl) || hover.Try("PDSC", d.pdsc)
                    || hover.Try("ONH", d.onh) || hover.Try("ONL", d.onl)))
                return true;
            if (opening && (hover.Try("ORAH", d.orah) || hover.Try("ORAL", d.oral)))
                return true;
            if (zone && (hover.Try("ZH", d.zh) || hover.Try("ZL", d.zl)))
                return true;
            return opening && d.orbEndIndex >= 0 && mouseX >= view.X(d.orbEndIndex)
                && (hover.Try("ORBH", d.orbh) || hover.Try("ORBL", d.orbl));
        });
        if (hover.found)
            return hover.found;
    }
    if (settings.On(F::R3)) {
        hover.Walk(results.r3Bands, 0, [&](size_t k) {
            return hover.Try("R3 High", results.r3Bands[k].upper)
                || hover.Try("R3 Low", results.r3Bands[k].lower);
        });
        if (hover.found)
            return hover.found;
    }
    if (settings.On(F::WP20)) {
        const auto& weeks = results.weeks.periods;
        hover.Walk(weeks, 1, [&](size_t k) {
            const Pivot pivot = PivotOf(weeks[k - 1]);
            if (pivot.w == 0)
                return false;
            for (const LadderLine& line :
                PivotLadder(pivot, view.top, view.bottom, std::numeric_limits<double>::denorm_min())) {
                const std::string name = line.step == 0 ? std::string("WP")
                    : line.step > 0                     ? Format("WP+%d ", line.step)
                                                        : Format("WP-%d", -line.step);
                if (hover.Try(name, line.price))
                    return true;
            }
            return false;
        });
    }
    return hover.found;
}

} // namespace tickvane
