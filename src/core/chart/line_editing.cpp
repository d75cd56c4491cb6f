/*
 * Applies the drawing tools' rules to trend lines and Fibonacci levels, with times in bar-time
 * seconds. StartLine creates a line, and DragLineTo updates it while the mouse moves, keeping the
 * second anchor after the first and the slope in price per second. LineHit and FindLineAt test
 * lines against the mouse within a LineTolerance, and DrawnLineSpan uses BarAtTime to place a line
 * on the bars shown.
 */
#include "core/chart/line_editing.h"

#include <algorithm>
#include <cmath>

namespace tickvane {
namespace {

constexpr int32_t OneDay = 86'400;

} // namespace

TrendLine StartLine(int32_t kind, int32_t t, float price)
{
    TrendLine line;
    line.kind = kind;
    line.time1 = t;
    line.price1 = price;
    line.price2 = price;
    line.time2 = kind == TrendLine::Horizontal ? t + 1 : t;
    line.slope = 0;
    return line;
}

void DragLineTo(TrendLine& line, int32_t t, float price)
{
    switch (line.kind) {
    case TrendLine::Vertical:
        line.time1 = t;
        line.time2 = t + OneDay;
        line.slope = 0;
        return;
    case TrendLine::Horizontal:
        line.time2 = t;
        line.price2 = price;
        line.price1 = price;
        if (line.time2 <= line.time1)
            line.time2 = line.time1 + OneDay;
        line.slope = 0;
        return;
    default:
        line.time2 = t;
        line.price2 = price;
        if (line.time2 <= line.time1)
            line.time2 = line.time1 + OneDay;
        // The slope is price per second; for example, a line from 100 at time 0 to 110 at 86400
        // has a slope of 10/86400.
        line.slope = (static_cast<double>(line.price2) - line.price1)
            / (static_cast<double>(line.time2) - line.time1);
        return;
    }
}

LineTolerance LineTolerance::For(float pixelsPerPrice, bool intraday)
{
    LineTolerance tolerance;
    // Two pixels expressed in price: at 50 pixels per price unit that is 0.04. A scale of 0 or
    // less gives 0, so only an exact price matches.
    tolerance.price = pixelsPerPrice > 0 ? 2.0 / pixelsPerPrice : 0.0;
    tolerance.seconds = intraday ? 240 : 172'800;
    return tolerance;
}

bool LineHit(const TrendLine& line, int32_t t, double price, const LineTolerance& tolerance)
{
    const double dt = static_cast<double>(t) - line.time1;
    if (line.kind == TrendLine::Vertical)
        return std::fabs(dt) <= tolerance.seconds;
    if (dt <= 0)
        return false;
    const double span = static_cast<double>(line.time2) - line.time1;
    const double rise = static_cast<double>(line.price2) - line.price1;
    // Compares the mouse price with the line's price at t; for example, a line from (0, 100) to
    // (100, 110) is at 105 when t is 50.
    if (span != 0 && std::fabs(dt * rise / span + line.price1 - price) <= tolerance.price)
        return true;
    if (rise != 0) {
        // The second test finds the time, rounded to a second, at which the line reaches the
        // mouse's price. It catches steep lines, where a small step in time moves the price past
        // the price tolerance.
        const double reached = line.time1 + std::round((price - line.price1) * span / rise);
        if (std::fabs(reached - t) <= tolerance.seconds)
            return true;
    }
    return false;
}

std::optional<size_t> FindLineAt(
    std::span<const TrendLine> lines, int32_t t, double price, const LineTolerance& tolerance)
{
    for (size_t k = 0; k < lines.size(); ++k) {
        if (LineHit(lines[k], t, price, tolerance))
            return k;
    }
    return std::nullopt;
}

std::optional<int32_t> BarAtTime(std::span<const PriceBar> bars, int32_t t)
{
    // lower_bound needs bars sorted by ascending time, and only an exact time match counts.
    const auto found = std::lower_bound(
        bars.begin(), bars.end(), t, [](const PriceBar& bar, int32_t time) { return bar.time < time; });
    if (found == bars.end() || found->time != t)
        return std::nullopt;
    return static_cast<int32_t>(found - bars.begin());
}

std::optional<LineSpan> DrawnLineSpan(const TrendLine& line, std::span<const PriceBar> bars, int32_t current)
{
    if (line.kind == TrendLine::Vertical || line.time1 >= line.time2 || current < 0
        || static_cast<size_t>(current) >= bars.size())
        return std::nullopt;
    const auto shown = bars.first(static_cast<size_t>(current) + 1);
    const std::optional<int32_t> first = BarAtTime(shown, line.time1);
    if (!first || !BarAtTime(shown, line.time2))
        return std::nullopt;
    const double currentTime = shown.back().time;
    return LineSpan { *first, line.price1, line.price1 + line.slope * (currentTime - line.time1) };
}

void FibonacciLevels::Start(float price)
{
    prices.fill(price);
}

void FibonacciLevels::DragTo(float price)
{
    const double f0 = prices[0];
    const double move = static_cast<double>(price) - f0;
    prices[4] = price;
    // For example, F0 at 100 dragged to 200 gives 138, 150, 167 and 200.
    prices[1] = static_cast<float>(f0 + move * 0.38);
    prices[2] = static_cast<float>(f0 + move * 0.5);
    prices[3] = static_cast<float>(f0 + move * 0.67);
}

} // namespace tickvane
