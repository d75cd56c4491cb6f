#include "core/method/level_labels.h"

#include "core/util/format.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tickvane {

namespace {

// Only one "%.Nf" conversion is taken as a price format, so a caller's mistake cannot make a
// text read arguments that are not there.
std::string Price(const std::string& priceFormat, double price)
{
    const bool ok = priceFormat.size() == 4 && priceFormat[0] == '%' && priceFormat[1] == '.'
        && priceFormat[2] >= '0' && priceFormat[2] <= '9' && priceFormat[3] == 'f';
    return Format(ok ? priceFormat.c_str() : "%.2f", price);
}

// A run of labels stacked without gaps: `sum` adds up each member's wanted top less its offset
// inside the run, so the run's own wanted top is the mean of them.
struct Run {
    size_t count = 0;
    int64_t sum = 0;
    int32_t height = 0;
    int32_t top = 0;
};

void SettleRun(Run& run, int32_t paneTop, int32_t paneBottom)
{
    const auto wanted = static_cast<int32_t>(std::lround(static_cast<double>(run.sum) / run.count));
    const int32_t lowest = paneBottom - run.height;
    run.top = lowest < paneTop ? paneTop : std::clamp(wanted, paneTop, lowest);
}

// One column of labels that share columns: each label starts as a run of its own; while a run
// overlaps the run above it the two become one, placed at the mean of what its members want and
// held inside the pane.
void PlaceColumn(std::span<const LevelLabelBox> labels, std::vector<size_t>& column, int32_t paneTop,
    int32_t paneBottom, std::vector<LevelLabelPlace>& places)
{
    std::sort(column.begin(), column.end(),
        [&labels](size_t a, size_t b) { return std::pair(labels[a].top, a) < std::pair(labels[b].top, b); });
    std::vector<Run> runs;
    for (size_t index : column) {
        const LevelLabelBox& box = labels[index];
        Run run { 1, box.top, std::max(0, box.height), 0 };
        SettleRun(run, paneTop, paneBottom);
        while (!runs.empty() && runs.back().top + runs.back().height > run.top) {
            Run above = runs.back();
            runs.pop_back();
            above.sum += run.sum - static_cast<int64_t>(run.count) * above.height;
            above.count += run.count;
            above.height += run.height;
            SettleRun(above, paneTop, paneBottom);
            run = above;
        }
        runs.push_back(run);
    }
    size_t next = 0;
    for (const Run& run : runs) {
        int32_t top = run.top;
        for (size_t k = 0; k < run.count; ++k, ++next) {
            const size_t index = column[next];
            const int32_t height = std::max(0, labels[index].height);
            places[index] = { top, top >= paneTop && top + height <= paneBottom };
            top += height;
        }
    }
}

} // namespace

LevelLabelBox KeepLabelLeftOf(const LevelLabelBox& label, int32_t paneRight)
{
    LevelLabelBox box = label;
    const int32_t over = box.right - 1 - paneRight;
    if (over > 0) {
        box.left -= over;
        box.right -= over;
    }
    return box;
}

std::vector<LevelLabelPlace> PlaceLevelLabels(
    std::span<const LevelLabelBox> labels, int32_t paneTop, int32_t paneBottom)
{
    std::vector<LevelLabelPlace> places(labels.size());
    std::vector<size_t> byLeft(labels.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t { 0 });
    std::sort(byLeft.begin(), byLeft.end(),
        [&labels](size_t a, size_t b) { return std::pair(labels[a].left, a) < std::pair(labels[b].left, b); });
    // Columns are the connected stretches of overlapping label widths.
    std::vector<size_t> column;
    int32_t reach = 0;
    for (size_t index : byLeft) {
        const LevelLabelBox& box = labels[index];
        if (!column.empty() && box.left >= reach) {
            PlaceColumn(labels, column, paneTop, paneBottom, places);
            column.clear();
        }
        reach = column.empty() ? box.right : std::max(reach, box.right);
        column.push_back(index);
    }
    if (!column.empty())
        PlaceColumn(labels, column, paneTop, paneBottom, places);
    return places;
}

HoverLabelBox PlaceHoverLabel(
    int32_t x, int32_t y, int32_t textWidth, int32_t textHeight, int32_t paneRight, int32_t paneBottom)
{
    HoverLabelBox box { x + 2, y + 1, x + 8 + textWidth, y + 3 + textHeight };
    if (box.right > paneRight) {
        box.right = x - 2;
        box.left = box.right - 6 - textWidth;
    }
    if (box.bottom > paneBottom) {
        box.bottom = y - 1;
        box.top = box.bottom - 2 - textHeight;
    }
    return box;
}

std::string PriceFormatFor(int decimals)
{
    return Format("%%.%df", std::clamp(decimals, 0, 4));
}

std::string LevelLabelText(const std::string& label, const std::string& priceFormat, double price)
{
    return label + ":" + Price(priceFormat, price);
}

std::string HoverLabelText(const std::string& name, const std::string& priceFormat, double price)
{
    return name + ": " + Price(priceFormat, price);
}

std::string GapSetupBoxText(const SorvikDay& day, const std::string& priceFormat)
{
    const std::string target = Price(priceFormat, day.target);
    const std::string entry = Price(priceFormat, day.entry);
    const std::string half = Price(priceFormat, day.half);
    if (day.wmdSide == 1)
        return " T=" + target + "\r\n E=" + entry + "\r\n 50%=" + half;
    if (day.wmdSide == 0)
        return " 50%=" + half + "\r\n E=" + entry + "\r\n T=" + target + " ";
    return {};
}

} // namespace tickvane
