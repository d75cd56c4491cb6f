#pragma once

#include "core/trading/session_score.h"

#include <string>

namespace tickvane {

inline constexpr const char* SessionSummaryCaption = "Session results";

// A plain account of a finished session: the gain, buy and hold (when it is shown) and the trades.
std::string SessionSummaryText(const SessionScore& score);

} // namespace tickvane
