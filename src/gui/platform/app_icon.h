#pragma once

#include <QIcon>

namespace tickvane {

constexpr const char* IDI_TICKVANE = "IDI_TICKVANE";

// The program icon, drawn in code at the usual sizes: a candlestick chart under a weather vane.
QIcon ProgramIcon();

} // namespace tickvane
