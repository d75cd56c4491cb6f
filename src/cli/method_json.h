#pragma once

#include "core/method/method_overlay.h"

#include <nlohmann/json.hpp>

namespace tickvane::cli {

// The method overlay's records as tickvane-cli prints them: each non-empty list under its name in
// MethodResults, records as objects with their fields' names, prices as their shortest float text.
nlohmann::json MethodJson(const MethodResults& results);

} // namespace tickvane::cli
