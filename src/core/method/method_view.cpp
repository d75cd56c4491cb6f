/*
 * Feeds the method's levels into the chart in two ways: WidenPriceRange stretches the price range
 * so the levels at the reference bar stay in view, and FindHoveredLevel looks for a level line
 * under the mouse to label it. Records are found by bar through LastStartingBy, or walked newest
 * first through HoverSearch, which holds the mouse position, the scale and the first match found.
 * HoverSearch keeps references to its geometry, scale and price format, so it must not outlive the
 * call that builds it.
 */
#include "core/method/method_view.h"

#include "core/method/level_labels.h"
#include "core/method/sorvik_settings.h"
#include "core/util/format.h"

#include <limits>

namespace tickvane {

namespace {

using F = SorvikSettings::Field;

// Only a positive price moves the range, so levels held as 0 or -1 leave it unchanged.
void RaisePositive(PriceRange& range, float value)
{
    if (value > 0)
        range.RaiseTop(value);
}

void LowerPositive(PriceRange& range, float value)
{
    if (value > 0)
        range.LowerBottom(value);
}

// The last entry whose first bar is at or before `bar`, or none.
template <typename Record>
const Record* LastStartingBy(const std::vector<Record>& records, int32_t bar, int32_t* index = nullptr)
{
    // Scanning from the back makes the first hit the highest index that starts at or before `bar`.
    // For example, first bars {0, 10, 20} and bar 15 give index 1. A record met with a negative
    // first bar ends the search with none, even if older records would qualify.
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
    HoverSearch(const ChartGeometry& geometry, const PriceScale& scale, int32_t mouseX, int32_t mouseY,
        const std::string& priceFormat)
        : geometry(geometry)
        , scale(scale)
        , mouseX(mouseX)
        , mouseY(mouseY)
        , priceFormat(priceFormat)
    {
    }

    // A level matches when the mouse lies within one pixel of its line. Missing values (-1) are
    // no levels.
    bool Try(const std::string& name, double price)
    {
        // Once a level has matched, every later call returns true at once, so the first match
        // wins. Negative prices are never tried.
        if (found || price < 0)
            return found.has_value();
        const int64_t y = scale.PriceToY(price);
        // This is the one-pixel tolerance: a level at y 100 matches a mouse y of 99, 100 or 101.
        if (y - 1 <= mouseY && mouseY <= y + 1)
            found = LevelLabel { mouseX, mouseY, HoverLabelText(name, priceFormat, price) };
        return found.has_value();
    }

    // Walks records from the newest: stops at the first whose last bar lies left of the plot, and
    // hands on those the mouse lies over. `search` returns true once a level matched.
    template <typename Record, typename Search>
    void Walk(const std::vector<Record>& records, size_t first, Search search)
    {
        // `first` lets a caller skip leading records. The weekly walk passes 1 because each week's
        // ladder comes from the week before it. The `k-- > first` form also ends correctly for 0
        // with an unsigned index.
        for (size_t k = records.size(); k-- > first;) {
            const Record& record = records[k];
            const int64_t right = geometry.BarToX(record.lastIndex);
            // The first record whose last bar maps left of the plot ends the walk, so older
            // records are not visited.
            if (right < 0)
                return;
            // `search` runs only when the mouse x lies between the x of the record's first bar and
            // that of its last bar, both included.
            if (geometry.BarToX(record.firstIndex) <= mouseX && mouseX <= right && search(k))
                return;
        }
    }

    // This holds the first match. Once it is set, Try and Walk stop early.
    std::optional<LevelLabel> found;
    const ChartGeometry& geometry;
    const PriceScale& scale;
    const int32_t mouseX;
    const int32_t mouseY;

private:
    const std::string& priceFormat;
};

} // namespace

void WidenPriceRange(const MethodResults& results, const SorvikSettings& settings, DataKind kind,
    int32_t referenceBar, PriceRange& range)
{
    if (kind == DataKind::Intraday) {
        if (const SorvikDay* day = LastStartingBy(results.days, referenceBar)) {
            // The PDSH/PDSL pair widens the range only when PDSL is positive. PDSH itself is not
            // checked against 0.
            if (settings.On(F::Chicago) && day->pdsl > 0) {
                range.RaiseTop(day->pdsh);
                range.LowerBottom(day->pdsl);
            }
            // The ORA levels count when either Opening or ORC is on; the ORB levels count when
            // Chicago or Opening is on.
            if (settings.On(F::Opening) || settings.On(F::ORC)) {
                RaisePositive(range, day->orah);
                LowerPositive(range, day->oral);
            }
            if (settings.On(F::Chicago) || settings.On(F::Opening)) {
                RaisePositive(range, day->orbh);
                LowerPositive(range, day->orbl);
            }
            if (settings.On(F::ORC)) {
                RaisePositive(range, day->orch);
                LowerPositive(range, day->orcl);
            }
            if (settings.On(F::Zone)) {
                // ZH raises the top without a positive check, while ZL lowers the bottom only when
                // positive.
                range.RaiseTop(day->zh);
                LowerPositive(range, day->zl);
            }
        }
    }
    if (const PivotBand* band = LastStartingBy(results.r3Bands, referenceBar)) {
        range.RaiseTop(band->upper);
        range.LowerBottom(band->lower);
    }
    int32_t week = -1;
    // `week >= 1` is needed because the ladder comes from the week before the one holding the
    // reference bar.
    if (LastStartingBy(results.weeks.periods, referenceBar, &week) && week >= 1) {
        const Pivot pivot = PivotOf(results.weeks.periods[static_cast<size_t>(week - 1)]);
        // Example: a range of 100 to 110 with w 5 gives 15 > 10, so the range becomes 105 ± 6,
        // that is 99 to 111.
        if (3 * pivot.w > static_cast<double>(range.top) - range.bottom) {
            const double middle = (static_cast<double>(range.top) + range.bottom) / 2;
            range.top = static_cast<float>(middle + 1.2 * pivot.w);
            range.bottom = static_cast<float>(middle - 1.2 * pivot.w);
        }
    }
    // On daily data, only the last half-year range is added.
    if (kind == DataKind::Daily && !results.halfYearRanges.empty()) {
        range.RaiseTop(results.halfYearRanges.back().high);
        range.LowerBottom(results.halfYearRanges.back().low);
    }
}

bool LevelShown(const PriceScale& scale, int32_t priceBottom, double price)
{
    const int32_t y = scale.PriceToY(price);
    return 0 < y && y < priceBottom;
}

std::optional<LevelLabel> FindHoveredLevel(const MethodResults& results, const SorvikSettings& settings,
    DataKind kind, const ChartGeometry& geometry, const PriceScale& scale, int32_t mouseX, int32_t mouseY,
    const std::string& priceFormat)
{
    // The negated form also stops the search when either price is NaN, since the comparisons are
    // then false.
    if (!(scale.bottom > 0 && scale.top > 0))
        return std::nullopt;
    HoverSearch hover(geometry, scale, mouseX, mouseY, priceFormat);

    if (kind == DataKind::Intraday) {
        const bool chicago = settings.On(F::Chicago);
        const bool opening = settings.On(F::Opening);
        const bool zone = settings.On(F::Zone);
        // Within one day, the Chicago levels are tried first, then ORA, then the zone, then ORB.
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
            // The ORB levels match only when the day has an ORB end bar and the mouse lies at or
            // right of its x.
            return opening && d.orbEndIndex >= 0 && mouseX >= geometry.BarToX(d.orbEndIndex)
                && (hover.Try("ORBH", d.orbh) || hover.Try("ORBL", d.orbl));
        });
        // Returning here keeps a day level ahead of any R3 or weekly level at the same spot.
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
        // The walk starts at 1 because record k reads its pivot from week k − 1.
        hover.Walk(weeks, 1, [&](size_t k) {
            const Pivot pivot = PivotOf(weeks[k - 1]);
            // A zero width yields no ladder. Returning false lets the walk go on to older weeks.
            if (pivot.w == 0)
                return false;
            for (const LadderLine& line :
                PivotLadder(pivot, scale.top, scale.bottom, std::numeric_limits<double>::denorm_min())) {
                // Side lines carry their level's step, so they share its name: step 0 reads WP and
                // step −3 reads WP-3.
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
