/*
 * Builds the message text for a failed price load: a connection message for NoData, otherwise a
 * not-found message naming the ticker, with CRLF line breaks.
 */
#include "core/data/price_load_notices.h"

namespace tickvane {

std::string PriceLoadFailureText(PriceLoadObserver::Failure failure, std::string_view ticker)
{
    if (failure == PriceLoadObserver::Failure::NoData)
        return "Unable to contact the stock information server.\r\nPlease make sure you are connected to the "
               "internet and try again.";
    return "We cannot find the specified stock (" + std::string(ticker) + ").\r\nPlease try a different one.";
}

} // namespace tickvane
