#include "core/method/rovaruda_signal.h"

#include "core/chart/averages.h"

#include <algorithm>

namespace tickvane {

namespace {

constexpr MarkColour Red { 255, 0, 0 };
constexpr MarkColour Blue { 0, 0, 255 };
constexpr MarkColour Green { 0, 128, 0 };
constexpr MarkColour Black { 0, 0, 0 };
constexpr MarkColour LightBlue { 128, 128, 255 };
constexpr MarkColour Navy { 0, 0, 128 };
constexpr double ZoneLine = 100;
constexpr double ZoneMargin = 0.5;

class ZoneKeeper {
public:
    explicit ZoneKeeper(std::vector<MethodZone>& zones)
        : zones(zones)
    {
    }
    bool Open() const { return open; }
    void Start(int32_t bar, int32_t side)
    {
        zones.push_back({ bar, -1, side });
        open = true;
    }
    // Ends the open zone at the bar before `bar`.
    void End(int32_t bar)
    {
        if (!open)
            return;
        zones.back().lastIndex = std::max(zones.back().firstIndex, bar - 1);
        open = false;
    }

private:
    std::vector<MethodZone>& zones;
    bool open = false;
};

} // namespace

void FindRovaruda(const std::vector<PriceBar>& bars, const BarCalendar& calendar, int32_t current,
    const std::vector<PriceBar>& ticks, const TickIndexPairing& pairing, const std::vector<SorvikDay>& days,
    const RovarudaParameters& parameters, RovarudaResult& out)
{
    out.zones.clear();
    out.marks.clear();
    const int32_t last = std::min<int32_t>(current, static_cast<int32_t>(bars.size()) - 1);
    out.barColours.assign(static_cast<size_t>(last + 1), -1);
    const int32_t count = pairing.count;
    if (count < RovarudaFirstTickBar)
        return;

    std::vector<float> highs(static_cast<size_t>(count));
    std::vector<float> lows(static_cast<size_t>(count));
    for (int32_t t = 0; t < count; ++t) {
        highs[static_cast<size_t>(t)] = ticks[static_cast<size_t>(t)].high;
        lows[static_cast<size_t>(t)] = ticks[static_cast<size_t>(t)].low;
    }
    // The chart's average of the tick index: the middle of the exponential averages of its highs
    // and of its lows (α = 2 / 21).
    IndicatorList highAverage;
    IndicatorList lowAverage;
    IndicatorList smooth;
    MiddleOfHighsAndLows(highs, lows, 20, highAverage, lowAverage, smooth);
    const auto S = [&](int32_t t) -> double { return smooth[t].value; };

    const double nLong = parameters.nLong;
    const double nShort = parameters.nShort;
    const double x = parameters.x;
    const double qLong = parameters.qLong;
    const double qShort = parameters.qShort;
    const double f = parameters.f;
    const double plus = parameters.plus;

    ZoneKeeper zone(out.zones);
    int32_t hint = 0;
    for (int32_t k = RovarudaFirstTickBar; k < count; ++k) {
        const int32_t b = pairing.barOf[static_cast<size_t>(k)];
        if (b < 0)
            continue;
        const BarTime& when = calendar[b];
        const int32_t r = DayRecordAt(days, b, hint);
        const bool newDay = b > 0 && calendar[b - 1].localDay != when.localDay;
        const bool afterClose = when.MinuteOfDay() > 16 * 60 && when.minute != 0;
        if (r < 0 || newDay || afterClose)
            zone.End(b);
        if (r < 0)
            continue;
        hint = r;
        if (when.MinuteOfDay() >= 9 * 60 && when.MinuteOfDay() <= 9 * 60 + 44)
            continue;
        // Without a ten-minute range ORBL and ORBH are -1: no high lies below it, and every bar with
        // a positive low lies above it.
        const SorvikDay& day = days[static_cast<size_t>(r)];

        const int32_t ago = std::clamp(parameters.minutesAgo, 0, k);
        const double s = S(k);
        const double d1 = s - S(k - 1);
        const double dM = s - S(k - ago);
        const double d2 = s - S(k - 2);
        const double before = S(k - 1) - S(k - 2);
        const PriceBar& bar = bars[static_cast<size_t>(b)];
        const PriceBar& tick = ticks[static_cast<size_t>(k)];
        int8_t& colour = out.barColours[static_cast<size_t>(b)];
        const auto mark = [&](char letter, MarkColour markColour, bool above) {
            out.marks.push_back({ b, letter, markColour, above });
        };

        if (bar.high < day.orbl) {
            if (s < ZoneLine) {
                if (!zone.Open())
                    zone.Start(b, 0);
            } else {
                zone.End(b);
            }
            if (d2 < 0)
                colour = 1;
            else if (d1 > 0)
                colour = 2;
            if (s >= -f) {
                if (d1 > nShort && dM < 0 && zone.Open())
                    mark('N', Red, true);
                if (d1 < -x && dM > 0)
                    mark('X', Blue, false);
                if (d1 > plus && dM < 0 && zone.Open())
                    mark('+', Red, true);
                if (before > 0 && d1 < 0 && s > qShort)
                    mark('Q', Red, true);
            } else {
                mark('F', Black, false);
            }
        } else if (bar.low > day.orbh) {
            if (s > ZoneLine) {
                if (!zone.Open())
                    zone.Start(b, 1);
            } else {
                zone.End(b);
            }
            if (d2 > 0)
                colour = 3;
            if (d1 < 0)
                colour = 1;
            if (s <= f) {
                if (d1 < -nLong && dM < 0 && zone.Open())
                    mark('N', Green, false);
                if (d1 > x && dM > 0)
                    mark('X', Blue, true);
                if (d1 < -plus && dM > 0 && zone.Open())
                    mark('+', LightBlue, false);
                if (before < 0 && d1 > 0 && s < -qLong)
                    mark('Q', Navy, false);
            } else {
                mark('F', Black, true);
            }
        } else {
            const double mid = (static_cast<double>(day.orbh) + day.orbl) / 2;
            float fiveLow = ticks[static_cast<size_t>(k - 1)].low;
            float fiveHigh = ticks[static_cast<size_t>(k - 1)].high;
            for (int32_t j = k - 5; j < k - 1; ++j) {
                fiveLow = std::min(fiveLow, ticks[static_cast<size_t>(j)].low);
                fiveHigh = std::max(fiveHigh, ticks[static_cast<size_t>(j)].high);
            }
            if (bar.high <= mid && bar.low >= day.orbl && tick.low >= fiveLow)
                mark('=', Green, false);
            if (bar.low >= mid && bar.high <= day.orbh && tick.high >= fiveHigh)
                mark('=', Red, true);
            zone.End(b);
        }
    }
    if (zone.Open())
        out.zones.back().lastIndex = last;
}

} // namespace tickvane
