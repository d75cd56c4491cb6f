#pragma once

#include "core/data/price_bar.h"

namespace tickvane {

class PriceSeries;

// The current bar as far as the user has seen it. While only its open is shown (trading at the
// open, an opening alert) it is a bar of that one price; while the day is paused at a mid-day
// price it runs from the open to that price (high and low the larger and smaller of the two,
// close the mid-day price); otherwise it is the bar itself. The series must hold its current bar.
PriceBar RevealedBar(const PriceSeries& series);

} // namespace tickvane
