#include "core/data/session_placement.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace tickvane {

namespace {

// The first bar from `from` on whose time is at or after `moment`; nullopt when there is none.
std::optional<int32_t> FirstAtOrAfter(const std::vector<PriceBar>& bars, int32_t from, DateValue moment)
{
    const auto found = std::find_if(
        bars.begin() + from, bars.end(), [moment](const PriceBar& bar) { return bar.time >= moment; });
    if (found == bars.end())
        return std::nullopt;
    return static_cast<int32_t>(found - bars.begin());
}

} // namespace

SessionPlacement PlaceSession(
    const std::vector<PriceBar>& bars, DateValue start, DateValue end, OpenAtEnd openAtEnd)
{
    SessionPlacement placement;
    placement.end = end;
    if (bars.empty())
        return placement;
    const int32_t lastBar = static_cast<int32_t>(bars.size()) - 1;

    // A history too short for eight bars before the start keeps as many as it has.
    const int32_t probe = std::min(HistoryBarsBeforeStart, lastBar);
    const DateValue probeTime = bars[static_cast<size_t>(probe)].time;
    if (probeTime > start) {
        placement.first = probe;
        placement.startMoved = true;
        placement.movedTo = probeTime;
        if (end != 0) {
            const int64_t moved = static_cast<int64_t>(end) + (static_cast<int64_t>(probeTime) - start);
            placement.end = static_cast<DateValue>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
        }
    } else {
        // A start after the last bar leaves a session of that bar alone.
        placement.first = FirstAtOrAfter(bars, 0, start).value_or(lastBar);
    }

    placement.last = lastBar;
    if (openAtEnd == OpenAtEnd::Yes) {
        placement.first = lastBar;
        placement.current = lastBar;
        return placement;
    }
    if (placement.end != 0)
        placement.last = FirstAtOrAfter(bars, placement.first, placement.end).value_or(lastBar);
    placement.current = placement.first;
    return placement;
}

std::string MovedStartWarning(DateValue movedTo)
{
    return "There is no trade data for the stock you selected until " + FormatDate(movedTo, 2)
        + "\r\nYour start date has been moved up to this date.";
}

} // namespace tickvane
