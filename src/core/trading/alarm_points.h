#pragma once

#include "core/data/price_series.h"

namespace tickvane {

// Two prices at which the program sounds an alarm when the price crosses them; 0 = none. Each
// remembers on which side of it the price stood when it was set or last crossed, so it sounds
// once per crossing and again only after the price has come back through it. UI thread.
class AlarmPoints {
public:
    float Price(int which) const { return which == 1 ? price1 : price2; }
    // Sets both prices against the price shown now.
    void Set(const PriceSeries& series, float first, float second);
    void Clear();
    // After a step forward: whether the bar as far as it is shown reached either price. A price
    // that was reached now counts from the side where the shown price stands.
    bool Check(const PriceSeries& series);

private:
    float price1 = 0;
    float price2 = 0;
    bool above1 = false; // the price stood above the alarm price
    bool above2 = false;
};

} // namespace tickvane
