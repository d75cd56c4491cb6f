#pragma once

#include "core/method/day_records.h"

#include <string>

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

} // namespace tickvane
