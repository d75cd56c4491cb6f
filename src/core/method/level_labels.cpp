#include "core/method/level_labels.h"

#include "core/util/format.h"

#include <algorithm>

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

} // namespace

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
