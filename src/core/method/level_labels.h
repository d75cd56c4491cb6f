#pragma once

#include "core/method/day_records.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tickvane {

// Texts the chart writes beside the method's levels. `priceFormat` is the chart's price format
// ("%.2f" for two decimals; anything else is taken as "%.2f").

// The label at a drawn level: the label, a colon and the price ("PDSC:4512.25", "WP :4512.25").
std::string LevelLabelText(const std::string& label, const std::string& priceFormat, double price);

// The hover label of a level: the name, a colon, a blank and the price ("PDSH: 4512.25").
std::string HoverLabelText(const std::string& name, const std::string& priceFormat, double price);

// The gap set-up box of a day with wmdSide 1 (" T=…\r\n E=…\r\n 50%=…") or 0 (" 50%=…\r\n E=…\r\n
// T=… "); empty when the day has none.
std::string GapSetupBoxText(const SorvikDay& day, const std::string& priceFormat);

// The chart's price format for a number of decimals (0 … 4).
std::string PriceFormatFor(int decimals);

// A label the chart writes beside a level line, in pixels of the price pane: the columns it covers
// (`left` up to but not including `right`), the top it would have just above its line and its
// height as measured in its font.
struct LevelLabelBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t height = 0;
};

// The label moved left, as far as it must, to end at the pane's last column `paneRight`: the
// labels of a day that has just begun start at the right edge.
LevelLabelBox KeepLabelLeftOf(const LevelLabelBox& label, int32_t paneRight);

// Where a label goes: its top, or not shown at all when its column of labels does not fit the pane.
struct LevelLabelPlace {
    int32_t top = 0;
    bool shown = true;
    bool operator==(const LevelLabelPlace&) const = default;
};

// Places the labels of level lines so that no two of them overlap. Only labels that share columns
// (directly or through others) are moved against each other; they keep the top-to-bottom order
// of their wanted tops (equal tops in the given order), touch where they must and move as little
// as possible from their lines, and stay inside the rows `paneTop` up to `paneBottom` (exclusive).
// A column of labels taller than the pane is stacked from its top and the labels that would pass
// its bottom are not shown. One place per label, in the given order.
std::vector<LevelLabelPlace> PlaceLevelLabels(
    std::span<const LevelLabelBox> labels, int32_t paneTop, int32_t paneBottom);

// The box of the hover label at the mouse (x, y) for a text of `textWidth` × `textHeight` pixels:
// (x + 2, y + 1) to (x + 8 + textWidth, y + 3 + textHeight), inclusive, right of and below the
// mouse. Where it would pass the pane's right edge (`paneRight`, the last column) it goes left of
// the mouse instead, and where it would pass the pane's bottom (`paneBottom`, the last row) above
// it; the text starts 3 pixels right of and 1 pixel below the box's top-left corner.
struct HoverLabelBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const HoverLabelBox&) const = default;
};
HoverLabelBox PlaceHoverLabel(
    int32_t x, int32_t y, int32_t textWidth, int32_t textHeight, int32_t paneRight, int32_t paneBottom);

} // namespace tickvane
